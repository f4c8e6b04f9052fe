#pragma once

#include <QDate>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QListWidget;
class QTreeWidget;

namespace daybrook {

struct EventRecord;

// The client's side of the exchange with the diary server, which runs through
// files in the user's own folder on the shared drive.

// ---- Client state ------------------------------------------------------------

// The user's network folder, ending with '/'; its last folder name is the
// user's name in the system.
extern std::string glbClientsNetworkDatapath;
extern bool gBoolLocalModeOnly;     // set to work without a server
extern bool gBoolNetworkPathFound;  // the network folder exists
extern bool gBoolServerAlive;       // the server answered the last presence check

// Reads the settings, sets the flags and the network folder, and checks the
// server's presence when the folder exists. With no network folder in the
// settings it says so, starts the configuration program and ends the program.
void InitialiseClient();
// The presence check; its result is gBoolServerAlive. Also refreshes the local
// copies of the user list and the shared pick lists. The checks of the
// user's programs on this machine take turns: one waits for another that
// runs (a few seconds at most).
void CheckServerAlive();
// Rewrites "CHAT.TXT" with the current time; skipped while a presence check
// of another program of the user runs, whose ping and answer it would take.
void SendKeepAlive();
std::string GetMyUserName();
// The local diary data folder, always ending with '/'.
std::string GetLocalDiaryFolder();

// ---- Messages, message log and user list -------------------------------------

// Hands a message for the server to pass on. Messages wait in a local outbox
// and go one at a time: "message.txt" is claimed by an exclusive create and
// written only once the server took the previous one (neither it nor its
// "message.txt.OK" stands), and each is logged "TX" when it was handed over.
// True once the message waits in the outbox (it may have gone already);
// false when it could not be written there (the user has been told).
bool SendMessageToUsers(const std::string& recipients, const std::string& text);
// Hands over the oldest waiting message when the server has taken the last
// one; the once-a-second UpdateServerWithChangedFiles calls it. True when no
// message waits.
bool SendPendingMessages();
// The outbox folder in the local diary folder, ending with '/'.
std::string messageOutboxFolder();

// Hands a booking's request lines (ADD.TXT lines, each ended by CR LF) for
// the server. The server takes ADD.TXT from its own machine, where this
// machine's locks are not seen, so a booking is never added to a file it
// may be taking: it waits in the outbox, and all that wait go out together
// as one new ADD.TXT, claimed by an exclusive create only while neither
// ADD.TXT nor ADD.TXT.OK stands in the network folder (another machine of
// the user may hand over at the same moment) and written whole there, then
// ADD.TXT.OK with a "done" line per booking. Tried at once, then by the
// once-a-second UpdateServerWithChangedFiles. True when the booking waits
// safely or was handed over; a failure to queue it is shown in a box.
bool QueueMeetingRequests(const std::string& lines);
// Hands over the waiting bookings when the server has taken the last
// ADD.TXT. True when none waits.
bool SendPendingBookings();

void LogMessage(const std::string& user, const std::string& type, const std::string& text);
void ShowMessageLog(const std::string& fileName, QTreeWidget* listView, std::int16_t period);
bool IsInPeriod(const std::string& stamp, std::int16_t period);

// A list view whose rows carry check boxes says so with this dynamic property
// set to true; the user list then ticks every row it adds.
constexpr const char* ListViewCheckBoxesProperty = "checkBoxes";

void LoadUserList(QListWidget* list);
void LoadUserList(QTreeWidget* list);
void AddUserToList(QListWidget* list, const std::string& userLine);
void AddUserToList(QTreeWidget* list, const std::string& userLine);
std::string GetSelectedUsers(QTreeWidget* listView, bool includeMe);

// ---- Sending data files and change requests ----------------------------------

// The security level the settings file holds now ([network] security, "1"
// when it reads empty), read once and kept in glbSecurityLevel: the
// configuration program may have changed it, run by itself or from any
// program. Without a settings file the level stays as it was.
std::string SecurityLevelNow();
// True when Action or Reference is "PCUsage" or "Usage" (case-sensitive).
bool IsUsageRecord(const EventRecord& record);
// The record's line for the server at the user's security level
// (glbSecurityLevel): empty when the record is withheld, otherwise its 15
// fields with the ones the level does not share left empty, each followed by
// fieldSep, then suffix.
std::string FormatRecordForServer(const EventRecord& record, const std::string& fieldSep,
                                  const std::string& suffix);
// What a month file's bytes become on their way to the server: each record's
// line of FormatRecordForServer, a withheld record left out, each line ending
// with CR LF.
std::string DataFileCopyForServer(const std::string& bytes);
// Writes the filtered copy fileName + "_NET" beside the data file, at the
// level SecurityLevelNow reads, and hands it to the server, waiting for its
// receipt unless noWait. True when the copy was handed over (and, when
// waited for, confirmed). A data file that cannot be read sends nothing. A
// readable file that could not go now (server down or silent, the previous
// copy not yet taken, another hand-over under way) keeps or gains its change
// marker, so the once-a-second send takes it later.
bool SendDataFileToServer(const std::string& fileName, bool noWait);
// Hands one file to the network folder under its own name, then its ".OK".
// A file of that name the server has not taken yet (its ".OK" still there)
// is never overwritten: nothing is written and the result is false. The
// change request, which two machines of the user may hand over at once,
// also waits while a file stands at its name, and claims the name by an
// exclusive create. Hand-overs go one at a time: one asked for while
// another is under way (window events run while that one waits for its
// receipt) writes nothing and returns false. True when
// the file and its ".OK" were written and, unless noWait, the server's
// receipt "SERVER.FIN" came; deleteSource removes fileName once both were
// written.
bool SaveFileToMyNetworkDatapathForServer(const std::string& fileName, bool noWait,
                                          bool deleteSource);
// The once-a-second send: the next waiting message, the waiting bookings,
// the change requests, then the data file of one change marker (in dataFolder, the local diary
// folder). A marker goes only once the server confirmed its file. When the
// settings hold a stricter security level than the server's copies may be
// at (a record in dataFolder keeps that level across restarts), every month
// and the task file of dataFolder are marked changed first, so that they go
// again at the new level, one a call.
void UpdateServerWithChangedFiles(const std::string& dataFolder);

// ---- Incoming changes, bookings and messages ---------------------------------

// The poll for other users' changes, bookings and messages; sends the
// keep-alive after a poll that found no message file.
void CheckIncomingFiles();
// Readers of one incoming file of the network folder, by its bare name. Each
// takes the file under a hidden name of the program's own before reading it
// (its ".OK" removed first), so a second reader of the folder never deletes
// a file it did not read. Each validates what it reads and skips a bad group
// with a log line. A group the diary could not take now stays in the taken
// file for the next poll (after 3 polls it is appended to the file's ".bad"
// copy), and is read before the next delivery; the taken file goes once
// nothing stays in it. A file that cannot be read, is over its size limit,
// or holds nothing usable, is renamed to its name with ".bad" appended.
// A change of a meeting the diary does not hold waits for its booking: it
// stays for the next poll as one that failed (after 3 polls it goes to
// ".bad").
void EventChangedByOtherUser(const std::string& fileName);
// The poll reads the change file before the bookings, so that a meeting
// cancelled and booked anew ends booked. A meeting booked and then changed
// while the toolbar was down comes as both, in one poll or with the
// booking a poll later: its change finds no meeting before the booking is
// filed, so the poll reads the change file twice, around the bookings.
enum class ChangePass {
    Alone,           // one read: a change that finds no meeting waits for the
                     // next poll, as a failed poll
    BeforeBookings,  // such a change stays in the taken file, not counted
                     // as a failed poll, for the read after the bookings
    AfterBookings,   // of the taken file only the changes left by
                     // BeforeBookings (no new delivery is taken), which wait
                     // for the next poll, as a failed poll, when they still
                     // find no meeting
};
// True when BeforeBookings left changes for the read after the bookings.
// A change applied by the first read is not applied by the second, and
// each change counts at most one failed poll a poll.
bool EventChangedByOtherUser(const std::string& fileName, ChangePass pass);
void ReadAddedEvents(const std::string& fileName);
void ReadIncomingMessages(const std::string& fileName);

// ---- Search request and answer -----------------------------------------------

// Asks the server for the events of the users ("name, name, ") between two
// "yyyymmdd" dates holding the text; the answer's lines each followed by CR
// LF, or an empty text when there is none (an empty answer file is none).
std::string ClientDiaryRequest(const std::string& detail, const std::string& users,
                               const std::string& dateStart, const std::string& dateEnd);
// The answer in RESULTS.TXT says nothing of what was asked, and it may come
// after its request gave up waiting, so ClientDiaryRequest leaves a copy of
// each request it writes, written whole before the request itself, in this
// file beside it; the server leaves the file alone. A refresh of the
// diaries reuses an answer only for the users and days its request named.
inline constexpr const char* LastRequestName = "LASTREQUEST.TXT";
// That last request as its copy reads; the first line of each key counts.
struct NotedRequest {
    // The search text as written; nothing without its line.
    std::optional<std::string> detail;
    // Invalid where the line is missing or holds no real "yyyymmdd" date.
    QDate dateStart, dateEnd;
    // The users as written ("a, b, "); empty without its line.
    std::string users;
};
// Nothing when there is no copy to read.
std::optional<NotedRequest> LastRequest();
// A request as a copy of it reads (the lines of LastRequestName; other
// lines are passed over).
NotedRequest NotedRequestOf(std::string_view text);
// The text of a search request, as ClientDiaryRequest writes it and notes
// it: one value a line, line breaks in a value made blanks. A noted request
// gives its own text again (a missing date an empty value).
std::string SearchRequestText(const std::string& detail, const std::string& users,
                              const std::string& dateStart, const std::string& dateEnd);
std::string SearchRequestText(const NotedRequest& request);
// The search text of the last request; nothing when there is no copy to
// read or it has no search text.
std::optional<std::string> LastRequestDetail();
// Waits up to waitSeconds + 2 seconds for fileName + ".OK", then a little
// more for fileName, and returns its lines each followed by CR LF, with one
// CR LF more at the end; the empty text when either never came or the file
// is empty. folder is not used.
std::string WaitForServerData(const std::string& folder, const std::string& fileName,
                              std::int16_t waitSeconds);
// The user a result header line names: after its first "." up to the next
// blank.
std::string GetUserFromResultsHeader(const std::string& headerLine);

// How long the exchange waits for the server, in seconds: its receipt of a
// hand-over, a search (ClientDiaryRequest's waitSeconds; the marker is waited
// for two seconds more) and the answer file after its marker. Tests shorten
// them.
struct ExchangeWaits {
    std::int16_t receiptSeconds = 3;
    std::int16_t searchSeconds = 19;
    std::int16_t answerSeconds = 3;
    // How long a hand-over file stands unchanged without its ".OK" before a
    // hand-over waiting behind it says so in the log; another machine of the
    // user writes both within a moment.
    int unmarkedLogMs = 3000;
};
ExchangeWaits& exchangeWaits();

}  // namespace daybrook
