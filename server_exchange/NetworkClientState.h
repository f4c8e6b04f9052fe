#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/TextConv.h"

namespace daybrook {

// Inside the network client: the hidden state its files share, and the small
// helpers they all use. Not for callers of the module; tests reach the state
// to start from a clean one.

struct ProgramFolderWatch;

// What the client keeps between calls, beside the named flags of its public
// header. One object, so a test can put it back as a fresh program has it.
struct NetworkClientState {
    // The once-a-second send and the incoming poll wait for the server while
    // window events run, so a timer tick could start either again in the
    // middle of the other; a search and a presence check hold them off the
    // same way.
    bool exchangeBusy = false;
    // Window events run between a message and its ".OK": a tick that came in
    // then would hand the same message over twice.
    bool sendingMessage = false;
    // A file is being handed to the server. The server answers every month
    // it stores with the one "SERVER.FIN", and a hand-over waits for it while
    // window events run: a second hand-over started then would delete that
    // receipt or take it as its own.
    bool handingOver = false;
    // The last trouble of the outbox's messages and bookings, each said once
    // until it changes.
    std::string lastMessageTrouble;
    std::string lastBookingTrouble;
    // Conditions that would otherwise be logged every second are logged once,
    // until they clear.
    std::set<std::string> reported;
    // Markers whose data file could not be read wait behind the others, taken
    // in turn.
    std::set<std::string> unreadableMarkers;
    std::size_t markerRetry = 0;
    // Polls on which an incoming group or booking could not be applied, by
    // the file and the group's text.
    std::map<std::string, int> failedPolls;
    // Groups applied on a poll whose rewrite of the file failed: they are not
    // applied a second time when the file is read again.
    std::set<std::string> appliedGroups;
    // Groups that a read of a taken file left for a retry later in the same
    // poll, by the taken file's path: their keys (the file and the group's
    // text), and how many groups of the file that read used.
    struct LaterGroups {
        std::multiset<std::string> keys;
        std::size_t used = 0;
    };
    std::map<std::string, LaterGroups> laterGroups;
    // Hand-over files seen standing without their marker, by path: what
    // was seen of the file (size and modification time) and since when.
    struct Unmarked {
        std::string stamp;
        std::int64_t sinceMs = 0;  // on the monotonic clock
    };
    std::map<std::string, Unmarked> unmarked;
    // The markers left by a program that died mid-send were put back.
    bool takenMarkersRecovered = false;
    // What tells the once-a-second send whether the program folder may have
    // changed since it last looked.
    std::shared_ptr<ProgramFolderWatch> programFolderWatch;
    // The loosest security level the server's copies of the diary files may
    // be at, as last read from or written to its record in the data folder
    // named beside it (empty until read); -1 while it holds no record.
    std::string copiesLevelFolder;
    int copiesLevel = -1;

    void reset() { *this = NetworkClientState{}; }
};
NetworkClientState& networkClientState();

namespace netclient {

// The line of the ".OK" beside a message or a request.
inline constexpr const char* MessageOkLine = "Finished writing request to server";

void letWindowEventsRun();
std::string stampNow();
std::string withTrailingSlash(std::string folder);
// A file of the network folder, joined to it by exactly one separator.
std::string networkFile(const std::string& name);
// Deletes a file; a file that is not there is no failure. False (and one
// log line) when it stays.
bool removeFile(const std::string& path);

bool reportOnce(const std::string& key);
void logOnce(const std::string& key, const std::string& text, std::int16_t level);
void forgetReported(const std::string& key);

// Calls f with the name of every entry of a folder. A folder that is not
// there has no entries; one that cannot be listed to its end stops the walk
// with one log line (said once until it can be listed again). False then.
bool forEachNameIn(const std::string& folder, const std::function<void(const std::string&)>& f);

// Puts back the change markers that a send of a program that ended before
// its send did had taken (merged with any marker written since). Done once
// per program, at the client's start or before its first send.
void recoverTakenMarkers();

// The hand-overs of a file that two machines of this user may hand over into
// the same name (ADD.TXT, message.txt, _CHANGE_REQUEST.TXT). Whether one must
// wait now: the name, in any spelling, or its ".OK" stands in the network
// folder (the server has not taken the last one). One that has stood
// without its marker for a while, unchanged, is said once in the log: it
// keeps the name until the server takes it as if it were marked.
bool handOverWaits(const std::string& name);
enum class HandOver {
    Done,
    Waits,         // something came to the name since the look
    FileFailed,    // the file could not be written; errno tells why
    NotWhole,      // read back, the name did not hold what was written
    MarkerFailed,  // nor its ".OK"
};
// Claims the name by an exclusive create, writes bytes there, reads them
// back from the name, and only when it holds them all writes its ".OK":
// the line naming those bytes (markerLineFor), then marker. A program that
// stalled after the create may find that the server took its file before
// it was whole, as one left without its marker: what was written then goes
// again. Only Done counts the bytes as handed over. Whatever a failed step
// leaves at the name stays there for the server to take once it has stood
// unmarked (nothing tells through a share that it is still this program's
// by the moment it would be removed), so what was to go may arrive twice.
HandOver handOverWhole(const std::string& name, const std::string& bytes,
                       const std::string& marker);

bool allDigits(const std::string& text);
// The files a change marker may name: a month file or the task file.
bool isDiaryDataFileName(const std::string& name);

// The local diary folder, read from the settings the first time.
std::string diaryFolder();
// The month file of a "yyyymmdd" date in the diary folder.
std::string monthFileOf(const std::string& dateText);

}  // namespace netclient

}  // namespace daybrook
