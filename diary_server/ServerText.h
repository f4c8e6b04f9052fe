#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextConv.h"

namespace daybrook::server {

// The texts that pass through the users' folders, as the diary server reads
// and writes them. Nothing here touches a file.

constexpr char FieldSep = '\x1f';
constexpr std::size_t RecordFieldCount = 15;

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

// A list of names from a user's file names at most this many users; a longer
// one is refused whole rather than worked through.
constexpr std::size_t MaxNamedUsers = 1000;

// The fields of a record line: exactly 15, each followed by the separator.
// Nothing when the line has another shape.
std::optional<std::vector<std::string>> recordFields(std::string_view line);
std::string joinRecord(const std::vector<std::string>& fields);

// A folder name the server serves as a user: the folder's name is the user's
// name, and it travels in comma lists, ";" result headers (up to the next
// blank) and paths, so none of those characters may stand in it, nor a
// control character.
bool isServedUserName(const std::string& name);

// A file name from a user's folder that the server will make a file of: a
// plain name without control characters (a line break in a name would
// forge lines wherever the name is written).
bool isPlainName(const std::string& name);

// Text for the log: control characters shown as \xNN, so that nothing
// taken from a user's folder can start a log line of its own.
std::string escapeControls(std::string_view text);

// The names of a comma list ("Velsa, Tavo, "), trimmed, empty parts left out,
// each name once (compared without regard to case), in order. Linear in
// the length of the text.
std::vector<std::string> splitNames(std::string_view text);

// The one log line for the unknown users a file names: how many, and the
// first few of them.
std::string unknownUsersNote(const std::string& what, const std::vector<std::string>& names);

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
ChangeRequests parseChangeRequests(const std::vector<std::string_view>& lines);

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
std::optional<SearchRequest> parseSearchRequest(const std::vector<std::string_view>& lines);

// A search over the bytes of stored month files. A record matches when it
// falls in the request's dates and holds the text (without regard to case)
// in its details, reference, action or location. The bytes are searched in
// place: the date is tested first, the rest of a line's fields are found
// only on lines that pass, and a matching line is copied once, into the
// answer.
class RecordSearch {
public:
    explicit RecordSearch(const SearchRequest& request);
    // Appends each matching line of bytes, with CR LF, to out; returns how
    // many matched.
    std::size_t appendMatches(std::string_view bytes, std::string& out) const;

private:
    bool lineMatches(std::string_view line) const;
    bool holdsText(std::string_view text) const;
    std::size_t findText(std::string_view text, std::size_t from) const;

    std::string dateStart_;
    std::string dateEnd_;
    std::string needle_;                    // lower case
    std::array<std::uint8_t, 256> fold_{};  // each byte's lower case
};

// The ";" line before a user's results; the user stands after its first "."
// up to the next blank.
std::string resultsHeader(const std::string& user, std::size_t count);

}  // namespace daybrook::server
