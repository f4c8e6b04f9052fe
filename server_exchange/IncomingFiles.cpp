#include <unistd.h>
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QPalette>
#include <algorithm>
#include <optional>
#include <vector>

#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Files.h"
#include "platform/Sound.h"
#include "platform/TextConv.h"
#include "server_exchange/NetworkClientState.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modMsgBox.h"
#include "server_exchange/modNetworkClient.h"

// Other users' changes, bookings and messages that the server leaves in the
// user's network folder.

namespace daybrook {

using namespace netclient;

namespace {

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

// Why a record line from the server cannot be used; empty when it can.
std::string recordProblem(const std::string& line, const EventRecord& r, bool cancellationAllowed)
{
    if (!isWholeRecordLine(line)) return "not a record line";
    if (cancellationAllowed && r.DateEvent.empty() && r.TimeEvent.empty()) return {};
    if (!isRealDate(r.DateEvent)) return "no real date \"" + r.DateEvent + "\"";
    if (!isRealTime(r.TimeEvent)) return "no real time \"" + r.TimeEvent + "\"";
    return {};
}

std::vector<std::string> splitComma(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const std::string name = trim(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!name.empty()) names.push_back(name);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return names;
}

// The organiser of a meeting is its ContactID; its attendees are named by
// its Action "Meeting request for name, name, ".
bool organisesOrAttends(const EventRecord& meeting, const std::string& user)
{
    const std::string who = toUpper(user);
    if (toUpper(trim(meeting.ContactID)) == who) return true;
    const std::string prefix = "Meeting request for ";
    if (meeting.Action.compare(0, prefix.size(), prefix) != 0) return false;
    for (const std::string& name : splitComma(meeting.Action.substr(prefix.size())))
        if (toUpper(name) == who) return true;
    return false;
}

// The meeting of this diary that a peer's change names, as this diary holds
// it: same date, time and details, and organised or attended by the
// requester. What the peer's line says of the meeting does not count.
std::optional<EventRecord> meetingOfRequester(const EventRecord& named,
                                              const std::string& requester)
{
    const auto bytes = readFileBytes(monthFileOf(named.DateEvent));
    if (!bytes) return std::nullopt;
    std::optional<EventRecord> found;
    EventRecord r;
    forEachLine(*bytes, [&](std::string_view line) {
        if (found) return;
        ParseRecordLine(line, r);
        if (r.DateEvent == named.DateEvent && r.TimeEvent == named.TimeEvent &&
            r.details == named.details && IsMeeting(r) && organisesOrAttends(r, requester))
            found = r;
    });
    return found;
}

std::string incomingPath(const std::string& fileName)
{
    return resolveFileNoCase(networkFile(fileName));
}

// Reads an incoming file whole; one that cannot be read is put aside so that
// it cannot block the files behind it.
std::optional<std::vector<std::string>> readIncoming(const std::string& reader,
                                                     const std::string& path)
{
    const auto bytes = readFileBytes(path);
    if (!bytes) {
        WriteLog(reader + " - cannot read " + path + " - put aside as " + path + ".bad", 0);
        ::rename(path.c_str(), (path + ".bad").c_str());
        removeFile(path + ".OK");
        return std::nullopt;
    }
    std::vector<std::string> lines;
    forEachLine(*bytes, [&](std::string_view l) { lines.emplace_back(l); });
    return lines;
}

// The file is done with: deleted, or, when nothing in it could be used, kept
// aside with ".bad" appended for whoever looks into it.
void finishIncoming(const std::string& reader, const std::string& path, std::size_t used,
                    std::size_t skipped)
{
    if (used == 0 && skipped > 0) {
        WriteLog(reader + " - nothing usable in " + path + " - put aside as " + path + ".bad", 0);
        ::rename(path.c_str(), (path + ".bad").c_str());
    } else {
        removeFile(path);
    }
    removeFile(path + ".OK");
}

// Reads an incoming file in groups of `size` lines (a group cut short by the
// end of the file reads empty lines) and hands each to `take`, which applies
// it (an empty text), gives the reason it is skipped, or nothing for a group
// of nothing; then the file is done with.
template <class Take>
void readGroups(const char* reader, const std::string& fileName, std::size_t size, Take take)
{
    const std::string path = incomingPath(fileName);
    const auto lines = readIncoming(reader, path);
    if (!lines) return;
    std::size_t used = 0, skipped = 0;
    std::vector<std::string> group(size);
    for (std::size_t i = 0; i < lines->size(); i += size) {
        for (std::size_t k = 0; k < size; ++k)
            group[k] = i + k < lines->size() ? (*lines)[i + k] : std::string();
        const std::optional<std::string> why = take(group);
        if (!why) continue;
        if (why->empty()) {
            ++used;
            continue;
        }
        WriteLog(std::string(reader) + " - skipped the group at line " + std::to_string(i + 1) +
                     " of " + path + ": " + *why,
                 0);
        ++skipped;
    }
    finishIncoming(reader, path, used, skipped);
}

void beepAndLetEventsRun()
{
    beep();
    letWindowEventsRun();
}

// The desktop's colour for grey text, as 0x00BBGGRR.
std::uint32_t greyTextColour()
{
    QColor grey(128, 128, 128);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    return static_cast<std::uint32_t>(grey.red()) |
           (static_cast<std::uint32_t>(grey.green()) << 8) |
           (static_cast<std::uint32_t>(grey.blue()) << 16);
}

}  // namespace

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

void EventChangedByOtherUser(const std::string& fileName)
{
    readGroups(
        "EventChangedByOtherUser", fileName, 3,
        [](const std::vector<std::string>& g) -> std::optional<std::string> {
            if (g[0].empty() && g[1].empty() && g[2].empty()) return std::nullopt;
            if (g[0].empty() || g[1].empty() || g[2].empty()) return "incomplete";
            const std::string requester = g[0].size() > 19 ? trim(g[0].substr(19)) : std::string();
            const bool shaped = g[1].compare(0, 4, "OLD ") == 0 && g[2].compare(0, 4, "NEW ") == 0;
            const std::string oldLine = shaped ? trim(g[1].substr(3)) : std::string();
            const std::string newLine = shaped ? trim(g[2].substr(3)) : std::string();
            EventRecord oldRecord, newRecord;
            ParseRecordLine(oldLine, oldRecord);
            ParseRecordLine(newLine, newRecord);
            if (requester.empty()) return "no requester";
            if (!shaped) return "no OLD and NEW lines";
            if (auto p = recordProblem(oldLine, oldRecord, false); !p.empty())
                return "OLD line: " + p;
            if (auto p = recordProblem(newLine, newRecord, true); !p.empty())
                return "NEW line: " + p;
            // Only a meeting that the requester organises or attends, as this diary
            // holds it, may be changed or cancelled from outside.
            const auto meeting = meetingOfRequester(oldRecord, requester);
            if (!meeting)
                return "no meeting of " + requester + " on " + oldRecord.DateEvent + " at " +
                       oldRecord.TimeEvent + " in this diary";

            if (!newRecord.TimeEvent.empty() || !newRecord.DateEvent.empty()) {
                ShowMessageBox(requester + " has requested a change of the meeting :" + CRLF +
                                   CRLF + oldRecord.details + CRLF + CRLF + "from " + CRLF +
                                   oldRecord.DateEvent + " at " + oldRecord.TimeEvent + CRLF +
                                   " to " + CRLF + newRecord.DateEvent + " at " +
                                   newRecord.TimeEvent + CRLF + CRLF + CRLF,
                               "Change of Meeting");
                theToolbar().DeleteEventFromDiary(*meeting, false, false);
                diaryFolder();
                const std::string newFile =
                    GetDiaryFileNameForDate(ParseDateText(newRecord.DateEvent));
                AddDiaryRecord(newRecord);
                SendDataFileToServer(newFile, true);
                // The meeting left the old month: the server's copy of that month
                // must lose it too.
                const std::string oldFile = monthFileOf(oldRecord.DateEvent);
                if (oldFile != newFile) SendDataFileToServer(oldFile, true);
                SendMessageToUsers(requester, "CONFIRM: meeting details changed");
            } else {
                const std::string text = requester + " has cancelled the meeting :" + CRLF + CRLF +
                                         oldRecord.details + CRLF + CRLF + "which was on " +
                                         oldRecord.DateEvent + " at " + oldRecord.TimeEvent;
                if (toUpper(requester) != toUpper(GetMyUserName())) {
                    SendMessageToUsers(requester, "CONFIRM: meeting cancelled");
                    ShowMessageBox(text, "Meeting Cancellation");
                } else {
                    WriteLog(
                        "DEBUG - EventChangedByOtherUser - tryin to send msgbox to yourself for "
                        "deletion",
                        0);
                }
                theToolbar().DeleteEventFromDiary(*meeting, false, true);
            }
            return std::string();
        });
}

void ReadAddedEvents(const std::string& fileName)
{
    readGroups("ReadAddedEvents", fileName, 1,
               [](const std::vector<std::string>& g) -> std::optional<std::string> {
                   if (g[0].empty()) return std::nullopt;
                   EventRecord record;
                   ParseRecordLine(g[0], record);
                   if (std::string why = recordProblem(g[0], record, false); !why.empty())
                       return why;
                   theToolbar().AddReceivedEvent(g[0]);
                   return std::string();
               });
}

void ReadIncomingMessages(const std::string& fileName)
{
    readGroups("ReadIncomingMessages", fileName, 3,
               [](const std::vector<std::string>& g) -> std::optional<std::string> {
                   const std::string &stamp = g[0], &sender = g[1], &text = g[2];
                   if (text.empty()) {
                       if (stamp.empty() && sender.empty()) return std::nullopt;
                       return "no text";
                   }
                   if (gBoolChatMode) {
                       theToolbar().AppendChatText(CRLF + CRLF + stamp + " " + sender + ": ",
                                                   greyTextColour(), 0);
                       theToolbar().AppendChatText(text + CRLF, 0x0000FF, 0);
                   } else {
                       for (int b = 0; b < 3; ++b) beepAndLetEventsRun();
                       gBoolNewMessage = true;
                   }
                   LogMessage(sender, "RX", text);
                   for (int b = 0; b < 3; ++b) beepAndLetEventsRun();
                   return std::string();
               });
}

}  // namespace daybrook
