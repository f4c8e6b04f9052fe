#include <algorithm>
#include <string_view>
#include <vector>

#include <QCryptographicHash>

#include "almanor/views/modDiary.h"
#include "diary_store/DiaryChanges.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/FileLock.h"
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

// ---- Receipts of bookings ----------------------------------------------------

// A booking can come more than once: a sender that died between handing a
// batch over and marking it hands the whole batch over again. The month
// keeps the event once, and the organiser hears of it once: the receipts
// handed to the outbox are recorded in the data folder, beside the months,
// so the record outlives the program. One key a line, the newest last; the
// key stands for the organiser and the event's date, time and details.
const char* const ReceiptRecordName = "sentReceipts.txt";
// Copies of a batch come within the next polls or the sender's next start:
// far more bookings than come in between are kept.
constexpr std::size_t MostReceipts = 2000;
constexpr std::size_t ReceiptKeyLength = 16;

std::string receiptKey(const EventRecord& record)
{
    const std::string booking = record.ContactID + '\n' + record.DateEvent + '\n' +
                                record.TimeEvent + '\n' + record.details;
    return QCryptographicHash::hash(QByteArray::fromStdString(booking), QCryptographicHash::Sha256)
        .toHex()
        .left(ReceiptKeyLength)
        .toStdString();
}

bool isReceiptKey(const std::string& text)
{
    return text.size() == ReceiptKeyLength &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The keys in the record, oldest first; a missing record holds none. False
// when it could not be read.
bool readReceipts(const std::string& record, std::vector<std::string>& keys)
{
    keys.clear();
    const CappedRead read = readFileCapped(record, RequestFileCap);
    if (read.status == ReadStatus::Missing) return true;
    if (!read.ok()) return false;
    forEachLine(read.bytes, [&keys](std::string_view line) {
        std::string key = trim(std::string(line));
        if (isReceiptKey(key)) keys.push_back(std::move(key));
    });
    return true;
}

// Whether the record holds the key; a record that cannot be read holds
// none, so the receipt goes (a second one rather than none).
bool receiptRecorded(const std::string& record, const std::string& key)
{
    FileLock lock(record);
    std::vector<std::string> keys;
    if (!lock.locked() || !readReceipts(record, keys)) {
        WriteLog("AddReceivedEvent - cant read " + record + " - the receipt goes", 0);
        return false;
    }
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Adds the key as the newest, the oldest going past the record's length.
bool recordReceipt(const std::string& record, const std::string& key)
{
    FileLock lock(record);
    std::vector<std::string> keys;
    if (!lock.locked() || !readReceipts(record, keys)) return false;
    std::erase(keys, key);
    keys.push_back(key);
    const std::size_t from = keys.size() > MostReceipts ? keys.size() - MostReceipts : 0;
    std::string bytes;
    for (std::size_t i = from; i < keys.size(); ++i) bytes += keys[i] + CRLF;
    return writeFileAtomic(record, bytes);
}

// Sends the organiser the receipt of a booking the month holds: always for
// one added now, and for one it held before only when no receipt went for
// it (the program ended between the add and the receipt).
void sendReceipt(const EventRecord& record, bool added, const std::string& dataFolder)
{
    if (!isOneUserName(record.ContactID)) {
        WriteLog("AddReceivedEvent - '" + record.ContactID +
                     "' is not one user name - no receipt sent for " + record.details,
                 0);
        return;
    }
    const std::string receipts = joinPath(dataFolder, ReceiptRecordName);
    const std::string key = receiptKey(record);
    if (!added && receiptRecorded(receipts, key)) {
        WriteLog("AddReceivedEvent - the receipt for " + record.details + " went to " +
                     record.ContactID + " before - not sent again",
                 0);
        return;
    }
    // Recorded once it waits in the outbox: a program that ends between the
    // two sends it again with the next copy, which is better than none.
    if (SendMessageToUsers(record.ContactID, "RECEIVED: Meeting request for " + record.DateEvent +
                                                 " at " + record.TimeEvent + " : " +
                                                 record.details) &&
        !recordReceipt(receipts, key))
        WriteLog("AddReceivedEvent - cant record the receipt for " + record.details + " in " +
                     receipts + " - a copy of the booking sends it again",
                 0);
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
    // Answered and handed on only once the month holds it, added now or
    // before: a booking that could not be written stays with the exchange
    // for the next poll, and the organiser hears of it when it is in.
    if (!added && !EventInFile(record.DateEvent, record.TimeEvent, record.details)) {
        WriteLog("AddReceivedEvent - " + month + " does not hold the booking - " + record.details,
                 0);
        return false;
    }
    if (added) {
        LogMessage(record.ContactID, "EV", "added event to your database :" + record.details);
        gBoolNewMessage = true;
    } else {
        WriteLog("AddReceivedEvent - " + month + " holds the booking already - " + record.details,
                 0);
    }
    sendReceipt(record, added, folderOf(month));
    // A copy sends the month too: the program may have ended before the
    // month went with the first.
    SendDataFileToServer(month, true);
    return true;
}

void AppendChatText(const std::string& text, std::uint32_t colour, std::int16_t fontSize)
{
    AppendTextToChatWindow(text, colour, fontSize);
}

}  // namespace daybrook
