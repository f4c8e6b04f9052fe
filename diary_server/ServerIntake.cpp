// Files the users hand over: taken from their folders into the store,
// worked off, and kept, removed or set aside by what became of them.
#include <unistd.h>
#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <optional>

#include "diary_server/DiaryServer.h"
#include "diary_server/ServerFiles.h"
#include "diary_server/ServerText.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook {

using namespace server;

namespace {

// A client holds the lock of ADD.TXT for one append only; a poll that
// cannot have it by then tries again at the next one.
constexpr int BookingLockWaitMs = 2000;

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
    // What an earlier poll could not finish goes first, in the order it came.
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
    for (const std::string& n : names) {
        if (!endsWithNoCase(n, ".OK")) continue;
        const std::string base = n.substr(0, n.size() - 3);
        const Kind kind = kindOf(base);
        if (kind == Kind::Unknown) continue;
        taken.push_back({kind, n, findName(names, base)});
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
    // Clients append their bookings under the file's lock: holding it, the
    // file is taken between two appends, never during one, so no line lands
    // in a copy already read. A client that waits for it meanwhile starts a
    // new ADD.TXT.
    std::optional<FileLock> appending;
    if (kind == Kind::Booking) {
        appending.emplace(from, BookingLockWaitMs);
        if (!appending->locked()) return {};
    }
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
    // Clients append bookings: clear the marker first, then claim the file.
    // Lines appended in between come with a marker of their own, so they are
    // taken at the next poll instead of being stranded without one. The
    // marker goes under the lock its appends take: removed in the middle of
    // one, the client could not tell that its marker had been seen.
    {
        const std::string marker = joinPath(folder, okName);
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
    const std::string claimed = claim(user, name, Kind::Booking);
    if (claimed.empty()) {
        // The marker goes back, so the bookings are tried again next poll.
        writeInFolder(joinPath(folder, okName), "done\r\n");
        logOnce("claim:" + folder + "/" + name,
                user + ": cannot take " + name + " (left in place)");
        state_.pending.insert(user);
        return;
    }
    settle(user, name, claimed, work(user, name, claimed, Kind::Booking, false));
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
            return passOnChanges(user, claimed, read.bytes);
        case Kind::Message:
            return passOnMessage(user, claimed, read.bytes);
        case Kind::Booking:
            return passOnBookings(user, claimed, read.bytes);
        case Kind::Search:
            if (!recovering) return answerSearch(user, read.bytes);
            log(user + ": search request of an earlier run dropped");
            return Outcome::Done;
        case Kind::Unknown:
            break;
    }
    return Outcome::Done;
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
