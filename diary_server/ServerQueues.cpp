// What one user sends to others: change requests, messages and bookings,
// queued in the store for each recipient and delivered once the recipient
// has taken the previous file of its kind.
#include <unistd.h>
#include <QDateTime>
#include <algorithm>

#include "diary_server/DiaryServer.h"
#include "diary_server/ServerFiles.h"
#include "diary_server/ServerText.h"
#include "platform/Append.h"
#include "platform/Clock.h"
#include "platform/TextConv.h"

namespace daybrook {

using namespace server;

namespace {

// The three queue files a recipient can receive. deliver walks them in this order and handles each
// one on its own, so a change file that is waiting does not hold back a message file.
const char* const OutgoingKinds[] = {"_4CLIENT.CHANGE", "_4CLIENT.ADD", "_4CLIENT.MESSAGE"};

// Compares names without regard to case. It keeps the merged list of meeting people free of
// duplicates and checks that the requester is one of them.
bool holdsName(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return equalsNoCase(n, name); });
}

}  // namespace

// Each well-formed group goes to everyone in its old or new record except the requester. A refused
// or malformed group is only noted. A failed queue makes the whole file Retry, and queue's record
// of finished parts keeps a retry from appending a group twice.
DiaryServer::Outcome DiaryServer::passOnChanges(const std::string& user, const std::string& claimed,
                                                const std::string& bytes)
{
    const ChangeRequests requests = parseChangeRequests(splitLines(bytes));
    for (const std::string& reject : requests.rejects)
        note(claimed, user + ": change request: " + reject + ", skipped");
    bool complete = true;
    std::vector<std::string> unknown;
    for (std::size_t g = 0; g < requests.groups.size(); ++g) {
        const ChangeGroup& group = requests.groups[g];
        // The old and new people are merged: old A, B and new B, C give A, B, C. The limit is then
        // checked against this merged list.
        std::vector<std::string> people = meetingPeople(group.oldFields);
        for (const std::string& p : meetingPeople(group.newFields))
            if (!holdsName(people, p)) people.push_back(p);
        if (people.size() > MaxNamedUsers) {
            note(claimed, user + ": change request for a meeting of " +
                              std::to_string(people.size()) + " people refused (at most " +
                              std::to_string(MaxNamedUsers) + ")");
            continue;
        }
        // The requester must be the organiser or an attendee in either the old or the new record.
        if (!holdsName(people, user)) {
            note(claimed, user +
                              ": change request for a meeting they neither organise nor attend, "
                              "skipped");
            continue;
        }
        std::vector<std::string> sentTo;
        bool groupComplete = true;
        for (const std::string& p : people) {
            if (equalsNoCase(p, user)) continue;
            const std::string to = resolveUser(p);
            if (to.empty()) {
                unknown.push_back(p);
                continue;
            }
            // The part name joins the group's index with the resolved recipient. Retrying the same
            // file rebuilds the same names, so queue skips what was already appended.
            if (queue(to, claimed, "change " + std::to_string(g) + " to " + to, "_4CLIENT.CHANGE",
                      changeGroupFor(group, user)))
                sentTo.push_back(to);
            else
                groupComplete = false;
        }
        // The success note is written only when every recipient of this group was queued. A
        // partial group leaves no note and makes the file Retry.
        if (groupComplete)
            note(claimed, user + ": change request passed on to " +
                              (sentTo.empty() ? std::string("nobody") : joinNames(sentTo)));
        complete = complete && groupComplete;
    }
    // Unknown names from all groups go into one note. A name unknown in two groups is listed
    // twice.
    if (!unknown.empty()) note(claimed, unknownUsersNote(user + ": change request", unknown));
    return complete ? Outcome::Done : Outcome::Retry;
}

// The message file holds recipients on the first line, a time stamp on the second, and the text on
// the rest. A file with another shape is Bad and is not retried.
DiaryServer::Outcome DiaryServer::passOnMessage(const std::string& user, const std::string& claimed,
                                                const std::string& bytes)
{
    std::vector<std::string_view> lines = splitLines(bytes);
    while (!lines.empty() && trim(std::string(lines.back())).empty()) lines.pop_back();
    if (lines.size() < 3) {
        log(user + ": message without recipients, time or text");
        return Outcome::Bad;
    }
    std::string stamp = trim(std::string(lines[1]));
    if (stamp.empty()) stamp = nowStamp();
    // A text broken over lines still arrives as one line of its group.
    std::string text(lines[2]);
    for (std::size_t i = 3; i < lines.size(); ++i) {
        text += ' ';
        text += lines[i];
    }
    const std::vector<std::string> recipients = splitNames(lines[0]);
    if (recipients.empty()) {
        log(user + ": message without recipients");
        return Outcome::Bad;
    }
    if (recipients.size() > MaxNamedUsers) {
        log(user + ": message naming " + std::to_string(recipients.size()) +
            " users refused (at most " + std::to_string(MaxNamedUsers) + ")");
        return Outcome::Bad;
    }
    std::vector<std::string> sentTo;
    std::vector<std::string> unknown;
    bool complete = true;
    // The same bytes (stamp, sender, text, each ending in CR LF) are appended to every recipient's
    // MESSAGE queue.
    const std::string group = stamp + CRLF + user + CRLF + text + CRLF;
    for (const std::string& r : recipients) {
        const std::string to = resolveUser(r);
        if (to.empty()) {
            unknown.push_back(r);
            continue;
        }
        if (queue(to, claimed, "message to " + to, "_4CLIENT.MESSAGE", group))
            sentTo.push_back(to);
        else
            complete = false;
    }
    if (!unknown.empty()) note(claimed, unknownUsersNote(user + ": message", unknown));
    // Retry comes before the success log, so only a fully queued message is logged as passed on.
    if (!complete) return Outcome::Retry;
    if (!sentTo.empty()) log(user + ": message passed on to " + joinNames(sentTo));
    return Outcome::Done;
}

// Each non-blank line is an attendee name, the separator, and then a complete 15-field record.
// That record goes into the attendee's ADD queue with the sender as organiser. A malformed line or
// unknown name is skipped and does not cause a Retry.
DiaryServer::Outcome DiaryServer::passOnBookings(const std::string& user,
                                                 const std::string& claimed,
                                                 const std::string& bytes)
{
    std::size_t lineNo = 0;
    bool complete = true;
    std::vector<std::string> unknown;
    for (const std::string_view line : splitLines(bytes)) {
        // Blank lines are counted too. Line numbers in notes then match the file, and the "booking
        // N" part names stay the same on a retry.
        ++lineNo;
        if (trim(std::string(line)).empty()) continue;
        const std::string where = user + ": booking line " + std::to_string(lineNo);
        // Only the first separator splits the attendee from the record. For "Tavo" + sep + 15
        // terminated fields, the rest must pass recordFields.
        const auto sep = line.find(FieldSep);
        auto fields =
            sep == std::string_view::npos ? std::nullopt : recordFields(line.substr(sep + 1));
        if (!fields) {
            note(claimed, where + " is malformed, skipped");
            continue;
        }
        const std::string attendee = trim(std::string(line.substr(0, sep)));
        const std::string to = resolveUser(attendee);
        if (to.empty()) {
            unknown.push_back(attendee);
            continue;
        }
        // The organiser is the user whose folder the booking came from.
        (*fields)[FieldContactID] = user;
        if (queue(to, claimed, "booking " + std::to_string(lineNo), "_4CLIENT.ADD",
                  joinRecord(*fields) + CRLF))
            note(claimed, user + ": booking passed on to " + to);
        else
            complete = false;
    }
    if (!unknown.empty()) note(claimed, unknownUsersNote(user + ": booking", unknown));
    return complete ? Outcome::Done : Outcome::Retry;
}

// Appends bytes to the recipient's queue file in the store's outbox. Progress is kept per claimed
// file, so a part already appended counts as done. A failure is logged once per part and returns
// false, which callers turn into Retry.
bool DiaryServer::queue(const std::string& user, const std::string& claimed,
                        const std::string& part, const std::string& fileName,
                        const std::string& bytes)
{
    // A part that an earlier try queued is not queued twice.
    Progress& progress = state_.progress[claimed];
    if (progress.held.count(part) != 0) return true;
    const std::string folder = joinPath(joinPath(storeFolder(), "outbox"), user);
    if (!makeFolder(folder) || !appendToFile(joinPath(folder, fileName), bytes)) {
        logOnce("queue:" + claimed + ":" + part,
                "cannot queue " + fileName + " for " + user + " yet");
        return false;
    }
    // The part is recorded only after the append succeeded. The recipient is then marked as having
    // queued files, which is what lets deliver look at it.
    progress.held.insert(part);
    state_.withQueued.insert(user);
    state_.queuedNow.insert(user);
    return true;
}

// Moves each queued file into the user's folder, but only when no file of that kind (in any case)
// is still there. The bytes are read, written with an ".OK" marker, and the queued file is
// removed. A read or write failure leaves the queue and marks the user pending.
void DiaryServer::deliver(const std::string& user)
{
    if (state_.withQueued.count(user) == 0) return;
    const std::string outbox = joinPath(joinPath(storeFolder(), "outbox"), user);
    const std::string folder = userFolder(user);
    const std::vector<std::string> queued = listFolder(outbox);
    bool delivered = false;
    for (const char* kind : OutgoingKinds) {
        if (std::find(queued.begin(), queued.end(), kind) == queued.end()) continue;
        const std::string waitingFile = joinPath(outbox, kind);
        // The client has not taken the last one yet: the new lines wait.
        if (findFileNoCase(folder, kind)) continue;
        const auto bytes = readFileBytes(waitingFile);
        const std::string target = joinPath(folder, kind);
        // An empty queued file is not written. It is only removed.
        if (!bytes || (!bytes->empty() && !writeInFolder(target, *bytes))) {
            state_.pending.insert(user);
            continue;
        }
        if (!bytes->empty()) {
            // Replaces a marker left behind without its file.
            writeInFolder(target + ".OK", "done\r\n");
            log(user + ": " + kind + " delivered");
        }
        // removeFile stands first so it runs even when an earlier kind already set delivered.
        delivered = removeFile(waitingFile) || delivered;
    }
    // An empty queue goes, so that a poll has nothing to look at for it.
    if (delivered && listFolder(outbox).empty() && ::rmdir(outbox.c_str()) == 0)
        state_.withQueued.erase(user);
}

}  // namespace daybrook
