#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace daybrook::server {

// The texts that pass through the users' folders, as the diary server reads
// and writes them. Nothing here touches a file.

constexpr char FieldSep = '\x1f';
constexpr std::size_t RecordFieldCount = 15;
constexpr const char* CRLF = "\r\n";

// Positions of the fields in a record line.
enum RecordField : std::size_t {
    FieldId = 0,
    FieldDateEvent = 1,
    FieldReference = 2,
    FieldTimeEvent = 3,
    FieldLength = 4,
    FieldAction = 5,
    FieldContactID = 6,
    FieldActionToPerform = 13,
    FieldDetails = 14,
};

// The lines of a file's bytes: a line ends with LF, a CR before it is
// dropped, a last line without an end counts too.
std::vector<std::string> splitLines(std::string_view bytes);

// The fields of a record line: exactly 15, each followed by the separator.
// Nothing when the line has another shape.
std::optional<std::vector<std::string>> recordFields(std::string_view line);
std::string joinRecord(const std::vector<std::string>& fields);

// A folder name the server serves as a user: the folder's name is the user's
// name, and it travels in comma lists, ";" result headers (up to the next
// blank) and paths, so none of those characters may stand in it.
bool isServedUserName(const std::string& name);

// The names of a comma list ("Velsa, Tavo, "), trimmed, empty parts left out,
// each name once (compared without regard to case), in order.
std::vector<std::string> splitNames(const std::string& text);

// The organiser (ContactID) and the attendees named by a meeting's Action
// ("Meeting request for Velsa, Tavo, ").
std::vector<std::string> meetingPeople(const std::vector<std::string>& fields);

// One change that a user asked for: the requester line, then "OLD " and
// "NEW " with a record line each.
struct ChangeGroup {
    std::string line1;
    std::string oldLine;
    std::string newLine;
    std::vector<std::string> oldFields;
    std::vector<std::string> newFields;
};

// The well-formed groups of a change-request file; what had another shape is
// told in rejects, one text per skipped line or group.
struct ChangeRequests {
    std::vector<ChangeGroup> groups;
    std::vector<std::string> rejects;
};
ChangeRequests parseChangeRequests(const std::vector<std::string>& lines);

// A change group as the users concerned receive it: the requester line is
// rebuilt from its first 19 characters, a blank and the requester's name.
std::string changeGroupFor(const ChangeGroup& group, const std::string& requester);

// A search request ("[search]", "detail=", "dateStart=", "dateEnd=", "users=").
struct SearchRequest {
    std::string detail;
    std::string dateStart;
    std::string dateEnd;
    std::vector<std::string> users;
};
std::optional<SearchRequest> parseSearchRequest(const std::vector<std::string>& lines);

// Whether a record falls in the request's dates and holds its text (without
// regard to case) in its details, reference, action or location.
bool recordMatches(const std::vector<std::string>& fields, const SearchRequest& request);

// The ";" line before a user's results; the user stands after its first "."
// up to the next blank.
std::string resultsHeader(const std::string& user, std::size_t count);

std::string lowerCase(std::string text);
bool sameName(const std::string& a, const std::string& b);
std::string trimBlanks(const std::string& text);

}  // namespace daybrook::server
