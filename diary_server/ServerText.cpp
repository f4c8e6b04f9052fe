/*
 * Text helpers that split and rebuild 15-field record lines, vet names taken from users' folders,
 * escape log text, and parse comma name lists, change-request groups and search requests.
 * parseChangeRequests yields groups whose records meetingPeople turns into recipients and whose
 * lines changeGroupFor rebuilds for sending. splitNames does the deduplicated comma splitting for
 * attendee lists and search users alike.
 */
#include "diary_server/ServerText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_set>

#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook::server {

namespace {

// Matched case-sensitively, including its trailing blank.
const std::string MeetingRequestPrefix = "Meeting request for ";

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// For a well-formed line, every field ends at a separator, so the loop finds one each time and
// yields exactly 15 strings, empty fields included. joinRecord rebuilds the same line.
std::optional<std::vector<std::string>> recordFields(std::string_view line)
{
    if (line.empty() || line.back() != FieldSep) return std::nullopt;
    if (static_cast<std::size_t>(std::count(line.begin(), line.end(), FieldSep)) !=
        RecordFieldCount)
        return std::nullopt;
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t end = line.find(FieldSep, pos);
        fields.emplace_back(line.substr(pos, end - pos));
        pos = end + 1;
    }
    return fields;
}

std::string joinRecord(const std::vector<std::string>& fields)
{
    std::string line;
    for (const std::string& f : fields) {
        line += f;
        line += FieldSep;
    }
    return line;
}

namespace {

// Bytes 0 to 31 and 127 count as control characters. Bytes from 128 up pass.
bool holdsControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 32 || b == 127;
    });
}

}  // namespace

bool isServedUserName(const std::string& name)
{
    // A leading dot is refused, which also covers "." and "..".
    if (name.empty() || name == "." || name == ".." || name.front() == '.') return false;
    return name.find_first_of(" ,;/\\") == std::string::npos && !holdsControl(name);
}

bool isPlainName(const std::string& name)
{
    return isPlainFileName(name) && !holdsControl(name);
}

// Each control byte becomes four characters. A line feed (10) gives high nibble 0 and low nibble
// 10, so "\x0A".
std::string escapeControls(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127) {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> splitNames(std::string_view text)
{
    std::vector<std::string> names;
    std::unordered_set<std::string> folded;
    std::size_t pos = 0;
    // The loop runs with pos equal to the size too, so the part after the last comma is read. For
    // "a,,b" the parts are "a", "" and "b", and the empty one is dropped.
    while (pos <= text.size()) {
        std::size_t end = text.find(',', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string name = trim(std::string(text.substr(pos, end - pos)));
        if (!name.empty() && folded.insert(toLower(name)).second) names.push_back(std::move(name));
        pos = end + 1;
    }
    return names;
}

// With seven names the result is "what names unknown users n1, ..., n5, ... (7 in all), skipped".
// With one name, "user" has no s.
std::string unknownUsersNote(const std::string& what, const std::vector<std::string>& names)
{
    constexpr std::size_t Shown = 5;
    std::string text = what + " names unknown user" + (names.size() == 1 ? " " : "s ");
    for (std::size_t i = 0; i < names.size() && i < Shown; ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > Shown) text += ", ...";
    return text + " (" + std::to_string(names.size()) + " in all), skipped";
}

// fields needs at least 15 entries, as recordFields gives. An attendee equal to the organiser is
// left out, so each name appears once.
std::vector<std::string> meetingPeople(const std::vector<std::string>& fields)
{
    std::vector<std::string> people;
    const std::string organiser = trim(fields[FieldContactID]);
    if (!organiser.empty()) people.push_back(organiser);
    const std::string& action = fields[FieldAction];
    if (startsWith(action, MeetingRequestPrefix)) {
        for (const std::string& name : splitNames(action.substr(MeetingRequestPrefix.size()))) {
            if (!equalsNoCase(name, organiser)) people.push_back(name);
        }
    }
    return people;
}

ChangeRequests parseChangeRequests(const std::vector<std::string_view>& lines)
{
    ChangeRequests result;
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string first(lines[i]);
        if (first.empty()) {
            ++i;
            continue;
        }
        if (first.front() != ';') {
            result.rejects.push_back("line " + std::to_string(i + 1) + " starts no group");
            ++i;
            continue;
        }
        // A ";" line with fewer than two lines after it is rejected. Parsing stops there, since no
        // later group could be complete.
        if (i + 2 >= lines.size()) {
            result.rejects.push_back("group at line " + std::to_string(i + 1) + " is incomplete");
            break;
        }
        const std::string oldLine(lines[i + 1]);
        const std::string newLine(lines[i + 2]);
        std::optional<std::vector<std::string>> oldFields, newFields;
        // changeGroupFor keeps the first 19 characters of the first line, so it must have at least
        // that many. The text after "OLD"/"NEW" is trimmed before it is split into fields.
        if (first.size() >= 19 && startsWith(oldLine, "OLD ") && startsWith(newLine, "NEW ")) {
            oldFields = recordFields(trim(oldLine.substr(3)));
            newFields = recordFields(trim(newLine.substr(3)));
        }
        if (!oldFields || !newFields) {
            result.rejects.push_back("group at line " + std::to_string(i + 1) + " is malformed");
            // The OLD and NEW lines of a malformed group are then each rejected as starting no
            // group, unless one begins with ";".
            ++i;  // look for the next group start from the following line
            continue;
        }
        // The raw lines are kept with their OLD/NEW prefixes, so recipients receive them as sent.
        result.groups.push_back({first, oldLine, newLine, *oldFields, *newFields});
        i += 3;
    }
    return result;
}

std::string changeGroupFor(const ChangeGroup& group, const std::string& requester)
{
    // Whatever followed the 19 characters of the first line is replaced by the requester's name.
    return group.line1.substr(0, 19) + " " + requester + CRLF + group.oldLine + CRLF +
           group.newLine + CRLF;
}

std::optional<SearchRequest> parseSearchRequest(const std::vector<std::string_view>& lines)
{
    SearchRequest request;
    bool section = false;
    // Keys are read before or after "[search]" alike. The section line only has to be present. A
    // repeated key keeps its last value, and lines without "=" are ignored.
    for (const std::string_view line : lines) {
        const std::string text = trim(std::string(line));
        if (equalsNoCase(text, "[search]")) {
            section = true;
            continue;
        }
        const auto eq = text.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = toLower(trim(text.substr(0, eq)));
        const std::string value = trim(text.substr(eq + 1));
        if (key == "detail")
            request.detail = value;
        else if (key == "datestart")
            request.dateStart = value;
        else if (key == "dateend")
            request.dateEnd = value;
        else if (key == "users")
            request.users = splitNames(value);
    }
    if (!section) return std::nullopt;
    return request;
}

std::string resultsHeader(const std::string& user, std::size_t count)
{
    // ("Tavo", 3) gives ";Results for user.Tavo (3 events)".
    return ";Results for user." + user + " (" + std::to_string(count) + " events)";
}

}  // namespace daybrook::server
