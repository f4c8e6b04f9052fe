#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace daybrook {

// The diary server: serves a root folder holding one folder per user (the
// folder's name is the user's name). Network shares give no reliable change
// notices, so each poll looks at every user's folder and answers what it
// finds: presence checks, hand-overs of diaries and change requests,
// messages, bookings, searches, the user list and the shared pick lists.
//
// Everything it writes goes to a temporary name in the target's folder and
// is renamed into place, a ".OK" companion last. Files for a user that has
// not yet taken the previous one of that name wait in the server's own store
// (a hidden folder under the root), so nothing is appended to a file a client
// may be reading. Claimed files are kept in the store until they are worked
// off, so a server stopped half way finishes them at its next start.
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

    std::string storeFolder() const;
    std::string userFolder(const std::string& user) const;

    Faults faults;

private:
    struct UserState {
        std::string answeredChat;  // stamp of the CHAT.TXT last answered
        std::int64_t lastClaimMs = 0;
        std::int64_t aliveOffset = -1;
        std::int64_t deadOffset = -1;
        std::string sentUserList;
        std::map<std::string, std::string> sentPickLists;
    };
    enum class Kind { Diary, ChangeRequest, Message, Booking, Search, Unknown };

    void log(const std::string& text) const;
    void logOnce(const std::string& key, const std::string& text);
    std::vector<std::string> scanUsers();
    std::vector<std::string> listFolder(const std::string& folder) const;
    std::string resolveUser(const std::string& name) const;
    bool due(const std::string& key);

    void noticeLogLines(const std::string& user, const std::string& file, std::int64_t& offset,
                        const char* what);
    std::string statusOf(const std::string& user);
    void publishUserList();
    void publishPickLists();

    void serve(const std::string& user);
    void answerPresence(const std::string& user, const std::vector<std::string>& names);
    void takeClaimed(const std::string& user, const std::string& okName, const std::string& name,
                     Kind kind);
    void takeBookings(const std::string& user, const std::vector<std::string>& names,
                      const std::string& okName);
    std::string claim(const std::string& user, const std::string& name);
    void work(const std::string& user, const std::string& name, const std::string& claimed,
              Kind kind, bool recovering);

    void storeDiary(const std::string& user, const std::string& name, const std::string& bytes);
    void passOnChanges(const std::string& user, const std::string& bytes);
    void passOnMessage(const std::string& user, const std::string& bytes);
    void passOnBookings(const std::string& user, const std::string& bytes);
    void answerSearch(const std::string& user, const std::string& bytes);

    void queue(const std::string& user, const std::string& fileName, const std::string& bytes);
    void deliver(const std::string& user);
    bool writeInFolder(const std::string& path, const std::string& bytes);

    static Kind kindOf(const std::string& name);

    std::string root_;
    LogSink log_;
    QElapsedTimer monotonic_;
    std::vector<std::string> users_;
    std::map<std::string, UserState> state_;
    std::map<std::string, std::int64_t> firstSeen_;
    std::set<std::string> reported_;
};

// The program: "diary-server ROOT [POLL_MS]". Serves until SIGINT or SIGTERM;
// logs to standard error only.
int runDiaryServer(int argc, char** argv);

}  // namespace daybrook
