#include "diary_server/DiaryServer.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "diary_server/ServerText.h"
#include "platform/Clock.h"
#include "platform/Files.h"

namespace daybrook {

using namespace server;

namespace {

const char* const PingLine = "Hi there server! please make a CHAT.TXT.OK if you are there";
const char* const OutgoingKinds[] = {"_4CLIENT.CHANGE", "_4CLIENT.ADD", "_4CLIENT.MESSAGE"};
const char* const PickLists[] = {"common_locations.txt", "common_references.txt"};

std::int64_t wallNowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

std::string nowStamp()
{
    return clockNow().toString("yyyyMMdd hh:mm:ss").toStdString();
}

struct FileFacts {
    bool exists = false;
    std::int64_t size = 0;
    std::int64_t mtimeMs = 0;
    std::string stamp;  // size and modification time to the nanosecond
};

FileFacts factsOf(const std::string& path)
{
    FileFacts f;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return f;
    f.exists = true;
    f.size = st.st_size;
    f.mtimeMs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    f.stamp = std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
              std::to_string(st.st_mtim.tv_nsec);
    return f;
}

std::string findIn(const std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& n : names)
        if (n == name) return n;
    for (const std::string& n : names)
        if (sameName(n, name)) return n;
    return {};
}

bool endsWithNoCase(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           sameName(text.substr(text.size() - suffix.size()), suffix);
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& l : lines) bytes += l + CRLF;
    return bytes;
}

std::string joinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

}  // namespace

DiaryServer::DiaryServer(std::string root, LogSink log)
    : root_(std::move(root)), log_(std::move(log))
{
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
    monotonic_.start();
}

std::string DiaryServer::storeFolder() const
{
    return joinPath(root_, StoreName);
}

std::string DiaryServer::userFolder(const std::string& user) const
{
    return joinPath(root_, user);
}

void DiaryServer::log(const std::string& text) const
{
    if (log_) {
        log_(text);
        return;
    }
    const std::string line = nowStamp() + " diary-server: " + text + "\n";
    std::fputs(line.c_str(), stderr);
}

void DiaryServer::logOnce(const std::string& key, const std::string& text)
{
    if (reported_.insert(key).second) log(text);
}

bool DiaryServer::start()
{
    if (!folderExists(root_)) {
        log("cannot serve " + root_ + ": no such folder");
        return false;
    }
    const std::string store = storeFolder();
    for (const char* sub : {"diaries", "outbox", "incoming"}) {
        if (!QDir().mkpath(QString::fromStdString(joinPath(store, sub)))) {
            log("cannot make the store " + store);
            return false;
        }
    }
    // The shared pick lists are kept in the store; an administrator fills
    // them there and every user receives a copy.
    for (const char* name : PickLists) {
        const std::string master = joinPath(store, name);
        if (!fileExists(master) && !writeFileAtomic(master, {})) log("cannot make " + master);
    }
    users_ = scanUsers();

    // Files claimed by an earlier run that it did not finish.
    const std::string incoming = joinPath(store, "incoming");
    std::error_code ec;
    for (const auto& dir : std::filesystem::directory_iterator(incoming, ec)) {
        if (!dir.is_directory(ec)) continue;
        const std::string user = dir.path().filename().string();
        for (const std::string& name : listFolder(dir.path().string()))
            work(user, name, joinPath(dir.path().string(), name), kindOf(name), true);
    }
    return true;
}

std::vector<std::string> DiaryServer::listFolder(const std::string& folder) const
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Hidden names are temporary files being written, ours or a client's.
        if (name.empty() || name.front() == '.' || !entry.is_regular_file(ec)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> DiaryServer::scanUsers()
{
    std::vector<std::string> users;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root_, ec)) {
        if (!entry.is_directory(ec)) continue;
        const std::string name = entry.path().filename().string();
        if (name.front() == '.') continue;  // the store, and anything else hidden
        if (entry.is_symlink(ec)) {
            // Its files would be written wherever the link points.
            logOnce("link:" + name, "folder \"" + name + "\" is not served: it is a link");
            continue;
        }
        if (!isServedUserName(name)) {
            logOnce("name:" + name, "folder \"" + name +
                                        "\" is not served: its name holds a blank, a comma, a "
                                        "semicolon or a path separator");
            continue;
        }
        users.push_back(name);
    }
    std::sort(users.begin(), users.end(), [](const std::string& a, const std::string& b) {
        return lowerCase(a) < lowerCase(b);
    });
    return users;
}

std::string DiaryServer::resolveUser(const std::string& name) const
{
    return findIn(users_, name);
}

bool DiaryServer::due(const std::string& key)
{
    if (faults.answerDelayMs <= 0) return true;
    const std::int64_t now = monotonic_.elapsed();
    const auto [it, inserted] = firstSeen_.emplace(key, now);
    if (now - it->second < faults.answerDelayMs) return false;
    firstSeen_.erase(it);
    return true;
}

void DiaryServer::poll()
{
    users_ = scanUsers();
    for (const std::string& user : users_) {
        UserState& st = state_[user];
        const auto names = listFolder(userFolder(user));
        noticeLogLines(user, findIn(names, "ALIVE.TXT"), st.aliveOffset, "log-on");
        noticeLogLines(user, findIn(names, "DEAD.TXT"), st.deadOffset, "log-off");
    }
    // The statuses are settled before any answer goes out, so a client that
    // copies the user list right after its presence check sees itself.
    publishUserList();
    publishPickLists();
    for (const std::string& user : users_) serve(user);
    for (const std::string& user : users_) deliver(user);
}

void DiaryServer::noticeLogLines(const std::string& user, const std::string& file,
                                 std::int64_t& offset, const char* what)
{
    const std::string path = file.empty() ? std::string() : joinPath(userFolder(user), file);
    const FileFacts f = factsOf(path);
    if (offset < 0) {
        // Lines from before this run are history.
        offset = f.size;
        return;
    }
    if (!f.exists || f.size < offset) {
        offset = 0;
        if (!f.exists) return;
    }
    if (f.size == offset) return;
    const auto bytes = readFileBytes(path);
    if (!bytes) return;
    const std::size_t lastEnd = bytes->rfind('\n');
    if (lastEnd == std::string::npos || lastEnd + 1 <= static_cast<std::size_t>(offset))
        return;  // no complete new line yet
    for (const std::string& line :
         splitLines(std::string_view(*bytes).substr(offset, lastEnd + 1 - offset)))
        if (!trimBlanks(line).empty()) log(user + " " + what + ": " + line);
    offset = static_cast<std::int64_t>(lastEnd + 1);
}

std::string DiaryServer::statusOf(const std::string& user)
{
    const std::string folder = userFolder(user);
    const auto names = listFolder(folder);
    auto mtime = [&](const char* name) {
        const std::string found = findIn(names, name);
        return found.empty() ? 0 : factsOf(joinPath(folder, found)).mtimeMs;
    };
    const std::int64_t alive = mtime("ALIVE.TXT");
    const std::int64_t dead = mtime("DEAD.TXT");
    const std::int64_t seen = std::max({mtime("CHAT.TXT"), alive, state_[user].lastClaimMs});
    if (dead > 0 && dead >= seen) return "OFFLINE";
    if (seen > 0 && wallNowMs() - seen <= ActiveWindowMs) return "LOGGED ON";
    if (alive > dead) return "N/A";  // logged on, but silent for a while
    return "OFFLINE";
}

void DiaryServer::publishUserList()
{
    std::string list;
    for (const std::string& user : users_) list += user + "," + statusOf(user) + CRLF;
    for (const std::string& user : users_) {
        UserState& st = state_[user];
        const std::string path = joinPath(userFolder(user), "USERS.TXT");
        if (st.sentUserList == list && fileExists(path)) continue;
        if (writeInFolder(path, list)) st.sentUserList = list;
    }
}

void DiaryServer::publishPickLists()
{
    for (const char* name : PickLists) {
        const auto master = readFileBytes(joinPath(storeFolder(), name));
        if (!master) continue;
        for (const std::string& user : users_) {
            UserState& st = state_[user];
            const std::string path = joinPath(userFolder(user), name);
            auto sent = st.sentPickLists.find(name);
            if (sent != st.sentPickLists.end() && sent->second == *master && fileExists(path))
                continue;
            if (writeInFolder(path, *master)) st.sentPickLists[name] = *master;
        }
    }
}

DiaryServer::Kind DiaryServer::kindOf(const std::string& name)
{
    if (sameName(name, "_CHANGE_REQUEST.TXT")) return Kind::ChangeRequest;
    if (name.size() > 4 && endsWithNoCase(name, "_NET")) return Kind::Diary;
    if (sameName(name, "message.txt")) return Kind::Message;
    if (sameName(name, "ADD.TXT")) return Kind::Booking;
    if (sameName(name, "REQUEST.TXT")) return Kind::Search;
    return Kind::Unknown;
}

void DiaryServer::serve(const std::string& user)
{
    const auto names = listFolder(userFolder(user));
    answerPresence(user, names);

    // A change request comes just before the diary it belongs to, and a
    // search looks at the diaries as they stand after this poll's hand-overs.
    struct Taken {
        Kind kind;
        std::string okName;
        std::string name;
    };
    std::vector<Taken> taken;
    for (const std::string& n : names) {
        if (!endsWithNoCase(n, ".OK")) continue;
        const std::string base = n.substr(0, n.size() - 3);
        const Kind kind = kindOf(base);
        if (kind == Kind::Unknown) continue;
        const std::string found = findIn(names, base);
        taken.push_back({kind, n, found.empty() ? base : found});
    }
    std::stable_sort(taken.begin(), taken.end(),
                     [](const Taken& a, const Taken& b) { return a.kind < b.kind; });
    for (const Taken& t : taken) {
        if (t.kind == Kind::Booking)
            takeBookings(user, names, t.okName);
        else
            takeClaimed(user, t.okName, t.name, t.kind);
    }
}

void DiaryServer::answerPresence(const std::string& user, const std::vector<std::string>& names)
{
    const std::string chat = findIn(names, "CHAT.TXT");
    if (chat.empty()) return;
    UserState& st = state_[user];
    const std::string path = joinPath(userFolder(user), chat);
    const FileFacts f = factsOf(path);
    if (!f.exists || f.stamp == st.answeredChat) return;
    const auto bytes = readFileBytes(path);
    if (!bytes) return;
    std::string last;
    for (const std::string& line : splitLines(*bytes))
        if (!trimBlanks(line).empty()) last = trimBlanks(line);
    if (last != PingLine) {
        st.answeredChat = f.stamp;  // a keep-alive needs no answer
        return;
    }
    if (!due(user + "/CHAT.TXT/" + f.stamp)) return;
    if (writeInFolder(joinPath(userFolder(user), "CHAT.TXT.OK"), "server is here\r\n")) {
        st.answeredChat = f.stamp;
        log(user + ": presence check answered");
    }
}

std::string DiaryServer::claim(const std::string& user, const std::string& name)
{
    const std::string from = joinPath(userFolder(user), name);
    const std::string folder = joinPath(joinPath(storeFolder(), "incoming"), user);
    QDir().mkpath(QString::fromStdString(folder));
    const std::string to = joinPath(folder, name);
    if (::rename(from.c_str(), to.c_str()) == 0) return to;
    if (errno == EXDEV) {
        // A user folder that is a mount of its own: copy, then remove.
        const auto bytes = readFileBytes(from);
        if (bytes && writeFileAtomic(to, *bytes) && ::unlink(from.c_str()) == 0) return to;
    }
    return {};
}

void DiaryServer::takeClaimed(const std::string& user, const std::string& okName,
                              const std::string& name, Kind kind)
{
    const std::string folder = userFolder(user);
    if (!due(user + "/" + okName)) return;
    // Claim first, then clear the marker: a client waiting for the marker to
    // go knows its file was taken.
    const std::string from = joinPath(folder, name);
    const bool present = fileExists(from);
    const std::string claimed = present ? claim(user, name) : std::string();
    if (present && claimed.empty()) {
        logOnce("claim:" + from, user + ": cannot take " + name + " (left in place)");
        return;
    }
    ::unlink(joinPath(folder, okName).c_str());
    state_[user].lastClaimMs = wallNowMs();
    if (claimed.empty()) {
        log(user + ": " + okName + " without its file, cleared");
        return;
    }
    work(user, name, claimed, kind, false);
}

void DiaryServer::takeBookings(const std::string& user, const std::vector<std::string>& names,
                               const std::string& okName)
{
    const std::string folder = userFolder(user);
    if (!due(user + "/" + okName)) return;
    // Clients append bookings: clear the marker first, then claim the file.
    // Lines appended in between come with a marker of their own, so they are
    // taken at the next poll instead of being stranded without one.
    ::unlink(joinPath(folder, okName).c_str());
    state_[user].lastClaimMs = wallNowMs();
    const std::string found = findIn(names, "ADD.TXT");
    const std::string name = found.empty() ? "ADD.TXT" : found;
    const std::string from = joinPath(folder, name);
    if (!fileExists(from)) {
        log(user + ": " + okName + " without its file, cleared");
        return;
    }
    const std::string claimed = claim(user, name);
    if (claimed.empty()) {
        log(user + ": cannot take " + name);
        return;
    }
    work(user, name, claimed, Kind::Booking, false);
}

void DiaryServer::work(const std::string& user, const std::string& name, const std::string& claimed,
                       Kind kind, bool recovering)
{
    const auto bytes = readFileBytes(claimed);
    if (!bytes) {
        log(user + ": cannot read the " + name + " taken, skipped");
    } else {
        switch (kind) {
            case Kind::Diary:
                storeDiary(user, name, *bytes);
                // The receipt belongs to this hand-over; one claimed by an earlier
                // run would confirm a later, unrelated send.
                if (!recovering)
                    writeInFolder(joinPath(userFolder(user), "SERVER.FIN"),
                                  "saved by the server on " + nowStamp() + CRLF);
                break;
            case Kind::ChangeRequest:
                passOnChanges(user, *bytes);
                break;
            case Kind::Message:
                passOnMessage(user, *bytes);
                break;
            case Kind::Booking:
                passOnBookings(user, *bytes);
                break;
            case Kind::Search:
                if (recovering)
                    log(user + ": search request of an earlier run dropped");
                else
                    answerSearch(user, *bytes);
                break;
            case Kind::Unknown:
                log(user + ": unknown file " + name + " in the store, dropped");
                break;
        }
    }
    ::unlink(claimed.c_str());
}

void DiaryServer::storeDiary(const std::string& user, const std::string& name,
                             const std::string& bytes)
{
    const std::string stored = name.substr(0, name.size() - 4);
    if (!isPlainFileName(stored)) {
        log(user + ": hand-over " + name + " has no usable name, skipped");
        return;
    }
    std::vector<std::string> kept;
    std::size_t skipped = 0;
    for (const std::string& line : splitLines(bytes)) {
        if (trimBlanks(line).empty()) continue;
        if (recordFields(line))
            kept.push_back(line);
        else
            ++skipped;
    }
    const std::string folder = joinPath(joinPath(storeFolder(), "diaries"), user);
    QDir().mkpath(QString::fromStdString(folder));
    // File names match without regard to case, as the clients' did: a month
    // handed over as "D200001.DAT_NET" replaces the stored "D200001.dat"
    // rather than standing beside it and doubling every search hit.
    if (!writeFileAtomic(resolveFileNoCase(joinPath(folder, stored)), joinLines(kept))) {
        log(user + ": cannot store " + stored);
        return;
    }
    std::string text = user + ": stored " + stored + " (" + std::to_string(kept.size()) + " events";
    if (skipped > 0) text += ", " + std::to_string(skipped) + " malformed lines skipped";
    log(text + ")");
}

void DiaryServer::passOnChanges(const std::string& user, const std::string& bytes)
{
    const ChangeRequests requests = parseChangeRequests(splitLines(bytes));
    for (const std::string& reject : requests.rejects)
        log(user + ": change request: " + reject + ", skipped");
    for (const ChangeGroup& group : requests.groups) {
        std::vector<std::string> people = meetingPeople(group.oldFields);
        for (const std::string& p : meetingPeople(group.newFields))
            if (std::none_of(people.begin(), people.end(),
                             [&](const std::string& q) { return sameName(p, q); }))
                people.push_back(p);
        const bool concerned = std::any_of(people.begin(), people.end(),
                                           [&](const auto& p) { return sameName(p, user); });
        if (!concerned) {
            log(user +
                ": change request for a meeting they neither organise nor attend, "
                "skipped");
            continue;
        }
        std::vector<std::string> sentTo;
        for (const std::string& p : people) {
            if (sameName(p, user)) continue;
            const std::string to = resolveUser(p);
            if (to.empty()) {
                log(user + ": change request for unknown user " + p + ", skipped");
                continue;
            }
            queue(to, "_4CLIENT.CHANGE", changeGroupFor(group, user));
            sentTo.push_back(to);
        }
        log(user + ": change request passed on to " +
            (sentTo.empty() ? std::string("nobody") : joinNames(sentTo)));
    }
}

void DiaryServer::passOnMessage(const std::string& user, const std::string& bytes)
{
    std::vector<std::string> lines = splitLines(bytes);
    while (!lines.empty() && trimBlanks(lines.back()).empty()) lines.pop_back();
    if (lines.size() < 3) {
        log(user + ": message without recipients, time or text, skipped");
        return;
    }
    std::string stamp = trimBlanks(lines[1]);
    if (stamp.empty()) stamp = nowStamp();
    // A text broken over lines still arrives as one line of its group.
    std::string text = lines[2];
    for (std::size_t i = 3; i < lines.size(); ++i) text += " " + lines[i];
    const std::vector<std::string> recipients = splitNames(lines[0]);
    if (recipients.empty()) {
        log(user + ": message without recipients, skipped");
        return;
    }
    std::vector<std::string> sentTo;
    for (const std::string& r : recipients) {
        const std::string to = resolveUser(r);
        if (to.empty()) {
            log(user + ": message for unknown user " + r + ", skipped");
            continue;
        }
        queue(to, "_4CLIENT.MESSAGE", stamp + CRLF + user + CRLF + text + CRLF);
        sentTo.push_back(to);
    }
    if (!sentTo.empty()) log(user + ": message passed on to " + joinNames(sentTo));
}

void DiaryServer::passOnBookings(const std::string& user, const std::string& bytes)
{
    std::size_t lineNo = 0;
    for (const std::string& line : splitLines(bytes)) {
        ++lineNo;
        if (trimBlanks(line).empty()) continue;
        const std::string where = user + ": booking line " + std::to_string(lineNo);
        const auto sep = line.find(FieldSep);
        auto fields = sep == std::string::npos ? std::nullopt : recordFields(line.substr(sep + 1));
        if (!fields) {
            log(where + " is malformed, skipped");
            continue;
        }
        const std::string attendee = trimBlanks(line.substr(0, sep));
        const std::string to = resolveUser(attendee);
        if (to.empty()) {
            log(where + " names unknown user " + attendee + ", skipped");
            continue;
        }
        // The organiser is the user whose folder the booking came from.
        (*fields)[FieldContactID] = user;
        queue(to, "_4CLIENT.ADD", joinRecord(*fields) + CRLF);
        log(user + ": booking passed on to " + to);
    }
}

void DiaryServer::answerSearch(const std::string& user, const std::string& bytes)
{
    std::string results;
    const auto request = parseSearchRequest(splitLines(bytes));
    if (!request) {
        // An empty answer at once rather than a client left waiting.
        log(user + ": search request without [search], answered empty");
    } else {
        for (const std::string& name : request->users) {
            const std::string who = resolveUser(name);
            if (who.empty()) {
                log(user + ": search names unknown user " + name + ", skipped");
                continue;
            }
            const std::string folder = joinPath(joinPath(storeFolder(), "diaries"), who);
            std::vector<std::string> found;
            for (const std::string& file : listFolder(folder)) {
                const auto stored = readFileBytes(joinPath(folder, file));
                if (!stored) continue;
                for (const std::string& line : splitLines(*stored)) {
                    const auto fields = recordFields(line);
                    if (fields && recordMatches(*fields, *request)) found.push_back(line);
                }
            }
            results += resultsHeader(who, found.size()) + CRLF + joinLines(found);
        }
    }
    const std::string folder = userFolder(user);
    if (writeInFolder(joinPath(folder, "RESULTS.TXT"), results) &&
        writeInFolder(joinPath(folder, "RESULTS.TXT.OK"), "done\r\n"))
        log(user + ": search answered");
}

void DiaryServer::queue(const std::string& user, const std::string& fileName,
                        const std::string& bytes)
{
    const std::string folder = joinPath(joinPath(storeFolder(), "outbox"), user);
    QDir().mkpath(QString::fromStdString(folder));
    if (!appendToFile(joinPath(folder, fileName), bytes))
        log("cannot queue " + fileName + " for " + user + ": lost");
}

void DiaryServer::deliver(const std::string& user)
{
    const std::string outbox = joinPath(joinPath(storeFolder(), "outbox"), user);
    const std::string folder = userFolder(user);
    for (const char* kind : OutgoingKinds) {
        const std::string waiting = joinPath(outbox, kind);
        if (!fileExists(waiting)) continue;
        // The client has not taken the last one yet: the new lines wait.
        if (findFileNoCase(folder, kind)) continue;
        const auto bytes = readFileBytes(waiting);
        if (!bytes) continue;
        const std::string target = joinPath(folder, kind);
        if (!bytes->empty()) {
            if (!writeInFolder(target, *bytes)) continue;
            // Replaces a marker left behind without its file.
            writeInFolder(target + ".OK", "done\r\n");
            log(user + ": " + kind + " delivered");
        }
        ::unlink(waiting.c_str());
    }
}

bool DiaryServer::writeInFolder(const std::string& path, const std::string& bytes)
{
    if (writeFileAtomic(path, bytes)) return true;
    log("cannot write " + path);
    return false;
}

// ---- The program -------------------------------------------------------------

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void onStopSignal(int)
{
    stopRequested = 1;
}

constexpr int DefaultPollMs = 500;

int usage()
{
    std::fputs(
        "usage: diary-server ROOT [POLL_MS]\n"
        "  ROOT     the folder holding one folder per user\n"
        "  POLL_MS  milliseconds between two looks at the folders (10-60000, default "
        "500)\n",
        stderr);
    return 2;
}

std::optional<int> readMs(const char* text)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 10 || value > 60000)
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

int runDiaryServer(int argc, char** argv)
{
    if (argc < 2 || argc > 3) return usage();
    int pollMs = DefaultPollMs;
    if (argc == 3) {
        const auto ms = readMs(argv[2]);
        if (!ms) return usage();
        pollMs = *ms;
    }

    DiaryServer server(argv[1]);
    // End-to-end tests of the clients' time-outs need a server that answers
    // late; the switch exists for them only.
    if (const char* delay = std::getenv("DAYBROOK_TEST_ANSWER_DELAY_MS")) {
        char* end = nullptr;
        const long ms = std::strtol(delay, &end, 10);
        if (end == delay || *end != '\0' || ms < 0 || ms > 600000) {
            std::fputs("diary-server: DAYBROOK_TEST_ANSWER_DELAY_MS must be 0-600000\n", stderr);
            return 2;
        }
        server.faults.answerDelayMs = static_cast<int>(ms);
        std::fprintf(stderr, "%s diary-server: every answer held back %ld ms (test switch)\n",
                     nowStamp().c_str(), ms);
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    if (!server.start()) return 1;
    std::fprintf(stderr, "%s diary-server: serving %s, a look every %d ms\n", nowStamp().c_str(),
                 argv[1], pollMs);
    using Clock = std::chrono::steady_clock;
    while (!stopRequested) {
        const auto next = Clock::now() + std::chrono::milliseconds(pollMs);
        server.poll();
        // Sleep in short steps so that a stop is seen promptly.
        while (!stopRequested && Clock::now() < next)
            std::this_thread::sleep_for(
                std::min<Clock::duration>(std::chrono::milliseconds(50), next - Clock::now()));
    }
    std::fprintf(stderr, "%s diary-server: stopped\n", nowStamp().c_str());
    return 0;
}

}  // namespace daybrook
