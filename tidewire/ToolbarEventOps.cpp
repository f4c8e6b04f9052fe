#include <string_view>
#include <vector>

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

// The month's lines without the event's meetings, and the lines dropped. A
// private note that happens to share the meeting's date, time and details
// is the user's own and stays: the server's notices act on meetings only.
std::string keptLines(std::string_view bytes, const EventRecord& record,
                      std::vector<std::string>& dropped)
{
    std::string kept;
    kept.reserve(bytes.size() + 2);
    EventRecord r;
    forEachLine(bytes, [&](std::string_view line) {
        // Only a line holding the details can be the event: the others are
        // kept without being taken apart, which a large month pays for.
        const bool candidate = line.find(record.details) != std::string_view::npos;
        if (candidate) ParseRecordLine(line, r);
        if (candidate && sameEvent(r, record) && IsMeeting(r)) {
            dropped.emplace_back(line);
            return;
        }
        kept += line;
        kept += CRLF;
    });
    return kept;
}

// Rewrites the month without the event's meetings while holding its lock,
// so an add or a save of another program cannot come between the read and
// the write. Nothing replaces the month unless the whole of it was read and
// the work copy written.
bool rewriteMonth(const std::string& month, const EventRecord& record,
                  std::vector<std::string>& dropped)
{
    const std::string failed = "DeleteEventFromDiary - " + month + " ";
    FileLock lock(month);
    if (!lock.locked()) {
        WriteLog(failed + "is in use - nothing deleted: " + record.details, 0);
        return false;
    }
    const CappedRead read = readFileCapped(month, MonthFileCap);
    if (!read.ok()) {
        WriteLog(failed + "could not be read whole - nothing deleted: " + record.details, 0);
        return false;
    }
    if (!writeFileAtomic(month + ".BAK", read.bytes, Durability::Disposable))
        WriteLog(failed + "could not be copied to its .BAK - the older copy stays", 0);
    const std::string kept = keptLines(read.bytes, record, dropped);
    if (!writeFileAtomic(month + "._TEMP", kept, Durability::Disposable) ||
        !writeFileAtomic(month, kept)) {
        WriteLog(failed + "could not be rewritten - nothing deleted: " + record.details, 0);
        dropped.clear();
        return false;
    }
    return true;
}

}  // namespace

void AddQuickNote(const QDate& date, const std::string& details, bool remind,
                  const std::string& time, const std::string& reference,
                  const std::string& location, std::int16_t isPrivate)
{
    if (!date.isValid()) {
        WriteLog("AddQuickNote - no date for the note - not added: " + details, 0);
        return;
    }
    GetDiaryFileNameForDate(date);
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
    AddDiaryRecord(record);
    SendDataFileToServer(glbCurrentDiaryFile, false);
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
    if (!rewriteMonth(month, record, dropped)) return false;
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
    if (!date.isValid()) {
        WriteLog("AddReceivedEvent - '" + record.DateEvent +
                     "' is not a date - not added: " + record.details,
                 0);
        return false;
    }
    const std::string month = GetDiaryFileNameForDate(date);
    AddDiaryRecord(record);
    glbCurrentDiaryFile = month;
    // Told, marked and handed on only once the month holds it: a booking
    // that could not be written stays with the exchange for the next poll,
    // and the organiser hears of it once, when it is in.
    if (!EventInFile(record.DateEvent, record.TimeEvent, record.details)) {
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
