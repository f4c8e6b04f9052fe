#include "almanor/views/modDiary.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <algorithm>

#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/ReminderLead.h"
#include "almanor/views/TimeSlotTable.h"
#include "diary_store/DiaryChanges.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modSysInfo.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"

namespace daybrook {

const FactoryColour FactoryColours[14] = {
    {"normal_ForeColor", "0"},   {"normal_BackColor", "&HF0F4F4"},
    {"multi_ForeColor", "0"},    {"multi_BackColor", "&HC0C0FF"},
    {"heading_ForeColor", "0"},  {"heading_BackColor", "11518402"},
    {"weekend_ForeColor", "0"},  {"weekend_BackColor", "&HE0E9E9"},
    {"spanning_ForeColor", "0"}, {"spanning_BackColor", "&HC0C0C0"},
    {"today_ForeColor", "0"},    {"today_BackColor", "&HF0F4F4"},
    {"PCFile_ForeColor", "0"},   {"PCFile_BackColor", "&HF0F4F4"},
};

std::optional<std::int32_t> factoryColour(const std::string& key)
{
    for (const FactoryColour& f : FactoryColours)
        if (key == f.key) return colourFromText(f.text);
    return std::nullopt;
}

std::optional<std::int32_t> colourFromText(const std::string& raw)
{
    const std::string text = trim(raw);
    if (text.size() > 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
        const std::string digits = text.substr(2);
        if (digits.size() > 8) return std::nullopt;
        std::uint32_t v = 0;
        for (char c : digits) {
            const char lower = char(std::tolower(static_cast<unsigned char>(c)));
            int d;
            if (lower >= '0' && lower <= '9')
                d = lower - '0';
            else if (lower >= 'a' && lower <= 'f')
                d = lower - 'a' + 10;
            else
                return std::nullopt;
            v = v * 16 + std::uint32_t(d);
        }
        return static_cast<std::int32_t>(v);
    }
    // Decimal: the whole text must be a number.
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(d) ||
        d < double(std::numeric_limits<std::int32_t>::min()) - 0.5 ||
        d > double(std::numeric_limits<std::int32_t>::max()) + 0.5)
        return std::nullopt;
    const std::int64_t r = roundHalfEven(d);
    if (r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

void WriteDefaultColours()
{
    // Filled in unasked when a colour was refused: a failure is only logged.
    for (const FactoryColour& f : FactoryColours)
        (void)WriteINI("colour", f.key, f.text, glbIniFile);
}

// ---- Event operations --------------------------------------------------------

namespace {

const std::string Separator(1, RecordSeparator);
const std::string NotifyTitle = "Mult-User Event - Notify Others?";
// What a failed load leaves in glbDiaryFileTime.
const std::string LoadFailedStamp = "garbage";

bool currentIsValid()
{
    return gintcur >= 0 && static_cast<std::size_t>(gintcur) < glbDiaryEvents.size();
}

// "yyyymm" of a "yyyymmdd" date text.
std::string yearMonth(const std::string& dateText)
{
    return dateText.substr(0, 6);
}

// "yyyymm" of a month file's name "Dyyyymm.dat".
std::string monthOfFile(const std::string& path)
{
    const std::string name = fileNameOf(path);
    if (name.size() < 7 || (name[0] != 'D' && name[0] != 'd')) return {};
    return name.substr(1, 6);
}

// The reschedule and delete questions look at the reference alone, and at
// its exact spelling.
bool referenceIsMeeting(const EventRecord& record)
{
    return record.Reference.compare(0, 7, "Meeting") == 0;
}

bool askYesNo(const std::string& text, const std::string& title)
{
    return thePrompt().messageBox(text, PromptButtons::YesNo, PromptIcon::None, title) ==
           PromptAnswer::Yes;
}

// A month whose file could not be read to its end holds fewer records than
// the file: saving it over the file is refused.
bool loadedMonthComplete()
{
    if (glbDiaryFileTime != LoadFailedStamp) return true;
    const std::string text = "The diary file " + glbMainDiaryFile +
                             " could not be read completely - changes to it are "
                             "not saved until it loads again";
    WriteLog(text, 0);
    thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::Warning, "Diary file not saved");
    return false;
}

std::string eventGoneText(const EventRecord& record)
{
    return "The event '" + record.details +
           "' is no longer in the diary file - another program has changed or deleted it. "
           "Nothing was changed.";
}

void reportEventGone(const EventRecord& record)
{
    const std::string text = eventGoneText(record);
    WriteLog(text, 0);
    thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::Warning, "Diary file changed");
}

// The index of a record in the loaded month: the record exactly as it was
// first, so that an identifier standing twice still finds the event itself,
// then any record with its identifier; -1 when neither stands there.
std::int32_t findLoadedRecord(const EventRecord& record)
{
    if (isBlankRecord(record)) return -1;
    const auto it = std::find(glbDiaryEvents.begin(), glbDiaryEvents.end(), record);
    if (it != glbDiaryEvents.end()) return static_cast<std::int32_t>(it - glbDiaryEvents.begin());
    return record.id.empty() ? -1 : FindRecordIndexByID(record.id);
}

// The next identifier of a date of a loaded month: the next its file gives,
// past any the loaded records hold. Empty when none is left or the file
// cannot be read.
std::string idInLoadedMonth(const std::string& dateText)
{
    const QDate date = ParseDateText(dateText);
    if (!date.isValid()) return {};
    std::string id = GetUniqueID(GetDiaryFileNameForDate(date), date, Separator);
    while (!id.empty() && FindRecordIndexByID(id) >= 0) id = createNextID(date, id);
    return id;
}

// The current event as it was shown, or as a dialog was given it: true
// when its file, read again where it changed, still holds it so, gintcur
// naming it; false when another program changed, moved or deleted it since,
// or gave its identifier to another event.
bool stillAsShown(const EventRecord& shown)
{
    ReloadIfFileChanged();
    return currentIsValid() && glbDiaryEvents[std::size_t(gintcur)] == shown;
}

void showEditError(std::int32_t index, const std::string& description)
{
    const std::string text =
        "An error has occurred when trying the edit the event# " + std::to_string(index);
    WriteLog(text + "  " + description, 0);
    thePrompt().messageBox(text + CRLF + CRLF + "The error message is :" + CRLF + description,
                           PromptButtons::OK, PromptIcon::Critical, "Error");
}

}  // namespace

void addEventSlot()
{
    ++glbDiaryEventCount;
    gintcur = glbDiaryEventCount;
    glbDiaryEvents.resize(static_cast<std::size_t>(glbDiaryEventCount) + 2);
    glbDiaryEvents[std::size_t(gintcur)] = EventRecord{};
}

void dropEventSlot()
{
    --glbDiaryEventCount;
    glbDiaryEvents.resize(static_cast<std::size_t>(std::max(glbDiaryEventCount, 0)) + 1);
    gintcur = glbDiaryEventCount;
}

bool loadedMonthHolds(const std::string& dateText)
{
    if (dateText.size() < 6) return false;
    const std::string month = yearMonth(dateText);
    if (!glbMainDiaryFile.empty() && monthOfFile(glbMainDiaryFile) == month) return true;
    return gBoolExtraDiaryDataLoaded && monthOfFile(glbExtraDiaryFile) == month;
}

void reportNotFiled(const EventRecord& record)
{
    const std::string text = "The event '" + record.details + "' of " + record.DateEvent +
                             " could not be written to the diary file " +
                             GetDiaryFileNameForDate(ParseDateText(record.DateEvent));
    thePrompt().messageBox(text + CRLF + "The diary was not changed.", PromptButtons::OK,
                           PromptIcon::Critical, "Problem saving the event");
}

namespace {

// stillAsShown; where the file no longer holds the event so, the "Diary
// file changed" box, and no current event. The event is taken as a copy:
// the reload replaces the loaded records it may have come from.
bool filedAsShown(EventRecord shown)
{
    if (stillAsShown(shown)) return true;
    gintcur = -1;
    reportEventGone(shown);
    return false;
}

}  // namespace

bool currentEventAsFiled()
{
    if (!currentIsValid()) return false;
    // Another program may have changed the event since it was shown, or
    // deleted it and filed another event of its date under the identifier
    // it left: what the user chose is then no longer in the file, and acting
    // on what stands there now would change an event the window never showed.
    return filedAsShown(glbDiaryEvents[std::size_t(gintcur)]);
}

namespace {

// The question of a meeting that left the diary, as a delete asks it.
void offerCancellation(const EventRecord& record)
{
    if (!referenceIsMeeting(record) ||
        !askYesNo("This is a meeting - do you cancel this event on the other users diaries?",
                  NotifyTitle))
        return;
    EventRecord cancelled = record;
    cancelled.DateEvent.clear();
    cancelled.TimeEvent.clear();
    WriteChangeRequest(record, cancelled);
}

}  // namespace

bool moveToItsMonth(EventRecord& record, const std::function<bool()>& deleteSource)
{
    MoveStep failedAt{};
    if (moveEvent(record, deleteSource, &failedAt)) return true;
    // A source that kept the event has said why (the save's own box).
    if (failedAt != MoveStep::SourceDelete) reportNotFiled(record);
    return false;
}

bool moveLoadedEvent(std::int32_t index, EventRecord& record)
{
    return moveToItsMonth(record, [index] { return deleteLoadedEvent(index); });
}

bool changeLoadedEvent(std::int32_t index, EventRecord& record)
{
    if (index < 0 || static_cast<std::size_t>(index) >= glbDiaryEvents.size()) {
        WriteLog("changeLoadedEvent - no event at index " + std::to_string(index) +
                     " - nothing changed: " + record.details,
                 0);
        return false;
    }
    if (!loadedMonthHolds(record.DateEvent)) return moveLoadedEvent(index, record);
    const EventRecord before = glbDiaryEvents[std::size_t(index)];
    EventRecord changed = record;
    if (yearMonth(before.DateEvent) != yearMonth(record.DateEvent)) {
        // Into the other loaded month: its file takes the event under an
        // identifier of its own for the new date. The old one names the
        // month it leaves, whose file would give it again to the next event
        // of that day, and a second such move would file it twice here.
        changed.id = idInLoadedMonth(record.DateEvent);
        if (changed.id.empty()) {
            reportNotFiled(record);
            return false;
        }
    }
    glbDiaryEvents[std::size_t(index)] = changed;
    if (SaveDiaryArray()) {
        // The save renews an identifier another program took meanwhile.
        record.id = glbDiaryEvents[std::size_t(index)].id;
        return true;
    }
    // The save has said why. The loaded month goes back to what its file
    // holds, so that neither the display nor a later save shows or writes
    // the change the user was told had failed.
    glbDiaryEvents[std::size_t(index)] = before;
    return false;
}

void AddEvent(const QDate& date, const std::string& slotKey, const std::string& presetText)
{
    if (!loadedMonthComplete()) return;
    addEventSlot();
    {
        EventRecord& record = glbDiaryEvents[std::size_t(gintcur)];
        record.id = GetUniqueID(GetDiaryFileNameForDate(date), date, Separator);
        record.DateEvent = FormatDate(date, "yyyymmdd");
        record.TimeEvent = slotKey;
        record.ContactID = GetCurrentUserName();
        record.length = std::to_string(60 / std::max<int>(glbTimeSlots.SlotsPerHour, 1));
        if (date > clockNow().date()) {
            record.DateRemind = record.DateEvent;
            record.TimeRemind = slotKey;
        }
        gBoolEditCancelled = false;
        gBoolEditExisting = false;
        if (!presetText.empty()) record.details = presetText;
    }
    if (presetText.empty()) theEventDialogs().frmEditEvent();

    if (gBoolEditCancelled || !currentIsValid()) {
        dropEventSlot();
        return;
    }
    BusyCursor busy;
    EventRecord added = glbDiaryEvents[std::size_t(gintcur)];
    if (loadedMonthHolds(added.DateEvent)) {
        // A new event the file did not take leaves memory too: the next
        // save must not write what the user was told was not saved.
        if (!SaveDiaryArray()) dropEventSlot();
        return;
    }
    // An event of a month that is not loaded goes to its own month's file:
    // saved with the loaded month it would land in the wrong file.
    dropEventSlot();
    gintcur = -1;
    if (!addEvent(added)) {
        reportNotFiled(added);
        return;
    }
    WriteLog("added an event to a different month in this version - " + added.id, 0);
}

void EditEvent()
{
    if (!currentIsValid()) return;
    const std::int32_t chosen = gintcur;
    const EventRecord chosenRecord = glbDiaryEvents[std::size_t(chosen)];
    ReloadIfFileChanged();
    if (!currentIsValid()) {
        showEditError(chosen, eventGoneText(chosenRecord));
        return;
    }
    if (!loadedMonthComplete()) return;

    gBoolEditExisting = true;
    gBoolEditCancelled = false;
    const std::int32_t shownAt = gintcur;
    const EventRecord oldRecord = glbDiaryEvents[std::size_t(gintcur)];
    theEventDialogs().frmEditEvent();
    if (gBoolEditCancelled || !currentIsValid()) return;

    EventRecord edited = glbDiaryEvents[std::size_t(gintcur)];
    // The dialog changed the loaded record: the change starts again from the
    // record as its file holds it, and stands only once written. Another
    // program may have changed or moved the event while the dialog was open:
    // what the dialog shows is then no longer in the diary, and writing it
    // would bring it back or file it twice.
    glbDiaryEvents[std::size_t(gintcur)] = oldRecord;
    if (!stillAsShown(oldRecord)) {
        gBoolEditChanged = false;
        showEditError(shownAt, eventGoneText(oldRecord));
        return;
    }
    if (gBoolEditChanged) {
        const EventRecord leaving = edited;
        const bool leaves = !loadedMonthHolds(edited.DateEvent);
        const bool changed = changeLoadedEvent(gintcur, edited);
        gBoolEditChanged = false;
        if (!changed) return;
        if (leaves) {
            offerCancellation(leaving);
            WriteLog("moving an event to a different month in this version", 0);
        }
    }
    if (IsMeeting(oldRecord) &&
        askYesNo("This is a meeting - do you update changes on the other users diaries?",
                 NotifyTitle))
        WriteChangeRequest(oldRecord, edited);
}

void RescheduleEvent()
{
    if (!currentEventAsFiled()) return;
    if (!loadedMonthComplete()) return;
    gBoolEditExisting = true;
    gBoolEditCancelled = false;
    glbRescheduleRecord = glbDiaryEvents[std::size_t(gintcur)];
    const EventRecord oldRecord = glbRescheduleRecord;

    theEventDialogs().frmRescheduleEvent();
    if (gBoolEditCancelled) return;
    // The dialog sets the date and time only; the reminder follows them.
    keepReminderLead(oldRecord, glbRescheduleRecord);

    // The dialog was open a while: the event must still stand as it was
    // shown, or the move would bring back or double what another program
    // changed or moved meanwhile. Where the dialog loaded a month the event
    // is looked for by the move itself.
    const bool shownStill = currentIsValid();
    if (shownStill && !stillAsShown(oldRecord)) {
        gBoolEditChanged = false;
        reportEventGone(oldRecord);
        return;
    }
    bool done;
    if (shownStill && loadedMonthHolds(glbRescheduleRecord.DateEvent)) {
        done = changeLoadedEvent(gintcur, glbRescheduleRecord);
        gBoolEditChanged = false;
    } else {
        // The dialog loaded another month, or the new date lies in a month
        // that is not loaded.
        done = MoveEventToMonth(oldRecord, glbRescheduleRecord);
    }
    // Other users hear of a change only once it has been made.
    if (done && referenceIsMeeting(glbRescheduleRecord))
        WriteChangeRequest(oldRecord, glbRescheduleRecord);
}

bool MoveEventToMonth(const EventRecord& oldRecord, EventRecord& newRecord)
{
    BusyCursor busy;
    const QDate oldDate = ParseDateText(oldRecord.DateEvent);
    const QDate newDate = ParseDateText(newRecord.DateEvent);
    if (!oldDate.isValid() || !newDate.isValid()) {
        WriteLog("MoveEventToMonth - '" + oldRecord.DateEvent + "' or '" + newRecord.DateEvent +
                     "' is not a date - nothing moved: " + oldRecord.details,
                 0);
        return false;
    }
    const bool sameMonth = yearMonth(oldRecord.DateEvent) == yearMonth(newRecord.DateEvent);
    if (sameMonth) {
        ReloadIfFileChanged();
        if (!loadedMonthHolds(oldRecord.DateEvent)) LoadDiaryData(oldDate);
    } else {
        LoadDiaryData(oldDate);
    }
    if (!loadedMonthComplete()) return false;
    // Only the event as it was chosen moves: one another program changed
    // meanwhile would lose that change.
    const std::int32_t index = findLoadedRecord(oldRecord);
    if (index < 0 || !(glbDiaryEvents[std::size_t(index)] == oldRecord)) {
        reportEventGone(oldRecord);
        return false;
    }

    EventRecord moved = newRecord;
    if (sameMonth) {
        // One rewrite of the month's file replaces the event by its new
        // form, under a new identifier as an append would give it.
        const std::string id = GetUniqueID(GetDiaryFileNameForDate(newDate), newDate, Separator);
        if (!id.empty()) moved.id = id;
    }
    if (!changeLoadedEvent(index, moved)) return false;
    newRecord.id = moved.id;
    gBoolEditChanged = false;
    LoadDiaryData(newDate);
    WriteLog("rescheduled an event to a different month in this version", 0);
    return true;
}

bool DeleteEvent(bool quiet)
{
    if (!currentIsValid()) {
        thePrompt().messageBox("Select a record to be deleted first", PromptButtons::OK,
                               PromptIcon::None, "");
        return false;
    }
    // Another program may have moved or deleted the event since it was
    // shown: deleting what memory still holds would change nothing on disk
    // and cancel a meeting the others no longer have in that form.
    if (!currentEventAsFiled()) return false;
    const EventRecord oldRecord = glbDiaryEvents[std::size_t(gintcur)];
    bool deleted = false;
    if (quiet || askYesNo("Deleting event :" + FormatRecordLine(oldRecord, CRLF, "") + CRLF +
                              "Do you want to delete this event",
                          "Deleting Event from Diary")) {
        // The question was open a while: another program may have changed
        // or deleted the event meanwhile, or filed another under its
        // identifier. The Yes was given to the event as asked about, so
        // nothing else is deleted, and no meeting is cancelled for the
        // others in a version they may no longer have.
        if (!quiet && !filedAsShown(oldRecord)) return false;
        if (loadedMonthComplete()) deleted = deleteLoadedEvent(gintcur);
    }
    if (quiet && !deleted) return false;
    offerCancellation(oldRecord);
    return deleted;
}

void ReloadIfFileChanged()
{
    const std::string stamp = fileStamp(glbCurrentDiaryFile);
    const bool extraChanged =
        gBoolExtraDiaryDataLoaded && fileStamp(glbExtraDiaryFile) != glbExtraDiaryFileTime;
    if (!stamp.empty() && stamp == glbDiaryFileTime && !extraChanged) return;

    // With no current event the loaded month is reloaded.
    const bool follow = currentIsValid() && !isBlankRecord(glbDiaryEvents[std::size_t(gintcur)]);
    const EventRecord current = follow ? glbDiaryEvents[std::size_t(gintcur)] : EventRecord{};
    QDate date = follow ? ParseDateText(current.DateEvent) : QDate();
    if (!date.isValid()) date = glbDiaryDate;
    if (!date.isValid()) return;

    WriteLog("Auto reloading datafile ... disk version changed", 0);
    LoadDiaryData(date);
    // Another program may have added or removed lines before the event, so
    // its old index can now name another event.
    if (follow) {
        gintcur = findLoadedRecord(current);
        if (gintcur < 0)
            WriteLog("The current event " + current.id + " is no longer in " + glbMainDiaryFile, 0);
    }
}

}  // namespace daybrook
