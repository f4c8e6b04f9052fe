#include <QDate>
#include <optional>
#include <vector>

#include "diary_store/DiaryChanges.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/TextConv.h"
#include "server_exchange/IncomingGroups.h"
#include "server_exchange/NetworkClientState.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/modMsgBox.h"
#include "server_exchange/modNetworkClient.h"

// Other users' changes and cancellations of meetings in this diary.

namespace daybrook {

using namespace netclient;

namespace {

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

// The first record of a month file that passes the test.
template <class Test>
std::optional<EventRecord> findInMonth(const std::string& file, Test test)
{
    const auto bytes = readFileBytes(file);
    if (!bytes) return std::nullopt;
    EventRecord r;
    for (std::string_view line : splitLines(*bytes)) {
        ParseRecordLine(line, r);
        if (test(r)) return r;
    }
    return std::nullopt;
}

// The meeting of this diary that a peer's change names, as this diary holds
// it: same date, time and details, and organised or attended by the
// requester. What the peer's line says of the meeting does not count.
std::optional<EventRecord> meetingOfRequester(const EventRecord& named,
                                              const std::string& requester)
{
    return findInMonth(monthFileOf(named.DateEvent), [&](const EventRecord& r) {
        return r.DateEvent == named.DateEvent && r.TimeEvent == named.TimeEvent &&
               r.details == named.details && IsMeeting(r) && organisesOrAttends(r, requester);
    });
}

// True when the month file holds the moved meeting as a line of its own, not
// the meeting it was moved from.
bool monthHoldsMoved(const std::string& file, const EventRecord& moved, const EventRecord& from)
{
    return findInMonth(file,
                       [&](const EventRecord& r) {
                           return r.DateEvent == moved.DateEvent &&
                                  r.TimeEvent == moved.TimeEvent && r.details == moved.details &&
                                  r.id != from.id;
                       })
        .has_value();
}

// One change group: "; <stamp> <requester>", "OLD <line>", "NEW <line>".
struct ChangeGroup {
    std::string requester;
    EventRecord oldRecord, newRecord;
    EventRecord meeting;  // as this diary holds it
};

GroupOutcome readChangeGroup(const std::vector<std::string>& g, ChangeGroup& change,
                             ChangePass pass)
{
    if (g[0].empty() && g[1].empty() && g[2].empty()) return GroupOutcome::nothing();
    if (g[0].empty() || g[1].empty() || g[2].empty()) return GroupOutcome::skipped("incomplete");
    change.requester = g[0].size() > 19 ? trim(g[0].substr(19)) : std::string();
    const bool shaped = g[1].compare(0, 4, "OLD ") == 0 && g[2].compare(0, 4, "NEW ") == 0;
    const std::string oldLine = shaped ? trim(g[1].substr(3)) : std::string();
    const std::string newLine = shaped ? trim(g[2].substr(3)) : std::string();
    ParseRecordLine(oldLine, change.oldRecord);
    ParseRecordLine(newLine, change.newRecord);
    if (change.requester.empty()) return GroupOutcome::skipped("no requester");
    if (!shaped) return GroupOutcome::skipped("no OLD and NEW lines");
    if (auto p = recordProblem(oldLine, change.oldRecord, false); !p.empty())
        return GroupOutcome::skipped("OLD line: " + p);
    if (auto p = recordProblem(newLine, change.newRecord, true); !p.empty())
        return GroupOutcome::skipped("NEW line: " + p);
    // Only a meeting that the requester organises or attends, as this diary
    // holds it, may be changed or cancelled from outside.
    const auto meeting = meetingOfRequester(change.oldRecord, change.requester);
    if (!meeting) {
        const std::string why = "no meeting of " + change.requester + " on " +
                                change.oldRecord.DateEvent + " at " + change.oldRecord.TimeEvent +
                                " in this diary";
        // The server passes a change on at once but holds a booking back
        // while an earlier one stands in the folder, so the booking of the
        // meeting may come in this poll or a later one: the change waits for
        // it, as a failed booking waits, and is put aside after as many polls.
        if (pass == ChangePass::BeforeBookings) return GroupOutcome::later(why);
        return GroupOutcome::notNow(why);
    }
    change.meeting = *meeting;
    return GroupOutcome::applied();
}

// The meeting moves: the new month gains it first and must be seen to hold
// it before the old one loses it, and loses it again when the old one keeps
// it, so a month that cannot be written leaves the meeting where it was, for
// the next poll. A meeting found in its new place already (a run that ended
// between the two) is not added twice.
GroupOutcome applyMove(const ChangeGroup& c)
{
    diaryFolder();
    const std::string newFile = GetDiaryFileNameForDate(ParseDateText(c.newRecord.DateEvent));
    const std::string oldFile = monthFileOf(c.oldRecord.DateEvent);
    const bool samePlace = c.newRecord.DateEvent == c.meeting.DateEvent &&
                           c.newRecord.TimeEvent == c.meeting.TimeEvent &&
                           c.newRecord.details == c.meeting.details;
    if (!samePlace) {
        const auto deleteOld = [&c] { return theToolbar().DeleteEventFromDiary(c.meeting, false); };
        EventRecord added = c.newRecord;
        // Both months are handed over below, so neither is marked.
        MonthDestination to(added, Mark::No);
        MoveStep failedAt = MoveStep::SourceDelete;
        const bool moved = monthHoldsMoved(newFile, c.newRecord, c.meeting)
                               ? deleteOld()
                               : moveEvent(to, deleteOld, &failedAt);
        if (!moved)
            return GroupOutcome::notNow(failedAt == MoveStep::SourceDelete
                                            ? "the meeting could not be taken out of " + oldFile
                                            : "the meeting could not be added to " + newFile);
    }
    ShowMessageBox(c.requester + " has requested a change of the meeting :" + CRLF + CRLF +
                       c.oldRecord.details + CRLF + CRLF + "from " + CRLF + c.oldRecord.DateEvent +
                       " at " + c.oldRecord.TimeEvent + CRLF + " to " + CRLF +
                       c.newRecord.DateEvent + " at " + c.newRecord.TimeEvent + CRLF + CRLF + CRLF,
                   "Change of Meeting");
    SendDataFileToServer(newFile, true);
    // The meeting left the old month: the server's copy of that month must
    // lose it too.
    if (oldFile != newFile) SendDataFileToServer(oldFile, true);
    SendMessageToUsers(c.requester, "CONFIRM: meeting details changed");
    return GroupOutcome::applied();
}

GroupOutcome applyCancellation(const ChangeGroup& c)
{
    if (!theToolbar().DeleteEventFromDiary(c.meeting, true))
        return GroupOutcome::notNow("the meeting could not be taken out of " +
                                    monthFileOf(c.oldRecord.DateEvent));
    const std::string text = c.requester + " has cancelled the meeting :" + CRLF + CRLF +
                             c.oldRecord.details + CRLF + CRLF + "which was on " +
                             c.oldRecord.DateEvent + " at " + c.oldRecord.TimeEvent;
    if (toUpper(c.requester) != toUpper(GetMyUserName())) {
        SendMessageToUsers(c.requester, "CONFIRM: meeting cancelled");
        ShowMessageBox(text, "Meeting Cancellation");
    } else {
        WriteLog("DEBUG - EventChangedByOtherUser - tryin to send msgbox to yourself for deletion",
                 0);
    }
    return GroupOutcome::applied();
}

}  // namespace

void EventChangedByOtherUser(const std::string& fileName)
{
    EventChangedByOtherUser(fileName, ChangePass::Alone);
}

bool EventChangedByOtherUser(const std::string& fileName, ChangePass pass)
{
    const bool retry = pass == ChangePass::AfterBookings;
    return readGroups(
        "EventChangedByOtherUser", fileName, 3,
        [pass](const std::vector<std::string>& g) {
            ChangeGroup change;
            const GroupOutcome read = readChangeGroup(g, change, pass);
            if (read.kind != GroupOutcome::Applied) return read;
            if (!change.newRecord.TimeEvent.empty() || !change.newRecord.DateEvent.empty())
                return applyMove(change);
            return applyCancellation(change);
        },
        retry ? GroupRead::Deferred : GroupRead::All);
}

}  // namespace daybrook
