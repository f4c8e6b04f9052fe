#include "platform/Ini.h"

#include <vector>

#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// One line of the file as it stands, with its ending, so that a rewrite can
// put back every line it did not change byte for byte.
struct Line {
    std::string text;    // without the line ending
    std::string ending;  // "\r\n", "\n" or "" for a last line without one
};

// A UTF-8 byte-order mark before the first line is not part of it; a write
// puts it back in front.
const std::string ByteOrderMark = "\xEF\xBB\xBF";

std::vector<Line> splitKeepingEndings(const std::string& bytes)
{
    std::vector<Line> lines;
    std::size_t pos =
        bytes.compare(0, ByteOrderMark.size(), ByteOrderMark) == 0 ? ByteOrderMark.size() : 0;
    while (pos < bytes.size()) {
        auto end = bytes.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back({bytes.substr(pos), ""});
            break;
        }
        std::string ending = bytes.compare(end, 2, "\r\n") == 0 ? "\r\n" : bytes.substr(end, 1);
        lines.push_back({bytes.substr(pos, end - pos), ending});
        pos = end + ending.size();
    }
    return lines;
}

std::string trimWhite(const std::string& s)
{
    auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The section named by a "[name]" line, or nothing for any other line.
std::optional<std::string> sectionOf(const std::string& line)
{
    std::string t = trimWhite(line);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    // "[a]b]" is the section "a]b": the name runs to the line's last ']'.
    auto close = t.rfind(']');
    if (close == std::string::npos) return std::nullopt;
    return trimWhite(t.substr(1, close - 1));
}

// Splits "key = value" into its trimmed key and the raw value text. A line
// holding a bare name without '=' is that key with an empty value.
bool keyOf(const std::string& line, std::string& key, std::string& value)
{
    auto eq = line.find('=');
    if (eq == std::string::npos) {
        key = trimWhite(line);
        value.clear();
    } else {
        key = trimWhite(line.substr(0, eq));
        value = line.substr(eq + 1);
    }
    return !key.empty();
}

// The value as it is read: trimmed, an end-of-file mark (^Z) after it
// dropped, and one enclosing pair of double or of single quotes removed.
std::string cleanValue(const std::string& raw)
{
    std::string v = trimWhite(raw);
    while (!v.empty() && v.back() == '\x1A') v.pop_back();
    v = trimWhite(v);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

struct Found {
    int sectionLine = -1;  // the first matching "[section]" line
    int sectionEnd = -1;   // the line after the section's last line
    int keyLine = -1;
    std::string rawValue;
};

Found find(const std::vector<Line>& lines, const std::string& section, const std::string& key)
{
    Found f;
    const std::string wantSection = trimWhite(section);
    const std::string wantKey = trimWhite(key);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        auto s = sectionOf(lines[i].text);
        if (f.sectionLine >= 0) {
            if (s) {
                f.sectionEnd = i;
                return f;
            }
            std::string k, v;
            if (f.keyLine < 0 && keyOf(lines[i].text, k, v) && equalsNoCase(k, wantKey)) {
                f.keyLine = i;
                f.rawValue = v;
            }
        } else if (s && equalsNoCase(*s, wantSection)) {
            f.sectionLine = i;
        }
    }
    if (f.sectionLine >= 0) f.sectionEnd = static_cast<int>(lines.size());
    return f;
}

}  // namespace

std::string profileRead(const std::string& path, const std::string& section, const std::string& key)
{
    auto bytes = readFileBytes(resolveFileNoCase(path));
    if (!bytes) return {};
    Found f = find(splitKeepingEndings(*bytes), section, key);
    if (f.keyLine < 0) return {};
    return cleanValue(f.rawValue);
}

bool profileWrite(const std::string& path, const std::string& section, const std::string& key,
                  const std::string& value)
{
    auto bad = [](const std::string& s, const char* chars) {
        return s.find_first_of(chars) != std::string::npos;
    };
    // A line break in a value would add keys or sections of the writer's
    // choosing; a name holding the structure's characters would do the same.
    if (bad(value, "\r\n") || bad(key, "\r\n=[") || bad(section, "\r\n") ||
        trimWhite(key).empty() || trimWhite(section).empty())
        return false;

    const std::string file = resolveFileNoCase(path);
    FileLock lock(file);
    if (!lock.locked()) return false;

    std::string bytes;
    if (fileExists(file)) {
        auto current = readFileBytes(file);
        if (!current) return false;
        bytes = std::move(*current);
    }
    std::vector<Line> lines = splitKeepingEndings(bytes);
    Found f = find(lines, section, key);

    if (f.keyLine >= 0) {
        std::string k, v;
        keyOf(lines[f.keyLine].text, k, v);
        lines[f.keyLine].text = k + "=" + value;
    } else if (f.sectionLine >= 0) {
        // After the section's last non-blank line, before the blank lines
        // that part it from the next section.
        int at = f.sectionEnd;
        while (at - 1 > f.sectionLine && trimWhite(lines[at - 1].text).empty()) --at;
        if (lines[at - 1].ending.empty()) lines[at - 1].ending = "\r\n";
        lines.insert(lines.begin() + at, Line{trimWhite(key) + "=" + value, "\r\n"});
    } else {
        if (!lines.empty() && lines.back().ending.empty()) lines.back().ending = "\r\n";
        lines.push_back({"[" + trimWhite(section) + "]", "\r\n"});
        lines.push_back({trimWhite(key) + "=" + value, "\r\n"});
    }

    std::string out;
    out.reserve(bytes.size() + key.size() + value.size() + section.size() + 8);
    if (bytes.compare(0, ByteOrderMark.size(), ByteOrderMark) == 0) out = ByteOrderMark;
    for (const Line& l : lines) out += l.text + l.ending;
    return writeFileAtomic(file, out);
}

}  // namespace daybrook
