#include <sys/stat.h>
#include <QDate>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modSysInfo.h"
#include "platform/Append.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Sound.h"
#include "platform/TextConv.h"
#include "server_exchange/IncomingGroups.h"
#include "server_exchange/NetworkClientState.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/frmChat.h"
#include "server_exchange/modNetworkClient.h"

// Other users' bookings and messages that the server leaves in the user's
// network folder, and the way every incoming file is taken group by group.

namespace daybrook {

using namespace netclient;

namespace {

// A group that could not be applied on this many polls is put aside.
constexpr int PollsBeforeSetAside = 3;

bool isRealDate(const std::string& text)
{
    if (text.size() != 8 || !allDigits(text)) return false;
    return QDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)),
                 std::stoi(text.substr(6, 2)))
        .isValid();
}

bool isRealTime(const std::string& text)
{
    return text.size() == 4 && allDigits(text) && std::stoi(text.substr(0, 2)) < 24 &&
           std::stoi(text.substr(2, 2)) < 60;
}

// A record line as the server passes it on: exactly 15 fields, each followed by
// the separator, and nothing after the last.
bool isExactlyOneRecordLine(const std::string& line)
{
    return !line.empty() && line.back() == RecordSeparator &&
           std::count(line.begin(), line.end(), RecordSeparator) == 15;
}

// Whether anything at all stands at a path, a link or a folder included.
bool standsAt(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Where a delivered file is: its name in the network folder, and the name
// of this program's own under which the program takes it before reading
// it. A second reader of the folder (the same user's program on another
// machine, or another program of this one) takes it under a name of its
// own, so none deletes a delivery that another took, or one that came
// after it. The private name is hidden (the server passes over hidden
// names) and the same at every start of the program, so what it kept, or
// took and did not finish, is found again.
struct Incoming {
    std::string delivered;
    std::string taken;
};

Incoming incomingFile(const std::string& fileName)
{
    std::string host = GetCurrentComputerName();
    std::replace(host.begin(), host.end(), '/', '_');
    if (host.empty()) host = "localhost";
    return {resolveFileNoCase(networkFile(fileName)),
            networkFile("." + fileName + "." + host + "." + programName())};
}

// Puts a taken file that cannot be used aside under the name it was
// delivered by, so that it cannot block the files behind it.
void putAside(const std::string& reader, const Incoming& file, const std::string& why)
{
    const std::string aside = setFileAside(file.taken, file.delivered);
    WriteLog(reader + " - " + why + " " + file.taken + " - put aside as " +
                 (aside.empty() ? std::string("(could not be renamed)") : aside),
             0);
}

// Reads a taken file whole, through the capped reader: the server or a
// peer wrote it.
std::optional<std::vector<std::string>> readIncoming(const std::string& reader,
                                                     const Incoming& file)
{
    const CappedRead read = readFileCapped(file.taken, RequestFileCap);
    switch (read.status) {
        case ReadStatus::Ok:
            break;
        case ReadStatus::Missing:
            return std::nullopt;
        case ReadStatus::TooBig:
            putAside(reader, file, "over its size limit:");
            return std::nullopt;
        case ReadStatus::NotRegular:
            putAside(reader, file, "not a plain file:");
            return std::nullopt;
        case ReadStatus::Failed:
            putAside(reader, file, "cannot read");
            return std::nullopt;
    }
    std::vector<std::string> lines;
    for (std::string_view l : splitLines(read.bytes)) lines.emplace_back(l);
    return lines;
}

// What a pass over one file did with its groups.
struct PassResult {
    std::size_t used = 0, skipped = 0;
    std::string kept;                  // the groups that stay, as lines
    std::vector<std::string> applied;  // keys of the groups applied now
    std::multiset<std::string> later;  // keys of the groups left for later
};

// A group that failed once more: kept, or past its polls put aside in
// "<delivered file>.bad". True when it was put aside.
bool setGroupAside(const std::string& reader, const std::string& delivered,
                   const std::string& where, const std::string& key, const std::string& text,
                   const std::string& why)
{
    const std::string aside = delivered + ".bad";
    auto& state = networkClientState();
    const int polls = ++state.failedPolls[key];
    if (polls < PollsBeforeSetAside) {
        logOnce("notnow:" + key,
                reader + " - the group at " + where + " waits for the next poll: " + why, 0);
        return false;
    }
    if (!appendToFile(aside, text)) {
        WriteLog(reader + " - cannot put the group at " + where + " aside in " + aside, 0);
        return false;
    }
    WriteLog(reader + " - the group at " + where + " failed on " +
                 std::to_string(PollsBeforeSetAside) + " polls (" + why + ") - put aside in " +
                 aside,
             0);
    state.failedPolls.erase(key);
    forgetReported("notnow:" + key);
    return true;
}

// Takes the groups of a taken file's lines; with `only`, just the groups
// whose keys it holds (each key once), the others staying as they are.
PassResult takeGroups(const char* reader, const Incoming& file,
                      const std::vector<std::string>& lines, std::size_t size,
                      const TakeGroup& take, std::multiset<std::string>* only)
{
    const std::string& path = file.taken;
    auto& state = networkClientState();
    PassResult pass;
    std::vector<std::string> group(size);
    for (std::size_t i = 0; i < lines.size(); i += size) {
        std::string text;
        for (std::size_t k = 0; k < size; ++k) {
            group[k] = i + k < lines.size() ? lines[i + k] : std::string();
            if (i + k < lines.size()) text += lines[i + k] + CRLF;
        }
        const std::string key = path + '\n' + text;
        const std::string where = "line " + std::to_string(i + 1) + " of " + path;
        if (state.appliedGroups.count(key)) {
            ++pass.used;
            pass.applied.push_back(key);
            continue;
        }
        if (only) {
            const auto it = only->find(key);
            if (it == only->end()) {
                pass.kept += text;
                continue;
            }
            only->erase(it);
        }
        const GroupOutcome outcome = take(group);
        switch (outcome.kind) {
            case GroupOutcome::Nothing:
                break;
            case GroupOutcome::Applied:
                ++pass.used;
                pass.applied.push_back(key);
                state.failedPolls.erase(key);
                forgetReported("notnow:" + key);
                break;
            case GroupOutcome::Skipped:
                WriteLog(
                    std::string(reader) + " - skipped the group at " + where + ": " + outcome.why,
                    0);
                ++pass.skipped;
                break;
            case GroupOutcome::NotNow:
                if (!setGroupAside(reader, file.delivered, where, key, text, outcome.why))
                    pass.kept += text;
                break;
            case GroupOutcome::Later:
                pass.kept += text;
                pass.later.insert(key);
                break;
        }
    }
    return pass;
}

// The taken file after a pass: rewritten with the groups that stay, deleted,
// or put aside when nothing in it could be used. Groups applied now that are
// still in a file that could not be rewritten are remembered, so the next
// poll does not apply them again.
void finishIncoming(const char* reader, const Incoming& file, const PassResult& pass)
{
    auto& state = networkClientState();
    const std::string& path = file.taken;
    bool done = false;
    if (!pass.kept.empty()) {
        done = writeFileAtomic(path, pass.kept);
        if (!done) WriteLog(std::string(reader) + " - cannot rewrite " + path, 0);
    } else if (pass.used == 0 && pass.skipped > 0) {
        putAside(reader, file, "nothing usable in");
        done = true;
    } else {
        done = removeFile(path);
    }
    for (const std::string& key : pass.applied) {
        if (done)
            state.appliedGroups.erase(key);
        else
            state.appliedGroups.insert(key);
    }
}

void beepAndLetEventsRun()
{
    beep();
    letWindowEventsRun();
}

}  // namespace

std::string recordProblem(const std::string& line, const EventRecord& r, bool cancellationAllowed)
{
    if (!isExactlyOneRecordLine(line)) return "not a record line";
    if (cancellationAllowed && r.DateEvent.empty() && r.TimeEvent.empty()) return {};
    if (!isRealDate(r.DateEvent)) return "no real date \"" + r.DateEvent + "\"";
    if (!isRealTime(r.TimeEvent)) return "no real time \"" + r.TimeEvent + "\"";
    return {};
}

bool readGroups(const char* reader, const std::string& fileName, std::size_t size,
                const TakeGroup& take, GroupRead which)
{
    const Incoming file = incomingFile(fileName);
    auto& laterGroups = networkClientState().laterGroups;
    // What an earlier read left for later is taken now, or never: a read of
    // All takes every group anyway.
    auto left = laterGroups.extract(file.taken);
    bool leftForLater = false;
    const auto readTaken = [&] {
        const auto lines = readIncoming(reader, file);
        if (!lines) return;
        auto* only = which == GroupRead::Deferred ? &left.mapped().keys : nullptr;
        PassResult pass = takeGroups(reader, file, *lines, size, take, only);
        if (only) pass.used += left.mapped().used;
        finishIncoming(reader, file, pass);
        if (pass.later.empty()) return;
        leftForLater = true;
        laterGroups[file.taken] = {std::move(pass.later), pass.used};
    };
    if (which == GroupRead::Deferred) {
        if (!left.empty() && standsAt(file.taken)) readTaken();
        return leftForLater;
    }
    // What this program took before goes first. While some of it stays for
    // a later poll, the next delivery waits at its name, as the server's
    // next file waits behind it.
    if (standsAt(file.taken)) {
        readTaken();
        if (standsAt(file.taken)) return leftForLater;
    }
    if (!standsAt(file.delivered)) return leftForLater;
    // The marker first: while the delivery stands at its name the server
    // writes no next one there, so the marker removed is this delivery's.
    // Once the file is taken away, the next delivery and its marker may
    // come at any moment.
    removeFile(file.delivered + ".OK");
    if (!renameFile(file.delivered, file.taken)) {
        // Gone: another reader of the folder took it.
        if (errno != ENOENT)
            logOnce("take:" + file.delivered,
                    std::string(reader) + " - cannot take " + file.delivered + " - " +
                        std::strerror(errno),
                    0);
        return leftForLater;
    }
    forgetReported("take:" + file.delivered);
    readTaken();
    return leftForLater;
}

void CheckIncomingFiles()
{
    BusyGuard guard(networkClientState().exchangeBusy);
    if (guard.busy()) return;
    if (!gBoolServerAlive) return;

    // A file delivered, or one this program took and did not finish.
    const auto waiting = [](const std::string& name) {
        const Incoming file = incomingFile(name);
        return standsAt(file.taken) || findFileNoCase(glbClientsNetworkDatapath, name);
    };
    // A meeting booked and then changed while the toolbar was down comes as
    // a booking and its change, the change first, in one poll or over two: a
    // change that finds no meeting is tried again once the bookings are
    // filed, and waits for later polls when it still finds none.
    const bool changesWait = waiting("_4CLIENT.CHANGE") &&
                             EventChangedByOtherUser("_4CLIENT.CHANGE", ChangePass::BeforeBookings);
    if (waiting("_4CLIENT.ADD")) ReadAddedEvents("_4CLIENT.ADD");
    if (changesWait) EventChangedByOtherUser("_4CLIENT.CHANGE", ChangePass::AfterBookings);
    // A change or booking file that failed has been put aside: the messages
    // behind it are read all the same.
    if (waiting("_4CLIENT.MESSAGE"))
        ReadIncomingMessages("_4CLIENT.MESSAGE");
    else if (toUpper(trim(glbPingEachMinute)) != "NO")
        SendKeepAlive();
}

void ReadAddedEvents(const std::string& fileName)
{
    readGroups("ReadAddedEvents", fileName, 1, [](const std::vector<std::string>& g) {
        if (g[0].empty()) return GroupOutcome::nothing();
        EventRecord record;
        ParseRecordLine(g[0], record);
        if (std::string why = recordProblem(g[0], record, false); !why.empty())
            return GroupOutcome::skipped(why);
        if (!theToolbar().AddReceivedEvent(g[0]))
            return GroupOutcome::notNow("the diary did not take the booking");
        return GroupOutcome::applied();
    });
}

void ReadIncomingMessages(const std::string& fileName)
{
    readGroups("ReadIncomingMessages", fileName, 3, [](const std::vector<std::string>& g) {
        const std::string &stamp = g[0], &sender = g[1], &text = g[2];
        if (text.empty()) {
            if (stamp.empty() && sender.empty()) return GroupOutcome::nothing();
            return GroupOutcome::skipped("no text");
        }
        if (gBoolChatMode) {
            theToolbar().AppendChatText(CRLF + CRLF + stamp + " " + sender + ": ", ChatGrayText(),
                                        0);
            theToolbar().AppendChatText(text + CRLF, 0x0000FF, 0);
        } else {
            for (int b = 0; b < 3; ++b) beepAndLetEventsRun();
            gBoolNewMessage = true;
        }
        LogMessage(sender, "RX", text);
        for (int b = 0; b < 3; ++b) beepAndLetEventsRun();
        return GroupOutcome::applied();
    });
}

}  // namespace daybrook
