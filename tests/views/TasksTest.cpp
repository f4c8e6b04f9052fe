/*
 * Exercises the task list hosted in a ViewsHostWindow. LoadTasks reads the task file into tree
 * rows, SaveTasks writes the rows back with a change marker beside the file, and scripted dialogs
 * add and edit tasks. Tasks and diary appointments also move between the task file and the month
 * files. Failed writes (a missing folder, a taken marker name, a blocked month file) must leave
 * every file and row as it was.
 */
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <set>

#include "EventOpsEnv.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/frmEditTask.h"
#include "almanor/views/modDiary.h"
#include "common/ScriptedEventDialogs.h"
#include "common/ViewsHostWindow.h"
#include "foundation/modControlHandling.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

class TasksTest : public EventOpsEnv {
protected:
    // The window is built after the environment and destroyed before it in TearDown, so it never
    // outlives the setup it was created in.
    void SetUp() override
    {
        EventOpsEnv::SetUp();
        window = std::make_unique<ViewsHostWindow>();
        tasks = window->lstTasks();
    }
    void TearDown() override
    {
        window.reset();
        EventOpsEnv::TearDown();
    }

    // Every task shares the date 20240110 0900. The reminder time 1700 is set only when a reminder
    // date is given, so a task without one has both fields empty.
    static EventRecord task(const std::string& details, const std::string& remind = "",
                            const std::string& length = "30")
    {
        EventRecord r = eventOf("20240110", "0900", details, length, "todo");
        r.DateRemind = remind;
        r.TimeRemind = remind.empty() ? "" : "1700";
        return r;
    }
    // Gives each top-level row's stored record line, in row order, for comparing against lineOf.
    std::vector<std::string> rowLines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < tasks->topLevelItemCount(); ++i)
            lines.push_back(taskRowLine(tasks->topLevelItem(i)));
        return lines;
    }
    void selectRow(int i) { tasks->topLevelItem(i)->setSelected(true); }
    std::string marker() const { return markerOf("tasks.dat"); }

    std::unique_ptr<ViewsHostWindow> window;
    QTreeWidget* tasks = nullptr;
};

TEST_F(TasksTest, LoadSkipsBlankLinesAndBuildsRowsByTheHeadings)
{
    // The lengths 20 and 25 make gintTaskMinutes 45 below: the sum of the loaded tasks' lengths.
    const EventRecord due = task("with a date", "20240120", "20");
    const EventRecord open = task("without", "", "25");
    // The file starts with a blank line, has a whitespace-only line and ends in a bare LF; only
    // the two records may become rows.
    writeFile(glbTaskFile, "\r\n" + lineOf(due) + "\r\n   \r\n" + lineOf(open) + "\n");
    // Only the fifth heading is shown, so the tree has the date column plus one text column.
    glbTaskHeadings =
        EventRecord{"<hide>", "<hide>", "<hide>", "<hide>", "Text",   "<hide>", "<hide>", "<hide>",
                    "<hide>", "<hide>", "<hide>", "<hide>", "<hide>", "<hide>", "<hide>"};

    LoadTasks(tasks, *window);

    ASSERT_EQ(rowLines(), (std::vector<std::string>{lineOf(due), lineOf(open)}));
    EXPECT_EQ(tasks->columnCount(), 2);
    QTreeWidgetItem* first = tasks->topLevelItem(0);
    // A task with a reminder date shows it, padded, with the "reminder" image key; one without
    // shows a single space and no key.
    EXPECT_EQ(first->text(0).toStdString(), "   20240120");
    EXPECT_EQ(first->data(0, ImageKeyRole).toString(), "reminder");
    EXPECT_EQ(first->text(1).toStdString(), "with a date");
    EXPECT_EQ(tasks->topLevelItem(1)->text(0).toStdString(), " ");
    EXPECT_FALSE(tasks->topLevelItem(1)->data(0, ImageKeyRole).isValid());
    EXPECT_EQ(gintTaskMinutes, 45);
    EXPECT_FALSE(tasks->isHidden());

    // Without a task file the list is empty and the minutes stay.
    glbLogLevel = 3;
    QFile::remove(QString::fromStdString(glbTaskFile));
    LoadTasks(tasks, *window);
    EXPECT_EQ(tasks->topLevelItemCount(), 0);
    // A missing file empties the list but does not reset the minute total.
    EXPECT_EQ(gintTaskMinutes, 45);
    EXPECT_NE(logText().find("No task file found"), std::string::npos);
}

TEST_F(TasksTest, ATaskFileThatIsALinkIsNotRead)
{
    // The task file can come from the server: a link planted in its place
    // must not show another file's lines.
    writeLines(path("elsewhere.dat"), {task("private line")});
    // The task file is replaced by a symbolic link to elsewhere.dat; loading must refuse it and
    // show none of its lines.
    QFile::remove(QString::fromStdString(glbTaskFile));
    ASSERT_TRUE(QFile::link(QString::fromStdString(path("elsewhere.dat")),
                            QString::fromStdString(glbTaskFile)));
    LoadTasks(tasks, *window);
    EXPECT_EQ(tasks->topLevelItemCount(), 0);
    EXPECT_NE(logText().find("Error loading tasks :not a regular file"), std::string::npos);
}

TEST_F(TasksTest, SavingAnEmptyListLeavesAnEmptyFileAndAMarker)
{
    writeLines(glbTaskFile, {task("old")});
    // Saving an empty list truncates the file to nothing and still writes the marker with its
    // fixed text.
    EXPECT_TRUE(SaveTasks(tasks));
    EXPECT_EQ(readFile(glbTaskFile), "");
    EXPECT_EQ(readFile(marker()),
              "this was changed by the Almanor- save it to the server Mr. Tidewire\r\n");
}

TEST_F(TasksTest, AnUnwritableTaskFileIsReportedOnceAndLeavesNoMarker)
{
    for (const char* details : {"one", "two", "three", "four", "five"})
        AddTaskRow(tasks, task(details), glbTaskHeadings);
    // The folder "missing" is never created, so opening the file fails.
    glbTaskFile = data + "missing/tasks.dat";

    EXPECT_FALSE(SaveTasks(tasks));

    // One failed save, one box, whatever the number of tasks.
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"Error Saving Task list #2 = No such file or directory"}));
    EXPECT_FALSE(fileExists(marker()));
}

TEST_F(TasksTest, ASaveWhoseMarkerCannotBeWrittenSavesNothing)
{
    writeLines(glbTaskFile, {task("old")});
    const std::string before = readFile(glbTaskFile);
    AddTaskRow(tasks, task("new"), glbTaskHeadings);
    // A directory takes the marker's name, so the marker write fails. The task file must then keep
    // its old content and get a single box.
    QDir().mkpath(QString::fromStdString(marker()));  // the marker's name is taken

    EXPECT_FALSE(SaveTasks(tasks));

    EXPECT_EQ(readFile(glbTaskFile), before);
    EXPECT_EQ(boxTexts().size(), 1u);
    EXPECT_NE(logText().find("SaveTasks - " + glbTaskFile + " could not be written"),
              std::string::npos);
}

// Another program appends tasks while the list is saved again and again:
// each save applies only the list's own change, so none of its tasks is lost.
TEST_F(TasksTest, TasksAnotherProcessAppendsWhileTheListIsSavedSurvive)
{
    writeLines(glbTaskFile, {task("mine")});
    LoadTasks(tasks, *window);
    QProcess other;
    // The helper appends 1000 tasks named "other ..." to the same file while this loop edits row 0
    // and saves.
    other.start(
        QStringLiteral(DAYBROOK_TEST_HELPER_DIR "/taskappender"),
        {QString::fromStdString(glbTaskFile), QStringLiteral("1000"), QStringLiteral("other")});
    ASSERT_TRUE(other.waitForStarted(10000));
    int saves = 0;
    while (other.state() != QProcess::NotRunning) {
        EventRecord edited = task("mine " + std::to_string(++saves));
        setTaskRowLine(tasks->topLevelItem(0), lineOf(edited));
        ASSERT_TRUE(SaveTasks(tasks));
        // The short wait lets the process state update between saves.
        other.waitForFinished(1);
    }
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    // The final save after the helper ends must still keep all 1000 appended tasks and exactly one
    // "mine" task: 1001 records in all.
    ASSERT_TRUE(SaveTasks(tasks));

    std::set<std::string> others;
    int mine = 0;
    for (const EventRecord& r : recordsIn(glbTaskFile)) {
        if (r.details.rfind("other ", 0) == 0) others.insert(r.details);
        if (r.details.rfind("mine", 0) == 0) ++mine;
    }
    EXPECT_EQ(others.size(), 1000u);
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(recordsIn(glbTaskFile).size(), 1001u);
}

TEST_F(TasksTest, AddingThroughTheDialogSavesAndEditingCancelledChangesNothing)
{
    // The scripted dialog runs when AddTask opens the edit dialog. It types the details and
    // presses OK, after which the file is saved and the marker written at once.
    dialogs->addEditTask([]() {
        frmEditTask dialog;
        dialog.txtDetails->setPlainText("Call the bank");
        dialog.cmdOK->click();
    });
    AddTask(tasks, *window);

    const auto saved = recordsIn(glbTaskFile);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].details, "Call the bank");
    EXPECT_EQ(rowLines(), std::vector<std::string>{lineOf(saved[0])});
    EXPECT_TRUE(fileExists(marker()));

    const std::string before = readFile(glbTaskFile);
    selectRow(0);
    // A cancelled edit must leave the file bytes and the row unchanged.
    dialogs->addEditTask(ScriptedEventDialogs::editTaskCancel());
    EditSelectedTask(tasks, *window);
    EXPECT_EQ(readFile(glbTaskFile), before);
    EXPECT_EQ(rowLines(), std::vector<std::string>{lineOf(saved[0])});

    selectRow(0);
    // The dialog is shown the old details, and the edited ones reach the file.
    dialogs->addEditTask(ScriptedEventDialogs::editTaskOK(
        [](EventRecord& r) { r.details = "Call the bank again"; }));
    EditSelectedTask(tasks, *window);
    EXPECT_EQ(dialogs->showings().back().record.details, "Call the bank");
    EXPECT_EQ(recordsIn(glbTaskFile).at(0).details, "Call the bank again");
}

class TaskMovesTest : public TasksTest {
protected:
    // January's file holds two events with Dentist loaded on the diary. The task file is empty,
    // and the grid's column 4 is dated 2024-01-17, with rows for the slots plus two more.
    void SetUp() override
    {
        TasksTest::SetUp();
        event = eventOf("20240115", "1000", "Dentist");
        writeLines(monthFile("202401"), {eventOf("20240110", "0900", "stays"), event});
        LoadDiaryData(QDate(2024, 1, 15));
        writeFile(glbTaskFile, "");
        LoadTasks(tasks, *window);
        grid.setColumnCount(9);
        grid.setRowCount(glbTimeSlots.SlotCount + 2);
        setColData(&grid, 4, QVariant(QDate(2024, 1, 17)));
    }
    QTableWidget grid;
    EventRecord event;
};

TEST_F(TaskMovesTest, AnAppointmentBecomesATaskAndComesBackWithANewIdentifierForItsDropCell)
{
    // gintcur picks the record MoveAppointmentToTasks takes.
    gintcur = FindRecordIndexByID(event.id);
    MoveAppointmentToTasks(tasks, *window);

    const auto saved = recordsIn(glbTaskFile);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], event);  // identifier, date and time kept
    EXPECT_FALSE(findDetails(recordsIn(monthFile("202401")), "Dentist"));
    EXPECT_EQ(window->displayedDates.size(), 1u);

    LoadTasks(tasks, *window);
    selectRow(0);
    grid.setCurrentCell(3, 4);  // the third slot: 09:00
    MoveTaskToAppointment(tasks, &grid);
    // SaveDiaryArray writes the diary to the month files so they can be read back.
    SaveDiaryArray();

    const auto jan = recordsIn(monthFile("202401"));
    ASSERT_EQ(jan.size(), 2u);
    const auto back = findDetails(jan, "Dentist");
    ASSERT_TRUE(back);
    // Returning on a new day gives a new identifier, "D" plus the drop date plus "0001".
    EXPECT_EQ(back->id, "D202401170001");
    EXPECT_EQ(back->DateEvent, "20240117");
    EXPECT_EQ(back->TimeEvent, "0900");
    EXPECT_EQ(tasks->topLevelItemCount(), 0);
    EXPECT_EQ(readFile(glbTaskFile), "");
}

// "Must be completed by" keeps its distance from the task's day and time
// (by whole days for a task without a time), on the task's new day where
// that distance would carry it out of the month it is filed in.
TEST_F(TaskMovesTest, ATaskDroppedOnTheGridKeepsItsCompletionLeadInItsMonth)
{
    struct Case {
        const char* name;
        const char* time;  // the task's
        QDate day;         // the drop cell's
        std::int16_t hour;
        const char* remindDate;
        const char* remindTime;
    };
    // Worked case, "into January": completion is 2 days 23:45 after 20261215 0900. Dropped at
    // 20270101 11:00 it becomes 20270104 1045. Without a task time it moves by 3 whole days and
    // keeps 0845. On 20261230 the lead would leave December, so it stays on 20261230 at 0945.
    const Case cases[] = {
        {"into January", "0900", QDate(2027, 1, 1), 11, "20270104", "1045"},
        {"a task without a time", "", QDate(2027, 1, 1), 11, "20270104", "0845"},
        {"carried out of December", "0900", QDate(2026, 12, 30), 10, "20261230", "0945"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventRecord t = eventOf("20261215", c.time, c.name, "30", "todo");
        t.DateRemind = "20261218";
        t.TimeRemind = "0845";
        writeLines(glbTaskFile, {t});
        LoadTasks(tasks, *window);
        selectRow(0);
        setColData(&grid, 4, QVariant(c.day));
        // The drop row is the slot at the case's hour, minute 0.
        grid.setCurrentCell(FindSlotRow(glbTimeSlots, c.hour, 0), 4);
        ASSERT_TRUE(MoveTaskToAppointment(tasks, &grid));
        SaveDiaryArray();

        // The record is filed in the month file of the drop day.
        const auto filed = findDetails(recordsIn(monthFile(FormatDate(c.day, "yyyymm"))), c.name);
        ASSERT_TRUE(filed);
        EXPECT_EQ(filed->DateEvent, FormatDate(c.day, "yyyymmdd"));
        EXPECT_EQ(filed->DateRemind, c.remindDate);
        EXPECT_EQ(filed->TimeRemind, c.remindTime);
    }
}

TEST_F(TaskMovesTest, AMoveWhoseWriteFailsLosesNothing)
{
    // The task file cannot be written: the appointment stays in the diary.
    const std::string monthBefore = readFile(monthFile("202401"));
    const std::string taskFile = glbTaskFile;
    // An uncreated folder makes the task write fail; the original path is restored afterwards.
    glbTaskFile = data + "missing/tasks.dat";
    gintcur = FindRecordIndexByID(event.id);
    MoveAppointmentToTasks(tasks, *window);
    EXPECT_EQ(readFile(monthFile("202401")), monthBefore);
    EXPECT_EQ(tasks->topLevelItemCount(), 0);
    glbTaskFile = taskFile;

    // The month file cannot be written: the task stays in the list and file.
    const EventRecord t = task("Renew passport");
    writeLines(glbTaskFile, {t});
    LoadTasks(tasks, *window);
    // A directory takes the name of February's month file, so filing the task there fails.
    QDir().mkpath(QString::fromStdString(monthFile("202402")));
    setColData(&grid, 4, QVariant(QDate(2024, 2, 7)));
    selectRow(0);
    grid.setCurrentCell(3, 4);
    // The diary's event count must not grow after a failed move.
    const std::int32_t count = glbDiaryEventCount;
    MoveTaskToAppointment(tasks, &grid);
    EXPECT_EQ(rowLines(), std::vector<std::string>{lineOf(t)});
    EXPECT_EQ(recordsIn(glbTaskFile), std::vector<EventRecord>{t});
    EXPECT_EQ(glbDiaryEventCount, count);
}

}  // namespace
}  // namespace daybrook::test
