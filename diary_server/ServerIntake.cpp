// Files the users hand over: taken from their folders into the store,
// worked off, and kept, removed or set aside by what became of them.
#include <unistd.h>
#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <string_view>

#include "diary_server/DiaryServer.h"
#include "diary_server/ServerFiles.h"
#include "diary_server/ServerText.h"
#include "platform/Append.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/HandOverMarker.h"
#include "platform/TextConv.h"

namespace daybrook {

using namespace server;

namespace {

// An older client of this machine holds the lock of ADD.TXT for one append
// only; a poll that cannot have it by then tries again at the next one.
constexpr int BookingLockWaitMs = 2000;

// A booking file taken from a user's folder is kept there under a hidden
// name, ".ADD.TXT.<seq>" and, once some of it was passed on,
// ".ADD.TXT.<seq>.<bytes passed on>".
const std::string TakenPrefix = ".ADD.TXT.";

std::string takenName(const std::string& seq, std::uint64_t handled)
{
    return TakenPrefix + seq + (handled > 0 ? "." + std::to_string(handled) : std::string());
}

bool allDigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The parts of a taken name; false for any other name. seq is
// "<digits>-<digits>".
bool readTakenName(const std::string& name, std::string& seq, std::uint64_t& handled)
{
    if (!name.starts_with(TakenPrefix)) return false;
    const std::string rest = name.substr(TakenPrefix.size());
    const auto dot = rest.find('.');
    seq = rest.substr(0, dot);
    const auto dash = seq.find('-');
    if (dash == std::string::npos || !allDigits(std::string_view(seq).substr(0, dash)) ||
        !allDigits(std::string_view(seq).substr(dash + 1)))
        return false;
    handled = 0;
    if (dot == std::string::npos) return true;
    const std::string count = rest.substr(dot + 1);
    if (!allDigits(count) || count.size() > 15) return false;
    handled = std::stoull(count);
    return true;
}

// The length of the whole lines at the start of bytes: up to the last line end.
std::size_t wholeLinesLength(std::string_view bytes)
{
    const auto end = bytes.rfind('\n');
    return end == std::string_view::npos ? 0 : end + 1;
}

std::uint64_t capOf(bool diary)
{
    return diary ? MonthFileCap : RequestFileCap;
}

std::string whyNotRead(ReadStatus status)
{
    switch (status) {
        case ReadStatus::TooBig:
            return "it is over its size limit";
        case ReadStatus::NotRegular:
            return "it is not a plain file";
        default:
            return "it cannot be read";
    }
}

}  // namespace

bool DiaryServer::claimedByCreate(Kind kind)
{
    return kind == Kind::Booking || kind == Kind::Message || kind == Kind::ChangeRequest;
}

DiaryServer::Kind DiaryServer::kindOf(const std::string& name)
{
    if (equalsNoCase(name, "_CHANGE_REQUEST.TXT")) return Kind::ChangeRequest;
    if (name.size() > 4 && endsWithNoCase(name, "_NET")) return Kind::Diary;
    if (equalsNoCase(name, "message.txt")) return Kind::Message;
    if (equalsNoCase(name, "ADD.TXT")) return Kind::Booking;
    if (equalsNoCase(name, "REQUEST.TXT")) return Kind::Search;
    return Kind::Unknown;
}

void DiaryServer::serve(const std::string& user)
{
    // What an earlier poll could not finish goes first, in the order it came;
    // what was added to a booking file since it was taken comes with it.
    settleTakenBookings(user);
    retryClaimed(user);
    const std::vector<std::string> names = namesOf(user);
    answerPresence(user);

    // A change request comes just before the diary it belongs to, and a
    // search looks at the diaries as they stand after this poll's hand-overs.
    struct Taken {
        Kind kind;
        std::string okName;
        std::string name;
    };
    std::vector<Taken> taken;
    std::set<std::string> marked;
    for (const std::string& n : names) {
        if (!endsWithNoCase(n, ".OK")) continue;
        const std::string base = n.substr(0, n.size() - 3);
        const Kind kind = kindOf(base);
        if (kind == Kind::Unknown) continue;
        const std::string name = findName(names, base);
        // A marker that does not name the file standing there (one written
        // late by a machine that stalled before it, or one still being
        // written) does not mark it: the file waits for its own.
        if (claimedByCreate(kind) && !name.empty() && !marks(user, n, name)) continue;
        marked.insert(name);
        taken.push_back({kind, n, name});
    }
    // A request file that a crash left without its marker would keep the
    // name from every later one of the user: once it has stood unchanged
    // long enough it is taken as if it were marked.
    if (const auto seen = state_.unmarked.find(user); seen != state_.unmarked.end()) {
        std::erase_if(seen->second, [&](const auto& u) {
            return findName(names, u.first) != u.first || marked.count(u.first) > 0;
        });
        if (seen->second.empty()) state_.unmarked.erase(seen);
    }
    for (const std::string& n : names) {
        const Kind kind = kindOf(n);
        if (!claimedByCreate(kind) || marked.count(n) > 0) continue;
        // A marker that marks nothing goes with the file.
        const std::string ok = findName(names, n + ".OK");
        if (unmarkedLongEnough(user, n)) taken.push_back({kind, ok.empty() ? n + ".OK" : ok, n});
    }
    std::stable_sort(taken.begin(), taken.end(),
                     [](const Taken& a, const Taken& b) { return a.kind < b.kind; });
    for (const Taken& t : taken) {
        if (t.kind == Kind::Booking)
            takeBookings(user, t.okName);
        else
            takeClaimed(user, t.okName, t.name, t.kind);
    }
}

bool DiaryServer::marks(const std::string& user, const std::string& okName, const std::string& name)
{
    const std::string folder = userFolder(user);
    // A marker or a file that cannot be read marks as a marker always did:
    // the take then deals with the file as it is.
    const CappedRead marker = readFileCapped(joinPath(folder, okName), RequestFileCap);
    if (!marker.ok()) return true;
    switch (markerKind(marker.bytes)) {
        case MarkerKind::Older:
            return true;
        case MarkerKind::Unfinished:
            return false;
        case MarkerKind::Naming:
            break;
    }
    const CappedRead file = readFileCapped(joinPath(folder, name), RequestFileCap);
    if (!file.ok() || markerNames(marker.bytes, file.bytes)) return true;
    logOnce("stale:" + folder + "/" + okName + "@" + factsNow(user, name).stamp,
            user + ": " + okName + " names other bytes than the " + name +
                " standing there - it waits for its own marker");
    return false;
}

bool DiaryServer::unmarkedLongEnough(const std::string& user, const std::string& name)
{
    const FileFacts& f = factsNow(user, name);
    if (!f.exists) return false;
    const std::int64_t now = monotonic_.elapsed();
    Unmarked& seen = state_.unmarked[user][name];
    if (seen.stamp != f.stamp) seen = {f.stamp, now, false};
    const std::int64_t stood = now - seen.sinceMs;
    if (stood < unmarkedMs) {
        // Looked at again at the poll interval, changed or not.
        state_.pending.insert(user);
        return false;
    }
    // Said once: a take put off (one of its kind still waits in the store)
    // is tried again at the next poll. The entry goes with the file.
    if (!seen.said)
        log(user + ": " + name + " stood " + std::to_string(stood / 1000) +
            " s without its marker, taken as if marked");
    seen.said = true;
    return true;
}

void DiaryServer::retryClaimed(const std::string& user)
{
    if (state_.withClaimed.count(user) == 0) return;
    const std::string folder = joinPath(joinPath(storeFolder(), "incoming"), user);
    for (const std::string& name : listFolder(folder)) {
        const Kind kind = kindOf(name);
        if (kind == Kind::Unknown) continue;  // set aside, or not ours
        const std::string claimed = joinPath(folder, name);
        const bool recovering = state_.claimedThisRun.count(claimed) == 0;
        settle(user, name, claimed, work(user, name, claimed, kind, recovering));
    }
}

bool DiaryServer::waiting(const std::string& user, Kind kind)
{
    const std::string folder = joinPath(joinPath(storeFolder(), "incoming"), user);
    const auto names = listFolder(folder);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return kindOf(n) == kind; });
}

std::string DiaryServer::claim(const std::string& user, const std::string& name, Kind kind)
{
    const std::string from = joinPath(userFolder(user), name);
    const std::string folder = joinPath(joinPath(storeFolder(), "incoming"), user);
    if (!makeFolder(folder)) return {};
    // A newer hand-over of a month replaces one still waiting, whatever the
    // spelling of its name.
    if (kind == Kind::Diary) {
        for (const std::string& old : listFolder(folder))
            if (old != name && equalsNoCase(old, name)) removeFile(joinPath(folder, old));
    }
    const std::string to = joinPath(folder, name);
    // Clients write these files whole before their marker (under another
    // name and renamed in, or at the name they claimed by an exclusive
    // create), so nothing is written into a file once it is here. (Bookings,
    // which older clients append to, are taken by takeBookings.)
    if (renameFile(from, to)) {
        state_.claimedThisRun.insert(to);
        state_.progress.erase(to);
        return to;
    }
    if (errno != EXDEV) return {};
    // A user folder that is a mount of its own: copy, then remove.
    const CappedRead read = readFileCapped(from, capOf(kind == Kind::Diary));
    if (!read.ok()) {
        if (read.status == ReadStatus::TooBig || read.status == ReadStatus::NotRegular) {
            const std::string aside = setFileAside(from);
            log(user + ": " + name + " not taken: " + whyNotRead(read.status) +
                (aside.empty() ? "" : "; set aside as " + fileNameOf(aside)));
        }
        return {};
    }
    if (!writeFileAtomic(to, read.bytes) || !removeFile(from)) return {};
    state_.claimedThisRun.insert(to);
    state_.progress.erase(to);
    return to;
}

void DiaryServer::takeClaimed(const std::string& user, const std::string& okName,
                              const std::string& name, Kind kind)
{
    const std::string folder = userFolder(user);
    // One of its kind still waits in the store: this one waits in the
    // user's folder behind it, as the client queues behind a file not taken.
    if ((!name.empty() && kind != Kind::Diary && waiting(user, kind)) ||
        !due(user + "/" + okName)) {
        state_.pending.insert(user);
        return;
    }
    // Claim first, then clear the marker: a client waiting for the marker to
    // go knows its file was taken.
    const std::string claimed = name.empty() ? std::string() : claim(user, name, kind);
    if (!name.empty() && claimed.empty()) {
        logOnce("claim:" + folder + "/" + name,
                user + ": cannot take " + name + " (left in place)");
        state_.pending.insert(user);
        return;
    }
    removeFile(joinPath(folder, okName));
    state_.perUser[user].lastClaimMs = QDateTime::currentMSecsSinceEpoch();
    if (claimed.empty()) {
        log(user + ": " + okName + " without its file, cleared");
        return;
    }
    settle(user, name, claimed, work(user, name, claimed, kind, false));
}

void DiaryServer::takeBookings(const std::string& user, const std::string& okName)
{
    const std::string folder = userFolder(user);
    if (waiting(user, Kind::Booking) || !due(user + "/" + okName)) {
        state_.pending.insert(user);
        return;
    }
    // Older clients append bookings: clear the marker first, then take the
    // file. Lines appended in between come with a marker of their own, so
    // they are taken at the next poll instead of being stranded without one.
    // The marker goes under the lock an older client of this machine takes
    // for its appends: removed in the middle of one, the client could not
    // tell that its marker had been seen.
    const std::string marker = joinPath(folder, okName);
    {
        const FileLock appending(marker, BookingLockWaitMs);
        if (!appending.locked()) {
            state_.pending.insert(user);
            return;
        }
        removeFile(marker);
    }
    state_.perUser[user].lastClaimMs = QDateTime::currentMSecsSinceEpoch();
    const std::string name = findName(namesOf(user), "ADD.TXT");
    if (name.empty()) {
        log(user + ": " + okName + " without its file, cleared");
        return;
    }
    // Taken by a rename within the user's folder, and kept there until it
    // settles. An older client of this machine appends under the file's
    // lock, so holding it the file is taken between two appends. A lock of
    // this machine is not seen by a client on another, which may have opened
    // the file before the rename and still write into it: what it adds
    // comes in the file kept here, and is passed on from there.
    TakenBookings taken;
    taken.seq = std::to_string(QDateTime::currentMSecsSinceEpoch()) + "-" +
                std::to_string(++state_.takenCount);
    taken.path = joinPath(folder, takenName(taken.seq, 0));
    taken.sinceMs = monotonic_.elapsed();
    bool moved = false;
    {
        const FileLock appending(joinPath(folder, name), BookingLockWaitMs);
        moved = appending.locked() && renameFile(joinPath(folder, name), taken.path);
    }
    if (!moved) {
        // The marker goes back, so the bookings are tried again next poll.
        writeInFolder(marker, "done\r\n");
        logOnce("claim:" + folder + "/" + name,
                user + ": cannot take " + name + " (left in place)");
        state_.pending.insert(user);
        return;
    }
    state_.reported.erase("claim:" + folder + "/" + name);
    std::vector<TakenBookings>& all = state_.takenBookings[user];
    all.push_back(taken);
    state_.pending.insert(user);
    passOnTaken(user, all.back(), false);
    const std::string claimed =
        joinPath(joinPath(joinPath(storeFolder(), "incoming"), user), "ADD.TXT");
    if (anythingAt(claimed))
        settle(user, "ADD.TXT", claimed, work(user, "ADD.TXT", claimed, Kind::Booking, false));
}

// Passes on the lines of a taken booking file past those passed on before:
// they go to the store's copy of the user's bookings, which is worked off as
// a claimed file. Until the file settles, a last line not yet ended waits.
// True when nothing of the file is left to pass on.
bool DiaryServer::passOnTaken(const std::string& user, TakenBookings& taken, bool settled)
{
    const FileFacts f = factsOf(taken.path);
    if (!f.exists || static_cast<std::uint64_t>(f.size) <= taken.handled) return true;
    std::uint64_t offset = taken.handled;
    const CappedRead read = readFileFrom(taken.path, offset, RequestFileCap);
    if (read.status == ReadStatus::TooBig) {
        // Only a damaged or hostile file grows so much at once. What it held
        // before was passed on; the file is kept for a look, as it came.
        const std::string aside =
            setFileAside(taken.path, joinPath(folderOf(taken.path), "ADD.TXT"));
        const std::string grew = user + ": ADD.TXT taken grew by more than " +
                                 std::to_string(RequestFileCap) + " bytes at once, ";
        if (aside.empty()) {
            logOnce("aside:" + taken.path, grew + "and cannot be set aside");
            return false;
        }
        log(grew + "set aside as " + fileNameOf(aside));
        return true;
    }
    if (!read.ok()) {
        logOnce("read:" + taken.path, user + ": cannot read " + fileNameOf(taken.path));
        return false;
    }
    // A last line not ended is still being written; once the file has
    // settled it is a line a crash cut off, and no request.
    std::string bytes = read.bytes;
    bytes.resize(wholeLinesLength(bytes));
    if (!settled && bytes.empty()) return false;
    if (settled && bytes.size() < read.bytes.size())
        log(user + ": ADD.TXT taken ends in a line cut off (" +
            std::to_string(read.bytes.size() - bytes.size()) + " bytes), not passed on");
    const std::uint64_t handled = taken.handled + (settled ? read.bytes.size() : bytes.size());
    if (!bytes.empty()) {
        const std::string folder = joinPath(joinPath(storeFolder(), "incoming"), user);
        const std::string claimed = joinPath(folder, "ADD.TXT");
        if (!makeFolder(folder) || !appendToFile(claimed, bytes)) {
            logOnce("keep:" + taken.path,
                    user + ": cannot keep the bookings of " + fileNameOf(taken.path) + " yet");
            return false;
        }
        state_.reported.erase("keep:" + taken.path);
        state_.withClaimed.insert(user);
        state_.claimedThisRun.insert(claimed);
    }
    // The name says what was passed on, for a server started afresh.
    const std::string renamed = joinPath(folderOf(taken.path), takenName(taken.seq, handled));
    if (renameFile(taken.path, renamed)) taken.path = renamed;
    taken.handled = handled;
    return handled >= offset;
}

// The booking files taken from the user's folder: what was added to each
// since it was last looked at is passed on, and one that has not changed for
// settleMs goes.
void DiaryServer::settleTakenBookings(const std::string& user)
{
    const auto it = state_.takenBookings.find(user);
    if (it == state_.takenBookings.end()) return;
    const std::int64_t now = monotonic_.elapsed();
    std::vector<TakenBookings>& all = it->second;
    for (auto t = all.begin(); t != all.end();) {
        const FileFacts f = factsOf(t->path);
        if (!f.exists) {
            t = all.erase(t);
            continue;
        }
        if (f.stamp != t->stamp) {
            t->stamp = f.stamp;
            t->sinceMs = now;
        }
        const bool settled = now - t->sinceMs >= settleMs;
        if (passOnTaken(user, *t, settled) && settled && factsOf(t->path).stamp == t->stamp &&
            removeFile(t->path)) {
            t = all.erase(t);
            continue;
        }
        ++t;
    }
    if (all.empty())
        state_.takenBookings.erase(it);
    else
        state_.pending.insert(user);
}

// Booking files an earlier run took and had not yet seen settle.
void DiaryServer::findTakenBookings(const std::string& user)
{
    const auto entries = daybrook::listFolder(userFolder(user));
    if (!entries) return;
    for (const FolderEntry& e : *entries) {
        TakenBookings taken;
        if (e.link || e.kind != EntryKind::File || !readTakenName(e.name, taken.seq, taken.handled))
            continue;
        taken.path = joinPath(userFolder(user), e.name);
        taken.sinceMs = monotonic_.elapsed();
        state_.takenBookings[user].push_back(taken);
    }
}

DiaryServer::Outcome DiaryServer::work(const std::string& user, const std::string& name,
                                       const std::string& claimed, Kind kind, bool recovering)
{
    const CappedRead read = readFileCapped(claimed, capOf(kind == Kind::Diary));
    if (read.status == ReadStatus::Missing) return Outcome::Done;
    if (!read.ok()) {
        log(user + ": the " + name + " taken is not used: " + whyNotRead(read.status));
        return Outcome::Bad;
    }
    switch (kind) {
        case Kind::Diary: {
            const Outcome stored = storeDiary(user, name, read.bytes);
            // The receipt belongs to this hand-over; one claimed by an earlier
            // run would confirm a later, unrelated send.
            if (stored != Outcome::Done || recovering) return stored;
            return writeInFolder(joinPath(userFolder(user), "SERVER.FIN"),
                                 "saved by the server on " + nowStamp() + CRLF)
                       ? Outcome::Done
                       : Outcome::Retry;
        }
        case Kind::ChangeRequest:
            return passOnChanges(user, claimed, wholeLines(user, name, claimed, read.bytes));
        case Kind::Message:
            return passOnMessage(user, claimed, wholeLines(user, name, claimed, read.bytes));
        case Kind::Booking:
            return passOnBookings(user, claimed, wholeLines(user, name, claimed, read.bytes));
        case Kind::Search:
            if (!recovering) return answerSearch(user, read.bytes);
            log(user + ": search request of an earlier run dropped");
            return Outcome::Done;
        case Kind::Unknown:
            break;
    }
    return Outcome::Done;
}

// A request file is written whole before its marker; a last line not ended
// is one a crash cut off (in a file taken without its marker), not a request.
std::string DiaryServer::wholeLines(const std::string& user, const std::string& name,
                                    const std::string& claimed, const std::string& bytes)
{
    const std::size_t whole = wholeLinesLength(bytes);
    if (whole == bytes.size()) return bytes;
    note(claimed, user + ": " + name + " ends in a line cut off (" +
                      std::to_string(bytes.size() - whole) + " bytes), not taken");
    return bytes.substr(0, whole);
}

void DiaryServer::settle(const std::string& user, const std::string& name,
                         const std::string& claimed, Outcome outcome)
{
    const std::string retryKey = "retry:" + claimed;
    if (outcome == Outcome::Retry) {
        logOnce(retryKey, user + ": " + name + " kept for the next poll");
        state_.pending.insert(user);
        return;
    }
    state_.reported.erase(retryKey);
    state_.progress.erase(claimed);
    state_.claimedThisRun.erase(claimed);
    if (outcome == Outcome::Done) {
        // The last file of the user's claimed ones takes their folder along,
        // so that a poll has nothing to look at for them.
        if (removeFile(claimed) && ::rmdir(folderOf(claimed).c_str()) == 0)
            state_.withClaimed.erase(user);
        return;
    }
    const std::string aside = setFileAside(claimed);
    if (aside.empty())
        logOnce("aside:" + claimed, user + ": " + name + " cannot be set aside");
    else
        log(user + ": " + name + " set aside as " + aside);
}

DiaryServer::Outcome DiaryServer::storeDiary(const std::string& user, const std::string& name,
                                             const std::string& bytes)
{
    const std::string stored = name.substr(0, name.size() - 4);
    if (!isPlainName(stored)) {
        log(user + ": hand-over " + name + " has no usable name");
        return Outcome::Bad;
    }
    std::vector<std::string> kept;
    std::size_t skipped = 0;
    for (const std::string_view line : splitLines(bytes)) {
        if (trim(std::string(line)).empty()) continue;
        if (recordFields(line))
            kept.emplace_back(line);
        else
            ++skipped;
    }
    const std::string folder = joinPath(joinPath(storeFolder(), "diaries"), user);
    // File names match without regard to case, as the clients' did: a month
    // handed over as "D200001.DAT_NET" replaces the stored "D200001.dat"
    // rather than standing beside it and doubling every search hit.
    if (!makeFolder(folder) ||
        !writeFileAtomic(resolveFileNoCase(joinPath(folder, stored)), joinLines(kept))) {
        logOnce("store:" + folder + "/" + stored, user + ": cannot store " + stored);
        return Outcome::Retry;
    }
    state_.reported.erase("store:" + folder + "/" + stored);
    std::string text = user + ": stored " + stored + " (" + std::to_string(kept.size()) + " events";
    if (skipped > 0) text += ", " + std::to_string(skipped) + " malformed lines skipped";
    log(text + ")");
    return Outcome::Done;
}

}  // namespace daybrook
