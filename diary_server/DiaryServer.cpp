// The server's run: its folders, the poll, presence and the user list.
#include "diary_server/DiaryServer.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "diary_server/ServerFiles.h"
#include "diary_server/ServerText.h"
#include "platform/Clock.h"
#include "platform/TextConv.h"

namespace daybrook {

using namespace server;

namespace {

const char* const PingLine = "Hi there server! please make a CHAT.TXT.OK if you are there";
const char* const PickLists[] = {"common_locations.txt", "common_references.txt"};

std::int64_t wallNowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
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

std::vector<std::string> DiaryServer::watchedFolders() const
{
    std::vector<std::string> folders{root_};
    for (const std::string& user : state_.users) folders.push_back(userFolder(user));
    return folders;
}

void DiaryServer::resetState()
{
    state_ = State();
}

void DiaryServer::log(const std::string& text) const
{
    // Names and lines from the users' folders go into log lines: none of them
    // may break a line or start one of its own.
    const std::string safe = escapeControls(text);
    if (log_) {
        log_(safe);
        return;
    }
    const std::string line = nowStamp() + " diary-server: " + safe + "\n";
    std::fputs(line.c_str(), stderr);
}

void DiaryServer::logOnce(const std::string& key, const std::string& text)
{
    if (state_.reported.insert(key).second) log(text);
}

void DiaryServer::note(const std::string& claimed, const std::string& text)
{
    if (state_.progress[claimed].noted.insert(text).second) log(text);
}

bool DiaryServer::start()
{
    std::error_code ec;
    if (!std::filesystem::is_directory(root_, ec)) {
        log("cannot serve " + root_ + ": no such folder");
        return false;
    }
    const std::string store = storeFolder();
    for (const char* sub : {"diaries", "outbox", "incoming"}) {
        if (!makeFolder(joinPath(store, sub))) {
            log("cannot make the store " + store);
            return false;
        }
    }
    // The shared pick lists are kept in the store; an administrator fills
    // them there and every user receives a copy.
    for (const char* name : PickLists) {
        const std::string master = joinPath(store, name);
        if (!anythingAt(master) && !writeFileAtomic(master, {})) log("cannot make " + master);
    }
    scanUsers();
    for (const std::string& user : state_.users) findTakenBookings(user);

    // Files claimed by an earlier run that it did not finish.
    const std::string incoming = joinPath(store, "incoming");
    for (const std::string& user : listEntries(incoming, EntryType::Folder)) {
        const std::string folder = joinPath(incoming, user);
        for (const std::string& name : listFolder(folder)) {
            const Kind kind = kindOf(name);
            if (kind == Kind::Unknown) continue;  // set aside, or not ours
            const std::string claimed = joinPath(folder, name);
            settle(user, name, claimed, work(user, name, claimed, kind, true));
        }
    }
    return true;
}

std::vector<std::string> DiaryServer::listEntries(const std::string& folder, EntryType type)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Hidden names are temporary files being written, ours or a client's,
        // and the store.
        if (name.empty() || name.front() == '.') continue;
        // The entry's own type, a link taken as a link: the listing gives it
        // on local disks, and where it does not this is a symlink_status.
        std::error_code tec;
        const bool link = it->is_symlink(tec);
        // A link, a pipe or a folder at the name of a file the server takes
        // would block that name for good: a client appending to it would
        // wait, write elsewhere or fail, and a request written whole could
        // never be renamed in. It goes aside as a bad file does; the rename
        // moves the entry itself, never what a link points at.
        if (type == EntryType::UsersFile && isRequestName(name)) {
            std::error_code rec;
            const bool regular = !link && it->is_regular_file(rec);
            if (!regular && !tec && !rec) {
                setAsideInUsersFolder(folder, name, link);
                continue;
            }
        }
        if (link) {
            // Taking it would read, move or write whatever it points at.
            logOnce("link:" + folder + "/" + name,
                    folder == root_ ? "folder \"" + name + "\" is not served: it is a link"
                                    : "\"" + joinPath(folder, name) + "\" is a link, not taken");
            continue;
        }
        const bool wanted =
            type == EntryType::Folder ? it->is_directory(tec) : it->is_regular_file(tec);
        if (!tec && wanted) names.push_back(name);
    }
    if (ec && ec != std::errc::no_such_file_or_directory)
        logOnce("list:" + folder, "cannot list " + folder + ": " + ec.message());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> DiaryServer::listFolder(const std::string& folder)
{
    return listEntries(folder, EntryType::File);
}

bool DiaryServer::isRequestName(const std::string& name)
{
    if (kindOf(name) != Kind::Unknown) return true;
    if (name.size() > 3 && endsWithNoCase(name, ".OK") &&
        kindOf(name.substr(0, name.size() - 3)) != Kind::Unknown)
        return true;
    // The presence files: a ping or a log-on line the client cannot append
    // would leave the user offline for good.
    for (const char* presence : {"CHAT.TXT", "ALIVE.TXT", "DEAD.TXT"})
        if (equalsNoCase(name, presence)) return true;
    return false;
}

void DiaryServer::setAsideInUsersFolder(const std::string& folder, const std::string& name,
                                        bool link)
{
    const std::string path = joinPath(folder, name);
    const std::string what = link ? "is a link" : "is not a plain file";
    const std::string aside = setFileAside(path);
    if (aside.empty()) {
        logOnce("aside:" + path, fileNameOf(folder) + ": " + name + " " + what +
                                     " and cannot be set aside: " + std::strerror(errno));
        return;
    }
    state_.reported.erase("aside:" + path);
    log(fileNameOf(folder) + ": " + name + " " + what + ", set aside as " + fileNameOf(aside));
}

const std::vector<std::string>& DiaryServer::namesOf(const std::string& user)
{
    auto it = state_.names.find(user);
    if (it == state_.names.end())
        it = state_.names.emplace(user, listEntries(userFolder(user), EntryType::UsersFile)).first;
    return it->second;
}

// A name the server wrote into the folder counts as there until the folder
// is looked at again.
void DiaryServer::noteWritten(const std::string& user, const std::string& name)
{
    const auto it = state_.names.find(user);
    if (it == state_.names.end() || !findName(it->second, name).empty()) return;
    std::vector<std::string>& names = it->second;
    names.insert(std::lower_bound(names.begin(), names.end(), name), name);
}

const FileFacts& DiaryServer::factsNow(const std::string& user, const std::string& name)
{
    auto& facts = state_.facts[user];
    auto it = facts.find(name);
    if (it == facts.end()) {
        const FileFacts f = walkRoot_ >= 0 ? factsAt(walkRoot_, user + "/" + name)
                                           : factsOf(joinPath(userFolder(user), name));
        it = facts.emplace(name, f).first;
    }
    return it->second;
}

// Forgets what was seen in the user's folder; its stamp is taken now, before
// the folder is listed again, so that a change from here on moves it.
void DiaryServer::forgetFolder(const std::string& user)
{
    state_.names.erase(user);
    state_.facts.erase(user);
    const auto stamp = folderStampAt(walkRoot_ >= 0 ? walkRoot_ : AT_FDCWD,
                                     walkRoot_ >= 0 ? user : userFolder(user));
    if (stamp)
        state_.stamps[user] = *stamp;
    else
        state_.stamps.erase(user);
}

void DiaryServer::scanUsers()
{
    // By their names without regard to case, each lowered once.
    std::vector<std::pair<std::string, std::string>> byFolded;
    for (std::string& name : listEntries(root_, EntryType::Folder)) {
        if (!isServedUserName(name)) {
            logOnce("name:" + name, "folder \"" + name +
                                        "\" is not served: its name holds a blank, a comma, a "
                                        "semicolon, a path separator or a control character");
            continue;
        }
        std::string folded = toLower(name);
        byFolded.emplace_back(std::move(folded), std::move(name));
    }
    std::sort(byFolded.begin(), byFolded.end());
    std::vector<std::string> users;
    users.reserve(byFolded.size());
    for (auto& [folded, name] : byFolded) users.push_back(std::move(name));
    if (users == state_.users) return;
    state_.served = {users.begin(), users.end()};
    state_.folded.clear();
    for (const std::string& user : users) state_.folded.emplace(toLower(user), user);
    state_.users = std::move(users);
}

std::string DiaryServer::resolveUser(const std::string& name) const
{
    if (state_.served.count(name) != 0) return name;
    const auto it = state_.folded.find(toLower(name));
    return it == state_.folded.end() ? std::string() : it->second;
}

bool DiaryServer::due(const std::string& key)
{
    if (faults.answerDelayMs <= 0) return true;
    const std::int64_t now = monotonic_.elapsed();
    const auto [it, inserted] = state_.firstSeen.emplace(key, now);
    if (now - it->second < faults.answerDelayMs) return false;
    state_.firstSeen.erase(it);
    return true;
}

void DiaryServer::poll()
{
    look(nullptr, true);
}

void DiaryServer::pollChangedFolders()
{
    const int rootFd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) {
        poll();
        return;
    }
    std::set<std::string> changed;
    for (const std::string& user : state_.users) {
        const auto stamp = folderStampAt(rootFd, user);
        const auto known = state_.stamps.find(user);
        if (!stamp || known == state_.stamps.end() || !(known->second == *stamp))
            changed.insert(user);
    }
    ::close(rootFd);
    look(&changed, true);
}

void DiaryServer::pollUsers(const std::set<std::string>& users, bool rescan)
{
    look(&users, rescan);
}

void DiaryServer::look(const std::set<std::string>* only, bool rescan)
{
    const std::unordered_set<std::string> servedBefore =
        only && rescan ? state_.served : std::unordered_set<std::string>();
    if (rescan) scanUsers();
    const std::string incoming = joinPath(storeFolder(), "incoming");
    const std::string outbox = joinPath(storeFolder(), "outbox");
    std::set<std::string> looked;
    struct WalkRoot {
        int& fd;
        ~WalkRoot()
        {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    } walkRoot{walkRoot_};
    if (!only) {
        looked = {state_.users.begin(), state_.users.end()};
        walkRoot_ = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (const std::string& user : state_.users) forgetFolder(user);
        state_.pending.clear();
        const auto claimed = listEntries(incoming, EntryType::Folder);
        state_.withClaimed = {claimed.begin(), claimed.end()};
        const auto queued = listEntries(outbox, EntryType::Folder);
        state_.withQueued = {queued.begin(), queued.end()};
    } else {
        for (const std::string& user : state_.users) {
            const bool newcomer = rescan && servedBefore.count(user) == 0;
            if (newcomer || only->count(user) != 0 || state_.pending.count(user) != 0)
                looked.insert(user);
        }
        for (const std::string& user : looked) {
            forgetFolder(user);
            state_.pending.erase(user);
            if (anythingAt(joinPath(incoming, user)))
                state_.withClaimed.insert(user);
            else
                state_.withClaimed.erase(user);
            if (anythingAt(joinPath(outbox, user))) state_.withQueued.insert(user);
        }
    }
    if (rescan) {
        // What was known of folders no longer served goes with them.
        std::erase_if(state_.names, [&](const auto& n) { return !state_.served.count(n.first); });
        std::erase_if(state_.facts, [&](const auto& f) { return !state_.served.count(f.first); });
        std::erase_if(state_.stamps, [&](const auto& f) { return !state_.served.count(f.first); });
        std::erase_if(state_.pending, [&](const auto& u) { return !state_.served.count(u); });
    }
    state_.queuedNow.clear();

    // In the served order, which is the order of the user list.
    const auto each = [&](const auto& work) {
        for (const std::string& user : state_.users)
            if (looked.count(user) != 0) work(user);
    };
    each([&](const std::string& user) {
        UserState& st = state_.perUser[user];
        noticeLogLines(user, "ALIVE.TXT", st.alive, "log-on");
        noticeLogLines(user, "DEAD.TXT", st.dead, "log-off");
    });
    // The statuses are settled before any answer goes out, so a client that
    // copies the user list right after its presence check sees itself.
    publishUserList();
    publishPickLists();
    each([&](const std::string& user) { serve(user); });
    for (const std::string& user : state_.users)
        if (looked.count(user) != 0 || state_.queuedNow.count(user) != 0) deliver(user);
}

void DiaryServer::noticeLogLines(const std::string& user, const char* file, LogOffset& offset,
                                 const char* what)
{
    const std::string found = findName(namesOf(user), file);
    if (found.empty()) {
        if (offset.known) offset.offset = 0;
        return;
    }
    const std::string path = joinPath(userFolder(user), found);
    const FileFacts& f = factsNow(user, found);
    if (!offset.known) {
        // Lines from before this run are history.
        offset = {true, static_cast<std::uint64_t>(f.size)};
        return;
    }
    if (static_cast<std::uint64_t>(f.size) == offset.offset) return;
    const CappedRead added = readFileFrom(path, offset.offset, PresenceFileCap);
    if (added.status == ReadStatus::TooBig) {
        log(user + ": " + found + " grew by more than " + std::to_string(PresenceFileCap) +
            " bytes at once, skipped");
        return;
    }
    if (!added.ok()) return;
    // An incomplete last line is read again once it is whole.
    const std::size_t lastEnd = added.bytes.rfind('\n');
    const std::size_t whole = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    offset.offset -= added.bytes.size() - whole;
    for (const std::string_view line : splitLines(std::string_view(added.bytes).substr(0, whole)))
        if (!trim(std::string(line)).empty()) log(user + " " + what + ": " + std::string(line));
}

std::string DiaryServer::statusOf(const std::string& user)
{
    const auto& names = namesOf(user);
    auto mtime = [&](const char* name) {
        const std::string found = findName(names, name);
        return found.empty() ? 0 : factsNow(user, found).mtimeMs;
    };
    const std::int64_t alive = mtime("ALIVE.TXT");
    const std::int64_t dead = mtime("DEAD.TXT");
    const std::int64_t seen =
        std::max({mtime("CHAT.TXT"), alive, state_.perUser[user].lastClaimMs});
    if (dead > 0 && dead >= seen) return "OFFLINE";
    if (seen > 0 && wallNowMs() - seen <= ActiveWindowMs) return "LOGGED ON";
    if (alive > dead) return "N/A";  // logged on, but silent for a while
    return "OFFLINE";
}

void DiaryServer::publishUserList()
{
    std::string list;
    for (const std::string& user : state_.users) list += user + "," + statusOf(user) + CRLF;
    if (list != state_.userList) {
        state_.userList = list;
        ++state_.userListGeneration;
    }
    // The list is made afresh from the folders on every poll: a copy lost
    // in a crash is written again, so it needs no sync of its own.
    for (const std::string& user : state_.users) {
        UserState& st = state_.perUser[user];
        if (st.sentUserList == state_.userListGeneration &&
            !findName(namesOf(user), "USERS.TXT").empty())
            continue;
        if (writeInFolder(joinPath(userFolder(user), "USERS.TXT"), list, Durability::Disposable)) {
            st.sentUserList = state_.userListGeneration;
            noteWritten(user, "USERS.TXT");
        }
    }
}

void DiaryServer::publishPickLists()
{
    for (const char* name : PickLists) {
        const CappedRead master = readFileCapped(joinPath(storeFolder(), name), RequestFileCap);
        if (!master.ok()) continue;
        for (const std::string& user : state_.users) {
            UserState& st = state_.perUser[user];
            auto sent = st.sentPickLists.find(name);
            if (sent != st.sentPickLists.end() && sent->second == master.bytes &&
                !findName(namesOf(user), name).empty())
                continue;
            // A copy lost in a crash is written again: a server started
            // afresh sends every user the lists once.
            if (writeInFolder(joinPath(userFolder(user), name), master.bytes,
                              Durability::Disposable)) {
                st.sentPickLists[name] = master.bytes;
                noteWritten(user, name);
            }
        }
    }
}

void DiaryServer::answerPresence(const std::string& user)
{
    const std::string chat = findName(namesOf(user), "CHAT.TXT");
    if (chat.empty()) return;
    UserState& st = state_.perUser[user];
    const std::string path = joinPath(userFolder(user), chat);
    const FileFacts f = factsNow(user, chat);
    if (!f.exists || f.stamp == st.answeredChat) return;
    const CappedRead read = readFileCapped(path, PresenceFileCap);
    if (read.status == ReadStatus::TooBig) {
        // The client starts a new one with its next check.
        const std::string aside = setFileAside(path);
        log(user + ": " + chat + " is over " + std::to_string(PresenceFileCap) + " bytes, " +
            (aside.empty() ? "and cannot be set aside" : "set aside as " + fileNameOf(aside)));
        st.answeredChat = f.stamp;
        return;
    }
    if (!read.ok()) {
        logOnce("read:" + path, user + ": cannot read " + chat);
        state_.pending.insert(user);
        return;
    }
    std::string last;
    for (const std::string_view line : splitLines(read.bytes)) {
        std::string text = trim(std::string(line));
        if (!text.empty()) last = std::move(text);
    }
    if (last != PingLine) {
        st.answeredChat = f.stamp;  // a keep-alive needs no answer
        return;
    }
    if (!due(user + "/CHAT.TXT/" + f.stamp)) {
        state_.pending.insert(user);
        return;
    }
    if (writeInFolder(joinPath(userFolder(user), "CHAT.TXT.OK"), "server is here\r\n")) {
        st.answeredChat = f.stamp;
        log(user + ": presence check answered");
    } else {
        state_.pending.insert(user);
    }
}

bool DiaryServer::writeInFolder(const std::string& path, const std::string& bytes,
                                Durability durability)
{
    if (writeFileAtomic(path, bytes, durability)) {
        state_.reported.erase("write:" + path);
        return true;
    }
    logOnce("write:" + path, "cannot write " + path);
    return false;
}

}  // namespace daybrook
