// The server's run: its folders, the poll, presence and the user list.
#include "diary_server/DiaryServer.h"

#include <QDateTime>
#include <algorithm>
#include <cstdio>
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
        if (it->is_symlink(tec)) {
            // Taking it would read, move or write whatever it points at.
            logOnce("link:" + folder + "/" + name,
                    folder == root_ ? "folder \"" + name + "\" is not served: it is a link"
                                    : "\"" + joinPath(folder, name) + "\" is a link, not taken");
            continue;
        }
        const bool wanted =
            type == EntryType::File ? it->is_regular_file(tec) : it->is_directory(tec);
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

const std::vector<std::string>& DiaryServer::namesOf(const std::string& user)
{
    auto it = state_.names.find(user);
    if (it == state_.names.end())
        it = state_.names.emplace(user, listFolder(userFolder(user))).first;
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

const FileFacts& DiaryServer::factsNow(const std::string& user, const std::string& path)
{
    auto& facts = state_.facts[user];
    auto it = facts.find(path);
    if (it == facts.end()) it = facts.emplace(path, factsOf(path)).first;
    return it->second;
}

void DiaryServer::forgetFolder(const std::string& user)
{
    state_.names.erase(user);
    state_.facts.erase(user);
}

void DiaryServer::scanUsers()
{
    std::vector<std::string> users;
    for (std::string& name : listEntries(root_, EntryType::Folder)) {
        if (!isServedUserName(name)) {
            logOnce("name:" + name, "folder \"" + name +
                                        "\" is not served: its name holds a blank, a comma, a "
                                        "semicolon, a path separator or a control character");
            continue;
        }
        users.push_back(std::move(name));
    }
    std::sort(users.begin(), users.end(),
              [](const std::string& a, const std::string& b) { return toLower(a) < toLower(b); });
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
    if (!only) {
        looked = {state_.users.begin(), state_.users.end()};
        state_.names.clear();
        state_.facts.clear();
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
    const FileFacts& f = factsNow(user, path);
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
    const std::string folder = userFolder(user);
    const auto& names = namesOf(user);
    auto mtime = [&](const char* name) {
        const std::string found = findName(names, name);
        return found.empty() ? 0 : factsNow(user, joinPath(folder, found)).mtimeMs;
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
            const std::string path = joinPath(userFolder(user), name);
            auto sent = st.sentPickLists.find(name);
            if (sent != st.sentPickLists.end() && sent->second == master.bytes &&
                !findName(namesOf(user), name).empty())
                continue;
            // A copy lost in a crash is written again: a server started
            // afresh sends every user the lists once.
            if (writeInFolder(path, master.bytes, Durability::Disposable)) {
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
    const FileFacts f = factsNow(user, path);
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
