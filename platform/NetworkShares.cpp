#include "platform/NetworkShares.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/Files.h"
#include "platform/FolderNetwork.h"
#include "platform/LogLine.h"
#include "platform/SmbNetwork.h"

namespace daybrook {

namespace {

std::shared_ptr<NetworkBackend>& chosenBackend()
{
    static std::shared_ptr<NetworkBackend> backend;
    return backend;
}

bool isHostChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

// A host name or address, optionally with ":port".
bool isPlainHost(const std::string& host)
{
    const auto colon = host.find(':');
    const std::string name = host.substr(0, colon);
    if (name.empty() || name.front() == '-' || name == "." || name == "..") return false;
    for (char c : name)
        if (!isHostChar(c)) return false;
    if (colon == std::string::npos) return true;
    const std::string port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return std::stoi(port) > 0 && std::stoi(port) < 65536;
}

// One argument of an Exec line: as it is when it holds none of the
// characters the desktop entry reserves, else quoted, with the characters
// that quoting reserves escaped.
std::string quotedArgument(const std::string& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos)
        return argument;
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Remembers a mount for later log-ons: the desktop runs the same mount
// again when the user logs on. The share name is quoted, so it cannot add
// an argument or a command; no user name or password is stored.
bool writeMountEntry(const std::string& entry, const std::string& name,
                     const std::vector<std::string>& command)
{
    std::error_code ec;
    std::filesystem::create_directories(folderOf(entry), ec);
    const std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Daybrook " +
        name +
        "\n"
        "Exec=" +
        desktopExecLine(command) +
        "\n"
        "NoDisplay=true\n"
        "Terminal=false\n";
    if (writeFileAtomic(entry, text)) return true;
    writeLogLine("map drive: cannot write " + entry);
    return false;
}

// The autostart folder of this user's desktop.
std::string autostartFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
           "/autostart";
}

}  // namespace

std::string networkFolderSetting()
{
    return qEnvironmentVariable("DAYBROOK_NETWORK_FOLDER").toStdString();
}

NetworkBackend& theNetworkBackend()
{
    if (chosenBackend()) return *chosenBackend();
    // Chosen afresh on each call, so that a change of the setting counts at
    // the next walk; the SMB backend keeps its connection between walks.
    static FolderNetwork folder{""};
    // Never destroyed: libsmbclient's own state may be gone by the time
    // static objects are, as the program ends.
    static SmbNetwork* const smb = new SmbNetwork;
    const std::string setting = networkFolderSetting();
    if (setting.empty()) return *smb;
    folder.setFolder(setting);
    return folder;
}

void setNetworkBackend(std::shared_ptr<NetworkBackend> backend)
{
    chosenBackend() = std::move(backend);
}

std::unique_ptr<NetworkLevel> openNetworkLevel(const NetworkResource* parent, NetKind kinds)
{
    return theNetworkBackend().openLevel(parent, kinds);
}

bool isPlainNetworkName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

std::optional<SharePath> parseSharePath(const std::string& remotePath)
{
    std::string p = remotePath;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.size() < 2 || p.compare(0, 2, "//") != 0) return std::nullopt;
    p.erase(0, 2);
    if (!p.empty() && p.back() == '/') p.pop_back();
    const auto slash = p.find('/');
    if (slash == std::string::npos) return std::nullopt;
    SharePath out{p.substr(0, slash), p.substr(slash + 1)};
    if (!isPlainHost(out.host) || !isPlainNetworkName(out.share)) return std::nullopt;
    return out;
}

std::optional<std::string> mountNetworkShare(const std::string& remotePath)
{
    const auto path = parseSharePath(remotePath);
    if (!path) {
        writeLogLine("mount: not a share path: " + remotePath);
        return std::nullopt;
    }
    const auto mounted = theNetworkBackend().mountShare(path->host, path->share);
    if (!mounted) return std::nullopt;
    if (!writeMountEntry(shareAutostartPath(path->host, path->share),
                         "share //" + path->host + "/" + path->share,
                         shareMountCommand(path->host, path->share, mounted->guest)))
        return std::nullopt;
    return mounted->folder;
}

std::string driveAutostartPath(char letter)
{
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return autostartFolder() + "/daybrook-drive-" + up + ".desktop";
}

std::string shareAutostartPath(const std::string& host, const std::string& share)
{
    // Host and share are plain, but a share may hold blanks and other bytes
    // a file name had better not: those are written as %XX.
    static const char Hex[] = "0123456789ABCDEF";
    std::string name;
    for (char c : host + "_" + share) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '.' || c == '-' || c == '_') {
            name += c;
        } else {
            name += '%';
            name += Hex[u >> 4];
            name += Hex[u & 15];
        }
    }
    return autostartFolder() + "/daybrook-share-" + name + ".desktop";
}

std::string desktopExecLine(const std::vector<std::string>& command)
{
    std::string line;
    for (const std::string& argument : command) {
        if (!line.empty()) line += ' ';
        line += quotedArgument(argument);
    }
    // The entry's own text escapes: a backslash is doubled and '%' (which
    // would start a field code) too.
    std::string out;
    for (char c : line) {
        if (c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out;
}

bool connectNetworkDrive(char letter, const std::string& remotePath)
{
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const std::string drive = std::string(1, up) + ":";
    if (up < 'A' || up > 'Z' || up == 'C' || up == 'D') {
        writeLogLine("map drive: " + drive + " cannot be mapped");
        return false;
    }
    const std::string link = driveFolder(up);
    struct stat st {};
    if (::lstat(link.c_str(), &st) == 0) {
        writeLogLine("map drive: " + drive + " is already in use (" + link + ")");
        return false;
    }
    const auto path = parseSharePath(remotePath);
    if (!path) {
        writeLogLine("map drive: not a share path: " + remotePath);
        return false;
    }
    const auto mounted = theNetworkBackend().mountShare(path->host, path->share);
    if (!mounted) {
        writeLogLine("map drive: " + remotePath + " could not be mounted");
        return false;
    }

    std::error_code ec;
    std::filesystem::create_directories(folderOf(link), ec);
    if (::symlink(mounted->folder.c_str(), link.c_str()) != 0) {
        writeLogLine("map drive: cannot link " + link + ": " + std::strerror(errno));
        return false;
    }

    if (!writeMountEntry(driveAutostartPath(up), "drive " + drive,
                         shareMountCommand(path->host, path->share, mounted->guest))) {
        ::unlink(link.c_str());
        return false;
    }
    return true;
}

}  // namespace daybrook
