#include "almanor/views/modTasks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QByteArray>
#include <QTableWidget>
#include <QTreeWidget>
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

const std::string CRLF = "\r\n";
const std::string Separator(1, RecordSeparator);
const std::string MarkerLine =
    "this was changed by the Almanor- save it to the server Mr. Tidewire";

std::string folderWithSlash(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Reads the whole file; on a failure `error` is set and `bytes` keeps what
// was read before it.
bool readTaskFile(const std::string& path, std::string& bytes, int& error)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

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
    const auto bytes = readFileBytes(glbTaskFile);
    if (!bytes || line.empty()) return false;
    bool found = false;
    forEachLine(*bytes, [&](std::string_view l) { found = found || l == line; });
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
    std::string bytes;
    int error = 0;
    const bool read = readTaskFile(glbTaskFile, bytes, error);
    if (!read) {
        WriteLog("Error loading tasks :" + std::string(std::strerror(error)), 0);
        // Only lines read whole count after a failure.
        const auto lastLf = bytes.find_last_of('\n');
        bytes.resize(lastLf == std::string::npos ? 0 : lastLf + 1);
    }
    EventRecord record;
    forEachLine(bytes, [&](std::string_view line) {
        if (trim(std::string(line)).empty()) return;
        ParseRecordLine(line, record);
        gintTaskMinutes += lengthMinutes(record.length);
        AddTaskRow(lstTasks, record, glbTaskHeadings);
    });
}

bool SaveTasks(QTreeWidget* lstTasks)
{
    const std::string file = glbTaskFile;
    // The rows go to a file beside the task file, which replaces it only
    // when every row was written: a failing step leaves the old file whole.
    const std::string temp = folderWithSlash(file) + "." + fileNameOf(file) + ".saving";
    bool ok = true;
    auto fail = [&ok](int error) {
        ok = false;
        reportSaveStep(error ? error : EIO);
    };

    errno = 0;
    FileLock lock(file);
    const int lockError = errno;
    int fd = -1;
    if (!lock.locked()) {
        // A folder that is missing stops the lock file already.
        fail(lockError ? lockError : EWOULDBLOCK);
    } else {
        struct stat old {};
        const mode_t mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) fail(errno);
    }
    const int rows = lstTasks ? lstTasks->topLevelItemCount() : 0;
    for (int i = 0; i < rows; ++i) {
        if (fd < 0)
            fail(EBADF);
        else if (!writeAllTo(fd, taskRowLine(lstTasks->topLevelItem(i)) + CRLF))
            fail(errno);
    }
    if (fd < 0) {
        fail(EBADF);
    } else {
        errno = 0;
        bool closed = ::fsync(fd) == 0;
        int error = errno;
        if (::close(fd) != 0 && closed) {
            closed = false;
            error = errno;
        }
        if (!closed)
            fail(error);
        else if (ok && !renameFile(temp, file))
            fail(errno);
        if (!ok) ::unlink(temp.c_str());
    }
    if (!ok) {
        WriteLog("SaveTasks - " + file + " could not be written - it stays as it was", 0);
        return false;
    }

    // Tidewire sends the file once it finds the marker, so the marker comes
    // after the file is complete.
    const std::string marker = joinPath(programFolder(), fileNameOf(file) + ".dataChanged");
    errno = 0;
    if (!appendToFile(marker, MarkerLine + CRLF)) {
        reportSaveStep(errno);
        return true;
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
    DeleteEvent(true);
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
    if (SaveTasks(lstTasks))
        delete row;
    else
        lstTasks->insertTopLevelItem(index, row);
}

}  // namespace daybrook
