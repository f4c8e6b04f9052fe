#include "almanor/views/modTasks.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QByteArray>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/EventDialogs.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/ListColumns.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/PCUsageList.h"
#include "almanor/views/TimeSlotTable.h"
#include "almanor/views/modDiary.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

EventRecord glbTaskRecord;

namespace {

const std::string Separator(1, RecordSeparator);
const std::string MarkerLine =
    "this was changed by the Almanor- save it to the server Mr. Tidewire";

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
    EventRecord record;
    forEachLine(read.bytes, [&](std::string_view line) {
        if (trim(std::string(line)).empty()) return;
        ParseRecordLine(line, record);
        gintTaskMinutes += lengthMinutes(record.length);
        AddTaskRow(lstTasks, record, glbTaskHeadings);
    });
}

namespace {

// The change marker that tells Tidewire to send the task file.
std::string taskMarkerPath(const std::string& file)
{
    return joinPath(programFolder(), fileNameOf(file) + ".dataChanged");
}

// Takes back what a failed save added to the marker: a marker the save made
// goes, one that stood before is cut back to its old length. Only while the
// marker holds exactly what it held plus the save's own bytes: a marker that
// another program changed meanwhile is left (one line too many only makes
// Tidewire send the file again), and a folder at its name is never touched.
void undoMarker(const std::string& marker, bool existed, off_t oldSize, off_t added)
{
    struct stat now {};
    if (::lstat(marker.c_str(), &now) != 0 || !S_ISREG(now.st_mode)) return;
    bool undone = false;
    if (now.st_size == oldSize + added)
        undone = existed ? ::truncate(marker.c_str(), oldSize) == 0 : ::unlink(marker.c_str()) == 0;
    if (!undone)
        WriteLog("SaveTasks - the change marker " + marker + " could not be taken back", 0);
}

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
    std::string bytes;
    const int rows = lstTasks ? lstTasks->topLevelItemCount() : 0;
    for (int i = 0; i < rows; ++i) bytes += taskRowLine(lstTasks->topLevelItem(i)) + CRLF;

    // The marker is written first, under the task file's lock: Tidewire
    // takes the same lock before it reads the file, so it can never send
    // the old file and drop the marker of the new one. A save that cannot
    // leave its marker saves nothing, since the server would never hear of
    // it; a save that fails after it takes the marker back.
    errno = 0;
    FileLock lock(file);
    if (!lock.locked()) return failTaskSave(file, errno ? errno : EWOULDBLOCK);

    const std::string marker = taskMarkerPath(file);
    struct stat old {};
    const bool existed = ::stat(marker.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const off_t oldSize = existed ? old.st_size : 0;
    const std::string markerLine = MarkerLine + CRLF;
    errno = 0;
    if (!appendToFile(marker, markerLine)) {
        // A failed append is cut back already; a marker it made stays empty.
        const int error = errno;
        if (!existed) undoMarker(marker, false, 0, 0);
        return failTaskSave(file, error);
    }

    errno = 0;
    if (!writeFileAtomic(file, bytes)) {
        const int error = errno;
        undoMarker(marker, existed, oldSize, off_t(markerLine.size()));
        return failTaskSave(file, error);
    }
    WriteLog("Made warning file " + marker + " for Tidewire to save the task file " + file, 0);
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

void MoveAppointmentToTasks(QTreeWidget* lstTasks, DiaryMainWindow& window)
{
    if (!lstTasks || gintcur < 0 || static_cast<std::size_t>(gintcur) >= glbDiaryEvents.size())
        return;
    const EventRecord record = glbDiaryEvents[std::size_t(gintcur)];
    const std::string line = FormatRecordLine(record, Separator, "");
    if (line.empty()) return;

    // The task file first: the event leaves the diary only once the task
    // file holds it.
    AddTaskRow(lstTasks, record, glbTaskHeadings);
    if (!SaveTasks(lstTasks) || !taskFileHolds(line)) {
        delete lstTasks->takeTopLevelItem(lstTasks->topLevelItemCount() - 1);
        WriteLog(
            "MoveAppointmentToTasks - the task file does not hold the event - it stays in "
            "the diary: " +
                record.details,
            0);
        return;
    }
    // A month that did not let the event go would leave it in both files:
    // the task goes again, and the event stays where it was.
    const std::int32_t index = gintcur;
    DeleteEvent(true);
    if (monthFileHoldsId(record)) {
        if (FindRecordIndexByID(record.id) < 0) {
            const std::size_t at = std::min(std::size_t(index), glbDiaryEvents.size());
            glbDiaryEvents.insert(glbDiaryEvents.begin() + std::ptrdiff_t(at), record);
            ++glbDiaryEventCount;
        }
        gintcur = FindRecordIndexByID(record.id);
        delete lstTasks->takeTopLevelItem(lstTasks->topLevelItemCount() - 1);
        if (!SaveTasks(lstTasks))
            WriteLog("MoveAppointmentToTasks - " + record.id +
                         " could not be taken back out of the task file",
                     0);
        WriteLog(
            "MoveAppointmentToTasks - the diary still holds the event - it stays an "
            "appointment: " +
                record.details,
            0);
    }
    window.DiaryTopLevelDisplay(calendarDate(window));
}

void MoveTaskToAppointment(QTreeWidget* lstTasks, QTableWidget* gridDays)
{
    QTreeWidgetItem* row = selectedRow(lstTasks);
    if (!row || !gridDays) return;
    const int slot = gridDays->currentRow();
    const QDate date = colData(gridDays, gridDays->currentColumn()).toDate();
    if (!date.isValid() || slot < 1 || slot > glbTimeSlots.SlotCount ||
        slot > TimeSlotTable::MaxSlots) {
        WriteLog(
            "MoveTaskToAppointment - the drop cell is not a slot of a day - the task stays "
            "in the task list",
            0);
        return;
    }

    addEventSlot();
    EventRecord& record = glbDiaryEvents[std::size_t(gintcur)];
    ParseRecordLine(taskRowLine(row), record);
    record.id = GetUniqueID(GetDiaryFileNameForDate(date), date, Separator);
    record.DateEvent = FormatDate(date, "yyyymmdd");
    record.TimeEvent = glbTimeSlots.SlotKeys[std::size_t(slot)];

    // The month file first: the task leaves the list only once the event
    // stands in its file. The loaded record takes the identifier the file
    // gave it, so that the save that follows finds it there once.
    EventRecord copy = record;
    if (!fileInItsMonth(copy)) {
        dropEventSlot();
        return;
    }
    record.id = copy.id;
    if (!loadedMonthHolds(record.DateEvent)) {
        dropEventSlot();
        gintcur = -1;
    }

    const int index = lstTasks->indexOfTopLevelItem(row);
    lstTasks->takeTopLevelItem(index);
    if (SaveTasks(lstTasks)) {
        delete row;
        return;
    }
    // The task stays a task: the event leaves its month again, so that it
    // stands in one file only.
    lstTasks->insertTopLevelItem(index, row);
    if (!takeOutOfItsMonth(copy)) return;
    if (gintcur >= 0 && gintcur == glbDiaryEventCount &&
        glbDiaryEvents[std::size_t(gintcur)].id == copy.id)
        dropEventSlot();
    gintcur = -1;
}

}  // namespace daybrook
