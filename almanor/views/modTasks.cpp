#include "almanor/views/modTasks.h"

#include <QByteArray>
#include <QTableWidget>
#include <QTreeWidget>
#include <cerrno>
#include <cstring>
#include <vector>

#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/EventDialogs.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/PCUsageList.h"
#include "almanor/views/ReminderLead.h"
#include "almanor/views/TimeSlotTable.h"
#include "almanor/views/modDiary.h"
#include "diary_store/DiaryChanges.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

EventRecord glbTaskRecord;

namespace {

const std::string Separator(1, RecordSeparator);

void reportSaveStep(int error)
{
    thePrompt().messageBox(
        "Error Saving Task list #" + std::to_string(error) + " = " + std::strerror(error),
        PromptButtons::OK, PromptIcon::None, "");
}

QTreeWidgetItem* selectedRow(QTreeWidget* lstTasks)
{
    if (!lstTasks) return nullptr;
    const auto selected = lstTasks->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

bool taskFileHolds(const std::string& line)
{
    const CappedRead read = readFileCapped(glbTaskFile, MonthFileCap);
    if (!read.ok() || line.empty()) return false;
    bool found = false;
    forEachLine(read.bytes, [&](std::string_view l) { found = found || l == line; });
    return found;
}

QDate calendarDate(DiaryMainWindow& window)
{
    const MonthView* calendar = window.MonthView1();
    return calendar && calendar->Value().isValid() ? calendar->Value() : clockNow().date();
}

}  // namespace

std::string taskRowLine(const QTreeWidgetItem* row)
{
    const QByteArray bytes = row->data(0, ListItemTagRole).toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void setTaskRowLine(QTreeWidgetItem* row, const std::string& line)
{
    row->setData(0, ListItemTagRole, QByteArray(line.data(), static_cast<qsizetype>(line.size())));
}

void LoadTasks(QTreeWidget* lstTasks, DiaryMainWindow& window)
{
    if (!lstTasks) return;
    lstTasks->clear();
    SetupTaskColumns(lstTasks, window);
    if (glbTaskFile.empty() || !fileExists(glbTaskFile)) {
        WriteLog("No task file found", 3);
        if (!glbTaskFile.empty()) rememberLoadedLines(glbTaskFile, "");
        return;
    }
    gintTaskMinutes = 0;
    // The task file comes from the server too: it is read as any file
    // another program can write, through a link never and up to its cap.
    errno = 0;
    const CappedRead read = readFileCapped(glbTaskFile, MonthFileCap);
    if (!read.ok()) {
        const char* why = read.status == ReadStatus::TooBig       ? "the file is too big"
                          : read.status == ReadStatus::NotRegular ? "not a regular file"
                                                                  : std::strerror(errno);
        WriteLog("Error loading tasks :" + std::string(why), 0);
        return;
    }
    rememberLoadedLines(glbTaskFile, read.bytes);
    EventRecord record;
    forEachLine(read.bytes, [&](std::string_view line) {
        if (trim(std::string(line)).empty()) return;
        ParseRecordLine(line, record);
        gintTaskMinutes += lengthMinutes(record.length);
        AddTaskRow(lstTasks, record, glbTaskHeadings);
    });
}

std::int64_t TaskListMinutes(const QTreeWidget* lstTasks)
{
    std::int64_t minutes = 0;
    const int rows = lstTasks ? lstTasks->topLevelItemCount() : 0;
    EventRecord record;
    for (int i = 0; i < rows; ++i) {
        ParseRecordLine(taskRowLine(lstTasks->topLevelItem(i)), record);
        addToTotal(minutes, lengthMinutes(record.length));
    }
    return minutes;
}

namespace {

bool failTaskSave(const std::string& file, int error)
{
    reportSaveStep(error ? error : EIO);
    WriteLog("SaveTasks - " + file + " could not be written - it stays as it was", 0);
    return false;
}

}  // namespace

bool SaveTasks(QTreeWidget* lstTasks)
{
    const std::string file = glbTaskFile;
    std::vector<std::string> lines;
    const int rows = lstTasks ? lstTasks->topLevelItemCount() : 0;
    for (int i = 0; i < rows; ++i) lines.push_back(taskRowLine(lstTasks->topLevelItem(i)));
    // Another program may have added a task since the list was loaded: only
    // this list's own changes are applied to the file as it is now.
    int error = 0;
    if (!saveLinesMerged(file, lines, error)) return failTaskSave(file, error);
    WriteLog("Made warning file " + ChangeMarker(file).path() +
                 " for Tidewire to save the task file " + file,
             0);
    return true;
}

void AddTask(QTreeWidget* lstTasks, DiaryMainWindow& window)
{
    gBoolEditExisting = false;
    glbTaskRecord = EventRecord{};
    theEventDialogs().frmEditTask();
    if (gBoolEditCancelled) return;
    AddTaskRow(lstTasks, glbTaskRecord, glbTaskHeadings);
    SaveTasks(lstTasks);
    LoadTasks(lstTasks, window);
    ShowPeriodStatus(window, window.status(), calendarDate(window));
}

void EditSelectedTask(QTreeWidget* lstTasks, DiaryMainWindow& window)
{
    QTreeWidgetItem* row = selectedRow(lstTasks);
    if (!row) {
        WriteLog("EditSelectedTask - no task is selected - nothing to edit", 3);
        return;
    }
    ParseRecordLine(taskRowLine(row), glbTaskRecord);
    gBoolEditExisting = true;
    theEventDialogs().frmEditTask();
    if (gBoolEditCancelled) return;
    setTaskRowLine(row, FormatRecordLine(glbTaskRecord, Separator, ""));
    SaveTasks(lstTasks);
    LoadTasks(lstTasks, window);
}

void AddTaskRow(QTreeWidget* lstTasks, const EventRecord& record, const EventRecord& headings)
{
    if (!lstTasks) return;
    auto* row = new QTreeWidgetItem(lstTasks);
    setTaskRowLine(row, FormatRecordLine(record, Separator, ""));
    if (!trim(record.DateRemind).empty()) {
        row->setText(0, toDisplay("   " + record.DateRemind));
        row->setIcon(0, imageListIcon("reminder"));
        row->setData(0, ImageKeyRole, QStringLiteral("reminder"));
    } else {
        row->setText(0, QStringLiteral(" "));
    }
    int column = 1;
    for (const ListColumn& col : ListColumns) {
        if (headings.*col.field == HideHeading) continue;
        row->setText(column++, toDisplay(record.*col.field));
    }
}

void SetupTaskColumns(QTreeWidget* lstTasks, DiaryMainWindow& window)
{
    if (!lstTasks) return;
    SetupListColumns(glbTaskHeadings, lstTasks);
    if (QWidget* splitter = window.imgSplitter()) window.SizeControls(controlLeft(splitter));
    lstTasks->show();
}

namespace {

// The task list and its file as the destination of an appointment's move.
class TaskDestination : public MoveDestination {
public:
    TaskDestination(QTreeWidget* lstTasks, const EventRecord& record)
        : list_(lstTasks), record_(record), line_(FormatRecordLine(record, Separator, ""))
    {
    }
    bool write() override
    {
        AddTaskRow(list_, record_, glbTaskHeadings);
        row_ = list_->topLevelItem(list_->topLevelItemCount() - 1);
        if (SaveTasks(list_)) return true;
        dropRow();
        return false;
    }
    bool holds() override { return taskFileHolds(line_); }
    bool takeBack() override
    {
        dropRow();
        return SaveTasks(list_);
    }
    std::string name() const override { return glbTaskFile; }

private:
    void dropRow()
    {
        delete list_->takeTopLevelItem(list_->indexOfTopLevelItem(row_));
        row_ = nullptr;
    }

    QTreeWidget* list_;
    EventRecord record_;
    std::string line_;
    QTreeWidgetItem* row_ = nullptr;
};

}  // namespace

void MoveAppointmentToTasks(QTreeWidget* lstTasks, DiaryMainWindow& window)
{
    if (!lstTasks || gintcur < 0 || static_cast<std::size_t>(gintcur) >= glbDiaryEvents.size())
        return;
    // The task is made of the event as it was shown, and only while its
    // file still holds it so: another program may have changed or deleted it
    // since, or filed another event under its identifier.
    if (!currentEventAsFiled()) {
        window.DiaryTopLevelDisplay(calendarDate(window));
        return;
    }
    const EventRecord record = glbDiaryEvents[std::size_t(gintcur)];
    if (FormatRecordLine(record, Separator, "").empty()) return;

    // The task file first: the event leaves the diary only once the task
    // file holds it, and the task goes again when the diary keeps it.
    TaskDestination to(lstTasks, record);
    MoveStep failedAt{};
    if (!moveEvent(
            to, [] { return DeleteEvent(true); }, &failedAt)) {
        if (failedAt != MoveStep::SourceDelete) return;
        gintcur = FindRecordIndexByID(record.id);
    }
    window.DiaryTopLevelDisplay(calendarDate(window));
}

bool MoveTaskToAppointment(QTreeWidget* lstTasks, QTableWidget* gridDays)
{
    QTreeWidgetItem* row = selectedRow(lstTasks);
    if (!row || !gridDays) return false;
    const int slot = gridDays->currentRow();
    const QDate date = colData(gridDays, gridDays->currentColumn()).toDate();
    if (!date.isValid() || slot < 1 || slot > glbTimeSlots.SlotCount ||
        slot > TimeSlotTable::MaxSlots) {
        WriteLog(
            "MoveTaskToAppointment - the drop cell is not a slot of a day - the task stays "
            "in the task list",
            0);
        return false;
    }
    EventRecord task;
    ParseRecordLine(taskRowLine(row), task);
    EventRecord record = task;
    record.DateEvent = FormatDate(date, "yyyymmdd");
    record.TimeEvent = glbTimeSlots.SlotKeys[std::size_t(slot)];
    // "Must be completed by" keeps its distance from the task's day and time.
    keepReminderLead(task, record);

    // The month file first: the task leaves the list only once the event
    // stands in its file, under the identifier the file gave it.
    const int index = lstTasks->indexOfTopLevelItem(row);
    const auto leaveTasks = [&] {
        lstTasks->takeTopLevelItem(index);
        if (SaveTasks(lstTasks)) return true;
        lstTasks->insertTopLevelItem(index, row);
        return false;
    };
    if (!moveToItsMonth(record, leaveTasks)) return false;
    delete row;
    // The loaded month takes the event as its file holds it, so that the
    // save that follows finds it there once.
    if (loadedMonthHolds(record.DateEvent)) {
        addEventSlot();
        glbDiaryEvents[std::size_t(gintcur)] = record;
    } else {
        gintcur = -1;
    }
    return true;
}

}  // namespace daybrook
