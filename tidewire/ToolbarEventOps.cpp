#include <string_view>
#include <vector>

#include "almanor/views/modDiary.h"
#include "diary_store/DiaryChanges.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/frmChat.h"
#include "server_exchange/modNetworkClient.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

namespace {

std::string dateText(const QDate& date)
{
    return date.toString("yyyyMMdd").toStdString();
}

bool sameEvent(const EventRecord& a, const EventRecord& b)
{
    return a.DateEvent == b.DateEvent && a.TimeEvent == b.TimeEvent && a.details == b.details;
}

// The organiser named in a booking comes from the file's content: a receipt
// goes only to one user name as the server serves them, never to a list.
bool isOneUserName(const std::string& name)
{
    return isPlainFileName(name) && name.find_first_of(",; \t") == std::string::npos;
}

// Whether a line of the month is one of the event's meetings. A private
// note that happens to share the meeting's date, time and details is the
// user's own and stays: the server's notices act on meetings only.
LineMatch meetingLines(const EventRecord& record)
{
    return [&record, r = EventRecord{}](std::string_view line) mutable {
        // Only a line holding the details can be the event: the others are
        // kept without being taken apart, which a large month pays for.
        if (line.find(record.details) == std::string_view::npos) return false;
        ParseRecordLine(line, r);
        return sameEvent(r, record) && IsMeeting(r);
    };
}

// The month as it was before the deletion and as it is after, beside it
// (".BAK" and "._TEMP"). Without the work copy nothing is deleted.
bool keepMonthCopies(const std::string& month, const std::string& before, const std::string& after)
{
    if (!writeFileAtomic(month + ".BAK", before, Durability::Disposable))
        WriteLog("DeleteEventFromDiary - " + month +
                     " could not be copied to its .BAK - the older copy stays",
                 0);
    return writeFileAtomic(month + "._TEMP", after, Durability::Disposable);
}

}  // namespace

bool AddQuickNote(const QDate& date, const std::string& details, bool remind,
                  const std::string& time, const std::string& reference,
                  const std::string& location, std::int16_t isPrivate)
{
    if (!date.isValid()) {
        WriteLog("AddQuickNote - no date for the note - not added: " + details, 0);
        return false;
    }
    const std::string month = GetDiaryFileNameForDate(date);
    EventRecord record;
    record.DateEvent = dateText(date);
    record.TimeEvent = time;
    record.details = details;
    record.Reference = reference.empty() ? "Note" : reference;
    record.url = location.empty() ? "Note" : location;
    record.length = "15";
    record.ContactID = GetMyUserName();
    record.status = isPrivate == 1 ? "Private" : "Public";
    if (remind) {
        record.DateRemind = record.DateEvent;
        record.TimeRemind = time;
    }
    // Handed over at once, so the month is not marked for the poll's send.
    const bool added = addEvent(record, Mark::No);
    glbCurrentDiaryFile = month;
    // A note the month holds already stands as added; one the month did not
    // take is not sent: the server must not hear of a change that was not
    // made.
    if (!added && !EventInFile(record.DateEvent, record.TimeEvent, record.details)) {
        reportNotFiled(record);
        return false;
    }
    // A month that cannot go now is left marked for the once-a-second send.
    SendDataFileToServer(month, false);
    return true;
}

bool DeleteEventFromDiary(const EventRecord& record, bool resend)
{
    if (glbDiaryDatapath.empty()) InitDiaryPaths(glbIniFile);
    const QDate date = ParseDateText(record.DateEvent);
    if (!date.isValid()) {
        WriteLog("DeleteEventFromDiary - '" + record.DateEvent +
                     "' is not a date - nothing deleted: " + record.details,
                 0);
        return false;
    }
    const std::string month = GetDiaryFileNameForDate(date);
    std::vector<std::string> dropped;
    // Under the month's lock, so an add or a save of another program cannot
    // come between the read and the write.
    if (!deleteEventLines(month, meetingLines(record), Mark::No, &dropped,
                          [&month](const std::string& before, const std::string& after) {
                              return keepMonthCopies(month, before, after);
                          }))
        return false;
    const std::string deletedLog = joinPath(programFolder(), "deleted_events.txt");
    for (const std::string& line : dropped) {
        WriteLog("Deleting this record :" + line, 0);
        WriteLogToFile(deletedLog, line, 3, 0);
    }
    if (resend) SendDataFileToServer(month, false);
    return true;
}

bool AddReceivedEvent(const std::string& line)
{
    EventRecord record;
    ParseRecordLine(line, record);
    const QDate date = ParseDateText(record.DateEvent);
    if (!date.isValid() || !isDiaryYear(date.year())) {
        WriteLog("AddReceivedEvent - '" + record.DateEvent +
                     "' is not a date - not added: " + record.details,
                 0);
        return false;
    }
    const std::string month = GetDiaryFileNameForDate(date);
    const bool added = addEvent(record, Mark::No);
    glbCurrentDiaryFile = month;
    // Told, marked and handed on only once the month holds it, added now or
    // before: a booking that could not be written stays with the exchange
    // for the next poll, and the organiser hears of it once, when it is in.
    if (!added && !EventInFile(record.DateEvent, record.TimeEvent, record.details)) {
        WriteLog("AddReceivedEvent - " + month + " does not hold the booking - " + record.details,
                 0);
        return false;
    }
    LogMessage(record.ContactID, "EV", "added event to your database :" + record.details);
    gBoolNewMessage = true;
    if (isOneUserName(record.ContactID))
        SendMessageToUsers(record.ContactID, "RECEIVED: Meeting request for " + record.DateEvent +
                                                 " at " + record.TimeEvent + " : " +
                                                 record.details);
    else
        WriteLog("AddReceivedEvent - '" + record.ContactID +
                     "' is not one user name - no receipt sent for " + record.details,
                 0);
    SendDataFileToServer(month, true);
    return true;
}

void AppendChatText(const std::string& text, std::uint32_t colour, std::int16_t fontSize)
{
    AppendTextToChatWindow(text, colour, fontSize);
}

}  // namespace daybrook
