#include <QDate>
#include <algorithm>
#include <optional>
#include <vector>

#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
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

// A record line as the server passes it on: 15 fields, each followed by the
// separator.
bool isWholeRecordLine(const std::string& line)
{
    return !line.empty() && line.back() == RecordSeparator &&
           std::count(line.begin(), line.end(), RecordSeparator) == 15;
}

std::string incomingPath(const std::string& fileName)
{
    return resolveFileNoCase(networkFile(fileName));
}

// Puts an incoming file that cannot be used aside, with its ".OK", so that it
// cannot block the files behind it.
void putAside(const std::string& reader, const std::string& path, const std::string& why)
{
    const std::string aside = setFileAside(path);
    WriteLog(reader + " - " + why + " " + path + " - put aside as " +
                 (aside.empty() ? std::string("(could not be renamed)") : aside),
             0);
    removeFile(path + ".OK");
}

// Reads an incoming file whole, through the capped reader: the server or a
// peer wrote it.
std::optional<std::vector<std::string>> readIncoming(const std::string& reader,
                                                     const std::string& path)
{
    const CappedRead read = readFileCapped(path, RequestFileCap);
    switch (read.status) {
        case ReadStatus::Ok:
            break;
        case ReadStatus::Missing:
            return std::nullopt;
        case ReadStatus::TooBig:
            putAside(reader, path, "over its size limit:");
            return std::nullopt;
        case ReadStatus::NotRegular:
            putAside(reader, path, "not a plain file:");
            return std::nullopt;
        case ReadStatus::Failed:
            putAside(reader, path, "cannot read");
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
};

// A group that failed once more: kept, or past its polls put aside in
// "<file>.bad". True when it was put aside.
bool setGroupAside(const std::string& reader, const std::string& path, const std::string& where,
                   const std::string& key, const std::string& text, const std::string& why)
{
    auto& state = networkClientState();
    const int polls = ++state.failedPolls[key];
    if (polls < PollsBeforeSetAside) {
        logOnce("notnow:" + key,
                reader + " - the group at " + where + " waits for the next poll: " + why, 0);
        return false;
    }
    if (!appendToFile(path + ".bad", text)) {
        WriteLog(reader + " - cannot put the group at " + where + " aside in " + path + ".bad", 0);
        return false;
    }
    WriteLog(reader + " - the group at " + where + " failed on " +
                 std::to_string(PollsBeforeSetAside) + " polls (" + why + ") - put aside in " +
                 path + ".bad",
             0);
    state.failedPolls.erase(key);
    forgetReported("notnow:" + key);
    return true;
}

PassResult takeGroups(const char* reader, const std::string& path,
                      const std::vector<std::string>& lines, std::size_t size,
                      const TakeGroup& take)
{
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
                if (!setGroupAside(reader, path, where, key, text, outcome.why)) pass.kept += text;
                break;
        }
    }
    return pass;
}

// The file after a pass: rewritten with the groups that stay, deleted, or put
// aside when nothing in it could be used. Groups applied now that are still
// in a file that could not be rewritten are remembered, so the next poll does
// not apply them again.
void finishIncoming(const char* reader, const std::string& path, const PassResult& pass)
{
    auto& state = networkClientState();
    bool done = false;
    if (!pass.kept.empty()) {
        done = writeFileAtomic(path, pass.kept);
        if (!done) WriteLog(std::string(reader) + " - cannot rewrite " + path, 0);
    } else if (pass.used == 0 && pass.skipped > 0) {
        putAside(reader, path, "nothing usable in");
        done = true;
    } else {
        done = removeFile(path);
        if (done) removeFile(path + ".OK");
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
    if (!isWholeRecordLine(line)) return "not a record line";
    if (cancellationAllowed && r.DateEvent.empty() && r.TimeEvent.empty()) return {};
    if (!isRealDate(r.DateEvent)) return "no real date \"" + r.DateEvent + "\"";
    if (!isRealTime(r.TimeEvent)) return "no real time \"" + r.TimeEvent + "\"";
    return {};
}

void readGroups(const char* reader, const std::string& fileName, std::size_t size,
                const TakeGroup& take)
{
    const std::string path = incomingPath(fileName);
    const auto lines = readIncoming(reader, path);
    if (!lines) return;
    finishIncoming(reader, path, takeGroups(reader, path, *lines, size, take));
}

void CheckIncomingFiles()
{
    BusyGuard guard(networkClientState().exchangeBusy);
    if (guard.busy()) return;
    if (!gBoolServerAlive) return;

    if (findFileNoCase(glbClientsNetworkDatapath, "_4CLIENT.CHANGE"))
        EventChangedByOtherUser("_4CLIENT.CHANGE");
    if (findFileNoCase(glbClientsNetworkDatapath, "_4CLIENT.ADD")) ReadAddedEvents("_4CLIENT.ADD");
    // A change or booking file that failed has been put aside: the messages
    // behind it are read all the same.
    if (findFileNoCase(glbClientsNetworkDatapath, "_4CLIENT.MESSAGE"))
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
