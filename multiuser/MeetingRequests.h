#pragma once

#include <optional>
#include <string>
#include <vector>

namespace daybrook {

class cDiaryRecord;

// A booked meeting leaves Gatherly as request lines in ADD.TXT in the
// organiser's own network folder, one per attendee: the attendee's name,
// character 31, and the meeting's record line in the older 15-field layout.
// The marker ADD.TXT.OK holds a "done" line per booking once the lines are
// there; the diary server takes both and delivers each line to its
// attendee. Bookings wait in the client's outbox while the server has not
// taken the last ADD.TXT (QueueMeetingRequests).

// The names of an attendee text ("a, b, "), in order: split at every comma,
// each trimmed, empty ones left out. A name holding a control character
// would break the request line: it is left out with a log line.
std::vector<std::string> attendeesOf(const std::string& attendeeText);

// The request lines of a booking for every attendee named, each ended by CR
// LF; empty when none is named.
std::string meetingRequestLines(const cDiaryRecord& record, const std::string& attendeeText);

// Hands the booking's request lines over (or queues them behind an ADD.TXT
// the server has not taken yet) and confirms with "Made Meeting Requests".
// A network folder that is not set or cannot be reached, or a booking that
// cannot be queued, is shown in a box and ends it there: no confirmation.
// True when the booking was handed over or waits safely.
bool WriteMeetingRequests(const cDiaryRecord& record, const std::string& attendeeText);

// The record's length from what the user typed: with hours, its numeric
// value times 60, halves rounded to even; with minutes, the whole number
// as typed. An empty text is 0. Nothing for anything else, or for a length
// outside 0 to 999 minutes, which a record cannot hold.
std::optional<std::string> meetingLength(const std::string& typed, bool hours);

}  // namespace daybrook
