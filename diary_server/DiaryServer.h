#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "diary_server/ServerFiles.h"
#include "platform/Files.h"

namespace daybrook {

// The diary server: serves a root folder holding one folder per user (the
// folder's name is the user's name). A full poll looks at every user's
// folder and answers what it finds: presence checks, hand-overs of diaries
// and change requests, messages, bookings, searches, the user list and the
// shared pick lists. A look at some users answers what is in their folders
// alone, with what that changes for the others (the user list, deliveries);
// what it knows of the other folders is what it saw when it last looked at
// them. The program looks at a folder when its watch says it changed, and
// polls in full at an interval (ServerWakeups).
//
// Everything it writes goes to a temporary name in the target's folder and
// is renamed into place, a ".OK" companion last. Files for a user that has
// not yet taken the previous one of that name wait in the server's own store
// (a hidden folder under the root), so nothing is appended to a file a client
// may be reading. Claimed files are kept in the store until they are worked
// off: one that cannot be worked off now (the store cannot be written) stays
// for the next poll, one that never can (unreadable, too big, not a file) is
// set aside as ".bad". A hand-over is confirmed only once its month is
// stored, and a message, booking or change request leaves the store only
// once every recipient's queue holds it.
class DiaryServer {
public:
    using LogSink = std::function<void(const std::string&)>;

    // The store under the root; never taken for a user.
    static constexpr const char* StoreName = ".diary-server";
    // A user seen within this time counts as logged on.
    static constexpr std::int64_t ActiveWindowMs = 150000;

    // Fault switches for tests: answerDelayMs holds back each answer
    // (presence, receipt, search) until that long after it was first seen.
    struct Faults {
        int answerDelayMs = 0;
    };

    explicit DiaryServer(std::string root, LogSink log = {});

    // Checks the root, makes the store and works off what a previous run had
    // claimed. False (with a log line) when the root cannot be served.
    bool start();
    // One look at every user's folder.
    void poll();
    // A look at every folder whose entries changed since it was last looked
    // at (a file added, removed or replaced), and at the users with work
    // left; the root is listed again. What a client writes into a file that
    // stays is not seen by it: where every change is watched, the watch
    // tells of those.
    void pollChangedFolders();
    // A look at the folders of the users named (names not served are passed
    // over) and of the users with work left from an earlier look
    // (pendingUsers). rescan: the root changed, so the served users are
    // listed again and a user new to the list is looked at too.
    void pollUsers(const std::set<std::string>& users, bool rescan);
    // The users whose last look left work that no change in their folder
    // will bring back: a file kept for the next poll, a file that could not
    // be taken or delivered, an answer held back. They want a look at the
    // poll interval even where every change is seen.
    const std::set<std::string>& pendingUsers() const { return state_.pending; }

    // The users served, as the last look at the root found them.
    const std::vector<std::string>& users() const { return state_.users; }
    const std::string& root() const { return root_; }
    std::string storeFolder() const;
    std::string userFolder(const std::string& user) const;
    // The folders whose changes are worth a poll: the root (a user added)
    // and each served user's folder, as the last poll found them.
    std::vector<std::string> watchedFolders() const;

    // Forgets everything this run has seen, sent and reported, as a server
    // started afresh would.
    void resetState();

    Faults faults;

    // How long a booking file taken from a user's folder must stay unchanged
    // before it goes: two polls at the default interval. A client of another
    // machine that opened ADD.TXT before it was taken may still write into
    // it, unseen by any lock of this one; what it adds meanwhile is passed on.
    int settleMs = 1000;

    // How long ADD.TXT, message.txt or _CHANGE_REQUEST.TXT must stand without
    // its ".OK" (or beside one that does not name its bytes) and unchanged
    // before it is taken as if marked. A client writes the file whole at
    // once, reads it back and writes its marker right after, so only a crash
    // or a long stall between those steps (the client's, or the server's own
    // between clearing a marker and taking the file), or a write that failed
    // part way, leaves one standing; left there it would keep the name from
    // every later hand-over of the user. A client that stalled so finds its
    // file gone when it reads it back, and hands it over again.
    int unmarkedMs = 60000;

private:
    enum class Kind { Diary, ChangeRequest, Message, Booking, Search, Unknown };
    // What became of a claimed file: worked off, kept for the next poll, or
    // of no use ever.
    enum class Outcome { Done, Retry, Bad };

    struct LogOffset {
        bool known = false;
        std::uint64_t offset = 0;
    };
    struct UserState {
        std::string answeredChat;  // stamp of the CHAT.TXT last answered
        std::int64_t lastClaimMs = 0;
        LogOffset alive;
        LogOffset dead;
        std::uint64_t sentUserList = 0;  // generation of the list in the folder
        std::map<std::string, std::string> sentPickLists;
    };
    // What a claimed file has done so far: the recipients whose queues hold
    // their part, and the problems already logged.
    struct Progress {
        std::set<std::string> held;
        std::set<std::string> noted;
    };
    // A booking file taken from a user's folder, kept there under a hidden
    // name (".ADD.TXT.<seq>", then ".ADD.TXT.<seq>.<handled>", so a server
    // started afresh knows what it passed on) until it settles.
    struct TakenBookings {
        std::string path;
        std::string seq;
        std::uint64_t handled = 0;  // bytes passed on
        std::string stamp;          // size and modification time last seen
        std::int64_t sinceMs = 0;   // unchanged since, on the monotonic clock
    };
    // A request file seen standing without its marker.
    struct Unmarked {
        std::string stamp;         // size and modification time last seen
        std::int64_t sinceMs = 0;  // unchanged since, on the monotonic clock
        bool said = false;         // its take was logged
    };
    // The hidden state of a run, in one object.
    struct State {
        std::vector<std::string> users;
        std::unordered_set<std::string> served;
        std::unordered_map<std::string, std::string> folded;  // lower case -> user
        std::unordered_map<std::string, UserState> perUser;
        // Each user's file names and the facts of the files looked at, as
        // they were when the server last looked at the user's folder; and
        // the users with folders of claimed or queued files in the store.
        std::unordered_map<std::string, std::vector<std::string>> names;
        std::unordered_map<std::string, std::unordered_map<std::string, server::FileFacts>> facts;
        // Each folder's stamp, taken just before it was last listed.
        std::unordered_map<std::string, server::FolderStamp> stamps;
        std::set<std::string> withClaimed;
        std::set<std::string> withQueued;
        std::set<std::string> pending;
        // Users handed something by this look, to be delivered in it.
        std::set<std::string> queuedNow;
        std::string userList;
        std::uint64_t userListGeneration = 0;
        std::map<std::string, std::int64_t> firstSeen;
        std::set<std::string> reported;
        std::set<std::string> claimedThisRun;
        std::map<std::string, Progress> progress;                         // by claimed path
        std::map<std::string, std::vector<TakenBookings>> takenBookings;  // by user
        std::map<std::string, std::map<std::string, Unmarked>> unmarked;  // by user, name
        std::uint64_t takenCount = 0;
        // Buffers of the searches, kept from one search to the next so that
        // an answer is built in memory already at hand.
        std::string readBuffer;
        std::string foundLines;
        std::string answer;
    };

    void log(const std::string& text) const;
    void logOnce(const std::string& key, const std::string& text);
    void note(const std::string& claimed, const std::string& text);
    // UsersFile: the files of a user's folder, where whatever stands at a
    // name the server takes and is not a plain file is set aside.
    enum class EntryType { File, Folder, UsersFile };
    std::vector<std::string> listEntries(const std::string& folder, EntryType type);
    static bool isRequestName(const std::string& name);
    void setAsideInUsersFolder(const std::string& folder, const std::string& name, bool link);
    void scanUsers();
    std::vector<std::string> listFolder(const std::string& folder);
    void look(const std::set<std::string>* only, bool rescan);
    void forgetFolder(const std::string& user);
    const std::vector<std::string>& namesOf(const std::string& user);
    void noteWritten(const std::string& user, const std::string& name);
    const server::FileFacts& factsNow(const std::string& user, const std::string& name);
    std::string resolveUser(const std::string& name) const;
    bool due(const std::string& key);

    void noticeLogLines(const std::string& user, const char* file, LogOffset& offset,
                        const char* what);
    std::string statusOf(const std::string& user);
    void publishUserList();
    void publishPickLists();

    void serve(const std::string& user);
    void answerPresence(const std::string& user);
    void retryClaimed(const std::string& user);
    bool waiting(const std::string& user, Kind kind);
    void takeClaimed(const std::string& user, const std::string& okName, const std::string& name,
                     Kind kind);
    void takeBookings(const std::string& user, const std::string& okName);
    bool unmarkedLongEnough(const std::string& user, const std::string& name);
    // Whether the ".OK" okName marks the file name beside it: an older
    // client's marks whatever stands; one naming bytes marks only a file
    // holding them.
    bool marks(const std::string& user, const std::string& okName, const std::string& name);
    std::string wholeLines(const std::string& user, const std::string& name,
                           const std::string& claimed, const std::string& bytes);
    void findTakenBookings(const std::string& user);
    bool passOnTaken(const std::string& user, TakenBookings& taken, bool settled);
    void settleTakenBookings(const std::string& user);
    std::string claim(const std::string& user, const std::string& name, Kind kind);
    Outcome work(const std::string& user, const std::string& name, const std::string& claimed,
                 Kind kind, bool recovering);
    void settle(const std::string& user, const std::string& name, const std::string& claimed,
                Outcome outcome);

    Outcome storeDiary(const std::string& user, const std::string& name, const std::string& bytes);
    Outcome passOnChanges(const std::string& user, const std::string& claimed,
                          const std::string& bytes);
    Outcome passOnMessage(const std::string& user, const std::string& claimed,
                          const std::string& bytes);
    Outcome passOnBookings(const std::string& user, const std::string& claimed,
                           const std::string& bytes);
    Outcome answerSearch(const std::string& user, const std::string& bytes);

    bool queue(const std::string& user, const std::string& claimed, const std::string& part,
               const std::string& fileName, const std::string& bytes);
    void deliver(const std::string& user);
    bool writeInFolder(const std::string& path, const std::string& bytes,
                       Durability durability = Durability::Synced);

    static Kind kindOf(const std::string& name);
    // The request files that two machines of one user may hand over into the
    // same name, each claiming the name by an exclusive create.
    static bool claimedByCreate(Kind kind);

    std::string root_;
    LogSink log_;
    QElapsedTimer monotonic_;
    // The root, open while a full poll runs: its folders are looked at
    // through it, with short paths.
    int walkRoot_ = -1;
    State state_;
};

// The program: "diary-server ROOT [POLL_MS]". Serves until SIGINT or SIGTERM;
// logs to standard error only.
int runDiaryServer(int argc, char** argv);

}  // namespace daybrook
