#include "common/ScriptedEventDialogs.h"

#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/modTasks.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/TextConv.h"

namespace daybrook::test {

namespace {

bool currentIsValid()
{
    // A gintcur of -1, meaning no current event, fails the first test, so the cast to size_t only
    // ever sees a non-negative value.
    return gintcur >= 0 && static_cast<std::size_t>(gintcur) < glbDiaryEvents.size();
}

std::string monthOf(const QDate& date)
{
    // Two dates give the same key exactly when they fall in the same month, which is what the
    // reschedule step compares.
    return FormatDate(date, "yyyymm");
}

}  // namespace

void ScriptedEventDialogs::show(const char* dialog, std::deque<Step>& steps,
                                const EventRecord& record)
{
    // The showing is recorded before the step runs, so it holds the state the dialog was given
    // rather than what the step then changes. It is marked unscripted when the queue is empty.
    Showing showing{dialog, gBoolEditExisting, gintcur, record, !steps.empty()};
    showings_.push_back(showing);
    if (steps.empty()) return;
    // The step is taken off the queue before it is called, so a step that shows the same dialog
    // again gets the next queued step and not itself.
    Step step = std::move(steps.front());
    steps.pop_front();
    // An empty step ends the showing like an unscripted one and leaves every flag as it was.
    if (step) step();
}

void ScriptedEventDialogs::frmEditEvent()
{
    // With no valid current event the showing records a default EventRecord.
    show("frmEditEvent", editEvent_,
         currentIsValid() ? glbDiaryEvents[std::size_t(gintcur)] : EventRecord{});
}

void ScriptedEventDialogs::frmRescheduleEvent()
{
    // The dialog clears the cancel flag when it loads.
    gBoolEditCancelled = false;
    show("frmRescheduleEvent", reschedule_, glbRescheduleRecord);
}

void ScriptedEventDialogs::frmEditTask()
{
    show("frmEditTask", editTask_, glbTaskRecord);
}

ScriptedEventDialogs::Step ScriptedEventDialogs::editEventOK(
    std::function<void(EventRecord&)> change)
{
    return [change = std::move(change)]() {
        // With no current event the step changes nothing, and both flags stay as they were.
        if (!currentIsValid()) return;
        EventRecord& record = glbDiaryEvents[std::size_t(gintcur)];
        if (change) change(record);
        // Line breaks are stripped after the test's change, so any breaks that the change itself
        // adds are removed as well.
        record.details = StripLineBreaks(record.details);
        // Only a new record gets an id, and it is taken after the change so that a changed date
        // picks its own month file.
        if (!gBoolEditExisting) {
            const QDate date = ParseDateText(record.DateEvent);
            record.id =
                GetUniqueID(GetDiaryFileNameForDate(date), date, std::string(1, RecordSeparator));
        }
        gBoolEditChanged = true;
        gBoolEditCancelled = false;
        WriteLog("Edit form: cmdOK_Click - final record = " +
                     FormatRecordLine(record, std::string(1, RecordSeparator), ""),
                 0);
    };
}

ScriptedEventDialogs::Step ScriptedEventDialogs::editEventCancel()
{
    return []() {
        gBoolEditChanged = false;
        gBoolEditCancelled = true;
        WriteLog("User clicked cancel in frmEditEvent", 3);
    };
}

ScriptedEventDialogs::Step ScriptedEventDialogs::rescheduleOK(const QDate& date,
                                                              const std::string& time,
                                                              const std::string& details)
{
    return [date, time, details]() {
        bool reload = monthOf(date) != monthOf(glbDiaryDate);
        // The file's stamp is compared only when the month already matches, since a month change
        // reloads anyway.
        if (!reload && fileStamp(glbCurrentDiaryFile) != glbDiaryFileTime) {
            WriteLog("Auto reloading datafile ... disk version changed", 3);
            reload = true;
        }
        if (!reload && glbNumDaysToDisplay == 7) {
            // Qt numbers Monday 1 to Sunday 7. For Sunday 2026-03-01 the Monday is 2026-02-23, a
            // February date, so the week spans two months and the data is reloaded.
            const QDate monday = date.addDays(1 - date.dayOfWeek());
            reload = monday.month() != date.month() || monday.addDays(6).month() != date.month();
        }
        if (reload) {
            LoadDiaryData(date);
            // After a reload no event is current.
            gintcur = -1;
        }
        glbRescheduleRecord.DateEvent = FormatDate(date, "yyyymmdd");
        glbRescheduleRecord.TimeEvent = time;
        glbRescheduleRecord.details = details;
        gBoolEditChanged = true;
        gBoolEditCancelled = false;
    };
}

ScriptedEventDialogs::Step ScriptedEventDialogs::rescheduleCancel()
{
    // Only the cancel flag is set, so gBoolEditChanged keeps whatever value it had.
    return []() { gBoolEditCancelled = true; };
}

ScriptedEventDialogs::Step ScriptedEventDialogs::editTaskOK(
    std::function<void(EventRecord&)> change)
{
    return [change = std::move(change)]() {
        if (change) change(glbTaskRecord);
        gBoolEditChanged = true;
        gBoolEditCancelled = false;
    };
}

ScriptedEventDialogs::Step ScriptedEventDialogs::editTaskCancel()
{
    return []() {
        gBoolEditChanged = false;
        gBoolEditCancelled = true;
    };
}

}  // namespace daybrook::test
