#include "diary_server/ServerText.h"

#include <algorithm>
#include <cctype>

namespace daybrook::server {

namespace {

const std::string MeetingRequestPrefix = "Meeting request for ";

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool containsNoCase(const std::string& text, const std::string& lowerNeedle)
{
    return lowerCase(text).find(lowerNeedle) != std::string::npos;
}

}  // namespace

std::string lowerCase(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool sameName(const std::string& a, const std::string& b)
{
    return lowerCase(a) == lowerCase(b);
}

std::string trimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::vector<std::string> splitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::size_t stop = end;
        if (stop > pos && bytes[stop - 1] == '\r') --stop;
        lines.emplace_back(bytes.substr(pos, stop - pos));
        pos = next;
    }
    return lines;
}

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

bool isServedUserName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.front() == '.') return false;
    return name.find_first_of(" ,;/\\\t\r\n") == std::string::npos;
}

std::vector<std::string> splitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find(',', pos);
        if (end == std::string::npos) end = text.size();
        const std::string name = trimBlanks(text.substr(pos, end - pos));
        const bool seen = std::any_of(names.begin(), names.end(),
                                      [&](const std::string& n) { return sameName(n, name); });
        if (!name.empty() && !seen) names.push_back(name);
        pos = end + 1;
    }
    return names;
}

std::vector<std::string> meetingPeople(const std::vector<std::string>& fields)
{
    std::vector<std::string> people;
    const std::string organiser = trimBlanks(fields[FieldContactID]);
    if (!organiser.empty()) people.push_back(organiser);
    const std::string& action = fields[FieldAction];
    if (startsWith(action, MeetingRequestPrefix)) {
        for (const std::string& name : splitNames(action.substr(MeetingRequestPrefix.size()))) {
            if (!sameName(name, organiser)) people.push_back(name);
        }
    }
    return people;
}

ChangeRequests parseChangeRequests(const std::vector<std::string>& lines)
{
    ChangeRequests result;
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string& first = lines[i];
        if (first.empty()) {
            ++i;
            continue;
        }
        if (first.front() != ';') {
            result.rejects.push_back("line " + std::to_string(i + 1) + " starts no group");
            ++i;
            continue;
        }
        if (i + 2 >= lines.size()) {
            result.rejects.push_back("group at line " + std::to_string(i + 1) + " is incomplete");
            break;
        }
        const std::string& oldLine = lines[i + 1];
        const std::string& newLine = lines[i + 2];
        std::optional<std::vector<std::string>> oldFields, newFields;
        if (first.size() >= 19 && startsWith(oldLine, "OLD ") && startsWith(newLine, "NEW ")) {
            oldFields = recordFields(trimBlanks(oldLine.substr(3)));
            newFields = recordFields(trimBlanks(newLine.substr(3)));
        }
        if (!oldFields || !newFields) {
            result.rejects.push_back("group at line " + std::to_string(i + 1) + " is malformed");
            ++i;  // look for the next group start from the following line
            continue;
        }
        result.groups.push_back({first, oldLine, newLine, *oldFields, *newFields});
        i += 3;
    }
    return result;
}

std::string changeGroupFor(const ChangeGroup& group, const std::string& requester)
{
    return group.line1.substr(0, 19) + " " + requester + CRLF + group.oldLine + CRLF +
           group.newLine + CRLF;
}

std::optional<SearchRequest> parseSearchRequest(const std::vector<std::string>& lines)
{
    SearchRequest request;
    bool section = false;
    for (const std::string& line : lines) {
        const std::string text = trimBlanks(line);
        if (sameName(text, "[search]")) {
            section = true;
            continue;
        }
        const auto eq = text.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = lowerCase(trimBlanks(text.substr(0, eq)));
        const std::string value = trimBlanks(text.substr(eq + 1));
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

bool recordMatches(const std::vector<std::string>& fields, const SearchRequest& request)
{
    const std::string& date = fields[FieldDateEvent];
    if (date < request.dateStart) return false;
    if (!request.dateEnd.empty() && date > request.dateEnd) return false;
    if (request.detail.empty()) return true;
    const std::string needle = lowerCase(request.detail);
    return containsNoCase(fields[FieldDetails], needle) ||
           containsNoCase(fields[FieldReference], needle) ||
           containsNoCase(fields[FieldAction], needle) ||
           containsNoCase(fields[FieldActionToPerform], needle);
}

std::string resultsHeader(const std::string& user, std::size_t count)
{
    return ";Results for user." + user + " (" + std::to_string(count) + " events)";
}

}  // namespace daybrook::server
