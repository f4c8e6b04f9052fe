/*
 * Finds the command that starts the desktop's plain-text editor. The XDG config and data folders,
 * user's first, give the mimeapps.list and defaults.list files, and each file's text/plain default
 * ids are gathered in order. Each id is looked up as a desktop entry in the application folders
 * and its Exec line becomes a runnable command. A fixed list of editors searched on the PATH is
 * the fallback.
 */
#include "platform/TextEditor.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// Editors a desktop commonly brings, tried in this order when no default is
// set for plain text.
const char* const WellKnownEditors[] = {"gnome-text-editor", "gedit", "kate",   "kwrite",
                                        "mousepad",          "pluma", "xed",    "featherpad",
                                        "leafpad",           "geany", "l3afpad"};

// Splits a colon-separated folder list from the variable, or from fallback when it is unset or
// empty, dropping empty pieces: "a::b" gives "a" and "b".
std::vector<std::string> folderList(const char* variable, const std::string& fallback)
{
    std::string list = qEnvironmentVariable(variable).toStdString();
    if (list.empty()) list = fallback;
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        if (colon > start) out.push_back(list.substr(start, colon - start));
        start = colon + 1;
    }
    return out;
}

// The user's folder first, then the system's, as the desktop looks them up.
std::vector<std::string> configFolders()
{
    std::vector<std::string> out = folderList("XDG_CONFIG_HOME", homeFolder() + "/.config");
    for (std::string& f : folderList("XDG_CONFIG_DIRS", "/etc/xdg")) out.push_back(std::move(f));
    return out;
}

// Data home before the data dirs, each with "/applications" appended.
std::vector<std::string> applicationFolders()
{
    std::vector<std::string> out;
    for (std::string& f : folderList("XDG_DATA_HOME", homeFolder() + "/.local/share"))
        out.push_back(f + "/applications");
    for (std::string& f : folderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        out.push_back(f + "/applications");
    return out;
}

// The value of key in [group] of a desktop file; nothing when it is absent.
std::optional<std::string> entryValue(const std::string& bytes, const std::string& group,
                                      const std::string& key)
{
    bool inGroup = false;
    for (std::string_view raw : splitLines(bytes)) {
        const std::string line = trim(std::string(raw));
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Every group header resets the flag, so only keys under exactly this group count.
            inGroup = line == "[" + group + "]";
            continue;
        }
        const auto eq = line.find('=');
        // The first matching key wins, compared after trimming and with case kept.
        if (inGroup && eq != std::string::npos && trim(line.substr(0, eq)) == key)
            return trim(line.substr(eq + 1));
    }
    return std::nullopt;
}

// The desktop entries set as default for plain text, in the order of the
// files that set them.
std::vector<std::string> defaultEntries()
{
    std::vector<std::string> files;
    // Config folders come before application folders, and within a folder mimeapps.list comes
    // before defaults.list.
    for (const std::string& f : configFolders()) files.push_back(f + "/mimeapps.list");
    for (const std::string& f : applicationFolders()) {
        files.push_back(f + "/mimeapps.list");
        files.push_back(f + "/defaults.list");
    }
    std::vector<std::string> ids;
    for (const std::string& file : files) {
        const auto bytes = readFileBytes(file);
        if (!bytes) continue;
        const auto value = entryValue(*bytes, "Default Applications", "text/plain");
        if (!value) continue;
        std::size_t start = 0;
        // Splits on ';' and trims each id, skipping empty pieces: "a.desktop;;b.desktop;" gives
        // two ids, with duplicates across files kept.
        while (start < value->size()) {
            const std::size_t semi = std::min(value->find(';', start), value->size());
            if (semi > start) ids.push_back(trim(value->substr(start, semi - start)));
            start = semi + 1;
        }
    }
    return ids;
}

// The program and arguments of an Exec line, its field codes (the file or
// URL a launcher would put in) left out; empty when the program is missing.
std::vector<std::string> execCommand(const std::string& exec)
{
    std::vector<std::string> out;
    for (QString word : QProcess::splitCommand(QString::fromUtf8(exec))) {
        // A two-character word starting with '%' ("%f", "%U") is a field code and is dropped; "%%"
        // becomes a literal '%'.
        if (word.size() == 2 && word.front() == '%') continue;
        word.replace("%%", "%");
        out.push_back(word.toStdString());
    }
    if (out.empty()) return {};
    // Resolves the program through the PATH, so an entry whose program is not installed gives
    // nothing.
    const QString found = QStandardPaths::findExecutable(QString::fromStdString(out.front()));
    if (found.isEmpty()) return {};
    out.front() = found.toStdString();
    return out;
}

std::vector<std::string> entryCommand(const std::string& id)
{
    std::string nested = id;
    // An id such as "vendor-app.desktop" is also tried as "vendor/app.desktop" in a subfolder.
    std::replace(nested.begin(), nested.end(), '-', '/');
    for (const std::string& folder : applicationFolders())
        for (const std::string& name : {id, nested}) {
            const auto bytes = readFileBytes(folder + "/" + name);
            if (!bytes) continue;
            // The first entry file found decides, even with no Exec line; later folders are not
            // tried.
            if (entryValue(*bytes, "Desktop Entry", "Hidden") == "true") return {};
            const auto exec = entryValue(*bytes, "Desktop Entry", "Exec");
            return exec ? execCommand(*exec) : std::vector<std::string>{};
        }
    return {};
}

}  // namespace

bool namesDesktopTextEditor(const std::string& program)
{
    const std::string name = fileNameOf(nativePath(program));
    // Only the file name counts, in any case, so a folder in front does not matter.
    return equalsNoCase(name, "notepad.exe") || equalsNoCase(name, "notepad");
}

std::vector<std::string> desktopTextEditorCommand()
{
    for (const std::string& id : defaultEntries())
        if (auto command = entryCommand(id); !command.empty()) return command;
    for (const char* editor : WellKnownEditors) {
        const QString found = QStandardPaths::findExecutable(editor);
        // The fallback gives the program alone, with no arguments.
        if (!found.isEmpty()) return {found.toStdString()};
    }
    return {};
}

}  // namespace daybrook
