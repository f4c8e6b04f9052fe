/*
 * Turns a booked diary record and the attendee text typed for it into request lines for the diary
 * server, and reads a typed meeting length as minutes. attendeesOf splits and screens the names,
 * meetingRequestLines writes one line per name around a single record line, and
 * WriteMeetingRequests checks that the folder in glbClientsNetworkDatapath is a reachable folder
 * before it hands those lines to QueueMeetingRequests. meetingLength stands apart: it checks what
 * was typed and gives the minutes as text, or nothing.
 */
#include "multiuser/MeetingRequests.h"

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "diary_store/cDiaryRecord.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook {

namespace {

// Character 31 separates the attendee name from the record line, and the record's fields from each
// other.
const std::string UnitSeparator(1, '\x1f');

// Bytes below 32 and DEL count: a CR or LF would end a request line early, and a character 31
// would add a field.
bool holdsControlCharacter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

// An empty text is false here, so an empty part never passes as a number.
bool allDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// Digits with at most one decimal point among them, and a digit somewhere.
bool plainDecimal(const std::string& text)
{
    // "1.5", ".5" and "2." pass; "." fails, and so does "1.2.3", because the part after the first
    // point, "2.3", is not all digits.
    const auto point = text.find('.');
    if (point == std::string::npos) return allDigits(text);
    const std::string whole = text.substr(0, point);
    const std::string part = text.substr(point + 1);
    return (whole.empty() || allDigits(whole)) && (part.empty() || allDigits(part)) &&
           !(whole.empty() && part.empty());
}

constexpr std::int64_t LongestMeeting = 999;  // minutes a record's length can hold

}  // namespace

std::vector<std::string> attendeesOf(const std::string& attendeeText)
{
    // Every part between commas, the first and the last included: no
    // attendee is lost, however many there are.
    std::vector<std::string> names;
    std::size_t start = 0;
    // The "<=" also visits the part after the last comma: "a,b" gives "a", then start 2 finds no
    // comma, gives "b" and stops at start 4.
    while (start <= attendeeText.size()) {
        std::size_t comma = attendeeText.find(',', start);
        if (comma == std::string::npos) comma = attendeeText.size();
        const std::string name = trim(attendeeText.substr(start, comma - start));
        start = comma + 1;
        if (name.empty()) continue;
        if (holdsControlCharacter(name)) {
            WriteLog("WriteMeetingRequests - attendee name '" + StripLineBreaks(name) +
                         "' holds a control character - no request written for it",
                     0);
            continue;
        }
        names.push_back(name);
    }
    return names;
}

std::string meetingRequestLines(const cDiaryRecord& record, const std::string& attendeeText)
{
    // The record line is formatted once and shared by every attendee's line.
    const std::string line = record.FormatAsText(UnitSeparator, true);
    std::string lines;
    for (const std::string& name : attendeesOf(attendeeText))
        lines += name + UnitSeparator + line + CRLF;
    return lines;
}

bool WriteMeetingRequests(const cDiaryRecord& record, const std::string& attendeeText)
{
    // A copy is needed because JoinPath appends a separator to the text it is given.
    std::string folder = glbClientsNetworkDatapath;
    // Without a network folder the requests would go to the root folder.
    if (trim(folder).empty()) {
        WriteLog("WriteMeetingRequests - no network folder is set - nothing booked", 0);
        thePrompt().messageBox(
            "An error occurred appending to file ADD.TXT" + CRLF + "Err = no network folder is set",
            PromptButtons::OK, PromptIcon::None, {});
        return false;
    }
    // A network folder that is not there (a share not mounted, a file in its
    // place) would keep the booking waiting unseen: the user is told now.
    struct stat st {};
    // errno when stat fails; ENOTDIR when the path exists but is not a folder.
    const int error = ::stat(folder.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (error != 0) {
        const std::string requests = JoinPath(folder, "ADD.TXT");
        WriteLog("WriteMeetingRequests - cannot reach " + requests + " - " + std::strerror(error) +
                     " - nothing booked",
                 0);
        thePrompt().messageBox("An error occurred appending to file " + requests + CRLF +
                                   "Err = " + std::strerror(error),
                               PromptButtons::OK, PromptIcon::None, {});
        return false;
    }
    // A booking that cannot be queued returns false here, before any confirmation is shown.
    if (!QueueMeetingRequests(meetingRequestLines(record, attendeeText))) return false;
    thePrompt().messageBox("Finished creating appointments for " + attendeeText + CRLF +
                               "They will be notified in the next few minutes",
                           PromptButtons::OK, PromptIcon::None, "Made Meeting Requests");
    return true;
}

std::optional<std::string> meetingLength(const std::string& typed, bool hours)
{
    const std::string text = trim(typed);
    std::int64_t minutes = 0;
    if (text.empty()) {
        minutes = 0;
    } else if (hours && plainDecimal(text)) {
        // "1.5" gives 90; ".125" gives 7.5, which rounds to 8.
        minutes = roundHalfEven(Val(text) * 60.0);
    } else if (!hours && allDigits(text)) {
        minutes = static_cast<std::int64_t>(Val(text));
    } else {
        return std::nullopt;
    }
    // Hours "17" give 1020 minutes, which is over the limit, so the result is nothing.
    if (minutes < 0 || minutes > LongestMeeting) return std::nullopt;
    return std::to_string(minutes);
}

}  // namespace daybrook
