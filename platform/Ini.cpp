#include "platform/Ini.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// One line of the file as it stands, with its ending, so that a rewrite can
// put back every line it did not change byte for byte. The views point into
// the file's bytes: a read takes no copy of a line it does not want.
struct Line {
    std::string_view text;    // without the line ending
    std::string_view ending;  // "\r\n", "\n" or "" for a last line without one
};

// A UTF-8 byte-order mark before the first line is not part of it; a write
// puts it back in front.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::vector<Line> splitKeepingEndings(std::string_view bytes)
{
    std::vector<Line> lines;
    std::size_t pos = bytes.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
    while (pos < bytes.size()) {
        std::size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        if (end == bytes.size()) {
            lines.push_back({bytes.substr(pos), {}});
            break;
        }
        const std::size_t endingSize = bytes.substr(end, 2) == "\r\n" ? 2 : 1;
        lines.push_back({bytes.substr(pos, end - pos), bytes.substr(end, endingSize)});
        pos = end + endingSize;
    }
    return lines;
}

std::string_view trimWhite(std::string_view s)
{
    auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The section named by a "[name]" line, or nothing for any other line.
std::optional<std::string_view> sectionOf(std::string_view line)
{
    std::string_view t = trimWhite(line);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    // "[a]b]" is the section "a]b": the name runs to the line's last ']'.
    auto close = t.rfind(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trimWhite(t.substr(1, close - 1));
}

// Splits "key = value" into its trimmed key and the raw value text. A line
// holding a bare name without '=' is that key with an empty value.
bool keyOf(std::string_view line, std::string_view& key, std::string_view& value)
{
    auto eq = line.find('=');
    if (eq == std::string_view::npos) {
        key = trimWhite(line);
        value = {};
    } else {
        key = trimWhite(line.substr(0, eq));
        value = line.substr(eq + 1);
    }
    return !key.empty();
}

bool sameName(std::string_view a, const std::string& b)
{
    return a.size() == b.size() && equalsNoCase(std::string(a), b);
}

// The value as it is read: trimmed, an end-of-file mark (^Z) after it
// dropped, and one enclosing pair of double or of single quotes removed.
std::string cleanValue(std::string_view raw)
{
    std::string_view v = trimWhite(raw);
    while (!v.empty() && v.back() == '\x1A') v.remove_suffix(1);
    v = trimWhite(v);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

struct Found {
    int sectionLine = -1;  // the first matching "[section]" line
    int sectionEnd = -1;   // the line after the section's last line
    int keyLine = -1;
    std::string_view rawValue;
};

Found find(const std::vector<Line>& lines, const std::string& section, const std::string& key)
{
    Found f;
    const std::string wantSection(trimWhite(section));
    const std::string wantKey(trimWhite(key));
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        auto s = sectionOf(lines[i].text);
        if (f.sectionLine >= 0) {
            if (s) {
                f.sectionEnd = i;
                return f;
            }
            std::string_view k, v;
            if (f.keyLine < 0 && keyOf(lines[i].text, k, v) && sameName(k, wantKey)) {
                f.keyLine = i;
                f.rawValue = v;
            }
        } else if (s && sameName(*s, wantSection)) {
            f.sectionLine = i;
        }
    }
    if (f.sectionLine >= 0) f.sectionEnd = static_cast<int>(lines.size());
    return f;
}

// A settings file is read many times over a day (the toolbar reads its data
// folder every second), so the files read are kept taken apart and read
// again only when the file at the name is no longer the one kept: another
// file, another size, another time of change. A file changed in the last two
// seconds is not kept: a rewrite of the same size within one tick of the file
// system's clock would show the same times.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
};

bool operator==(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool operator==(const FileIdentity& a, const FileIdentity& b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified == b.modified && a.changed == b.changed;
}

std::optional<FileIdentity> identityOf(const std::string& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// Two seconds after its last change by the system's own clock (the file
// system's times, not the program's day).
bool settled(const FileIdentity& id)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - std::max(id.modified.tv_sec, id.changed.tv_sec) >= 2;
}

struct ParsedFile {
    FileIdentity identity{};
    std::string bytes;
    std::vector<Line> lines;  // views into bytes, which never move
};

constexpr std::size_t KeptFiles = 8;

std::mutex keptLock;
std::map<std::string, std::shared_ptr<const ParsedFile>>& keptFiles()
{
    static std::map<std::string, std::shared_ptr<const ParsedFile>> kept;
    return kept;
}

// The file at the path, or at another case of its name when nothing stands
// at the name as given.
std::shared_ptr<const ParsedFile> parsedFile(const std::string& path)
{
    std::optional<FileIdentity> before = identityOf(path);
    const std::string file = before ? path : resolveFileNoCase(path);
    if (!before && file != path) before = identityOf(file);
    if (before) {
        std::lock_guard<std::mutex> lock(keptLock);
        const auto it = keptFiles().find(file);
        if (it != keptFiles().end() && it->second->identity == *before) return it->second;
    }
    auto parsed = std::make_shared<ParsedFile>();
    std::optional<std::string> bytes = readFileBytes(file);
    if (!bytes) return nullptr;
    parsed->bytes = std::move(*bytes);
    parsed->lines = splitKeepingEndings(parsed->bytes);
    const std::optional<FileIdentity> after = identityOf(file);
    std::lock_guard<std::mutex> lock(keptLock);
    if (before && after && *before == *after && settled(*after)) {
        parsed->identity = *after;
        if (keptFiles().size() >= KeptFiles && !keptFiles().count(file)) keptFiles().clear();
        keptFiles()[file] = parsed;
    } else {
        keptFiles().erase(file);
    }
    return parsed;
}

}  // namespace

std::string profileRead(const std::string& path, const std::string& section, const std::string& key)
{
    const std::shared_ptr<const ParsedFile> parsed = parsedFile(path);
    if (!parsed) return {};
    Found f = find(parsed->lines, section, key);
    if (f.keyLine < 0) return {};
    return cleanValue(f.rawValue);
}

bool profileWrite(const std::string& path, const std::string& section, const std::string& key,
                  const std::string& value, std::string* reason)
{
    const auto fail = [reason](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    // The system's word for the last failure, or the given text.
    const auto failWithErrno = [&fail](const char* unknown) {
        const int error = errno;
        return fail(error ? std::string(std::strerror(error)) : unknown);
    };
    auto bad = [](const std::string& s, const char* chars) {
        return s.find_first_of(chars) != std::string::npos;
    };
    // A line break in a value would add keys or sections of the writer's
    // choosing; a name holding the structure's characters would do the same.
    if (bad(value, "\r\n")) return fail("the value holds a line break");
    if (bad(key, "\r\n=[") || bad(section, "\r\n") || trimWhite(key).empty() ||
        trimWhite(section).empty())
        return fail("the section or key name cannot be written");

    const std::string file = resolveFileNoCase(path);
    errno = 0;
    FileLock lock(file);
    if (!lock.locked()) {
        if (errno == EWOULDBLOCK || errno == EAGAIN || errno == 0)
            return fail("the file is in use by another program");
        return failWithErrno("the file could not be locked");
    }

    std::string bytes;
    if (fileExists(file)) {
        errno = 0;
        auto current = readFileBytes(file);
        if (!current) return failWithErrno("the file could not be read");
        bytes = std::move(*current);
    }
    std::vector<Line> lines = splitKeepingEndings(bytes);
    Found f = find(lines, section, key);

    // The texts of new or changed lines live here, the views point at them.
    std::string keyLine, sectionLine;
    if (f.keyLine >= 0) {
        std::string_view k, v;
        keyOf(lines[f.keyLine].text, k, v);
        keyLine = std::string(k) + "=" + value;
        lines[f.keyLine].text = keyLine;
    } else if (f.sectionLine >= 0) {
        // After the section's last non-blank line, before the blank lines
        // that part it from the next section.
        int at = f.sectionEnd;
        while (at - 1 > f.sectionLine && trimWhite(lines[at - 1].text).empty()) --at;
        if (lines[at - 1].ending.empty()) lines[at - 1].ending = "\r\n";
        keyLine = std::string(trimWhite(key)) + "=" + value;
        lines.insert(lines.begin() + at, Line{keyLine, "\r\n"});
    } else {
        if (!lines.empty() && lines.back().ending.empty()) lines.back().ending = "\r\n";
        sectionLine = "[" + std::string(trimWhite(section)) + "]";
        keyLine = std::string(trimWhite(key)) + "=" + value;
        lines.push_back({sectionLine, "\r\n"});
        lines.push_back({keyLine, "\r\n"});
    }

    std::string out;
    out.reserve(bytes.size() + key.size() + value.size() + section.size() + 8);
    if (std::string_view(bytes).starts_with(ByteOrderMark)) out = ByteOrderMark;
    for (const Line& l : lines) {
        out += l.text;
        out += l.ending;
    }
    errno = 0;
    if (writeFileAtomic(file, out)) return true;
    return failWithErrno("the file could not be written");
}

}  // namespace daybrook
