/*
 * Tests the task editing dialog. It takes its task from glbTaskRecord and, when gBoolEditExisting
 * is set, opens in editing mode. OK writes the edited task back to glbTaskRecord and sets
 * gBoolEditChanged, while Cancel or Escape sets gBoolEditCancelled and leaves the record alone.
 * The completion date and time are held in DTPicker1 and DTPicker2, which are shown only while
 * chkRemind is ticked, and they are stored as DateRemind and TimeRemind. The tests expect a new
 * task to start at 09:05 on 1 January 2000 and to use the data folder provided by EventOpsEnv.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimeEdit>

#include "EventOpsEnv.h"
#include "almanor/views/frmEditTask.h"
#include "common/KeyInput.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

class EditTaskTest : public EventOpsEnv {
protected:
    // An existing task as the task list hands it to the dialog.
    static void editing(const std::string& date, const std::string& time,
                        const std::string& remind = "")
    {
        // eventOf gives the id "D" plus the date plus "0001", which later checks rely on.
        glbTaskRecord = eventOf(date, time, "Write report", "45", "work");
        glbTaskRecord.DateRemind = remind;
        // A remind time of 1600 is set only along with a remind date, so an empty remind means no
        // completion at all.
        glbTaskRecord.TimeRemind = remind.empty() ? "" : "1600";
        gBoolEditExisting = true;
    }
    static std::vector<std::string> items(const QComboBox* box)
    {
        std::vector<std::string> out;
        for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
        return out;
    }
};

TEST_F(EditTaskTest, AddingStartsNarrowAtNowWithTheDefaultLengthAndActions)
{
    const std::vector<std::string> defaults{"View",    "Edit",  "Phone", "Email",
                                            "Website", "Visit", "Work",  "Idea"};
    // A missing and an empty pick list both give the eight actions.
    for (const bool emptyList : {false, true}) {
        // The first pass has no references file, and the second pass has an empty one.
        if (emptyList) writeFile(data + "common_references.txt", "");
        frmEditTask dialog;
        EXPECT_EQ(dialog.windowTitle(), "Adding Task");
        EXPECT_EQ(dialog.dtPickDate->date(), QDate(2000, 1, 1));
        EXPECT_EQ(dialog.dtPickTime->time(), QTime(9, 5));
        EXPECT_TRUE(dialog.txtDetails->toPlainText().isEmpty());
        EXPECT_EQ(dialog.txtLength->text(), "30");
        EXPECT_TRUE(dialog.DTPicker1->isHidden());
        EXPECT_TRUE(dialog.DTPicker2->isHidden());
        EXPECT_EQ(items(dialog.cmbAction), defaults);
        // Narrow: the design's width, or more where the desktop's font needs
        // it, short of the wide part.
        const int narrow = dialog.width();
        // The narrow width is at least the design's 4085 twips but below 4410. The time picker
        // must fit inside it.
        EXPECT_GE(narrow, twipsToPixels(4085));
        EXPECT_LT(narrow, twipsToPixels(4410));
        EXPECT_LE(dialog.dtPickTime->geometry().right(), narrow);
        // The Details button toggles the dialog to a fixed 9000 twips, and a second press restores
        // exactly the narrow width.
        dialog.cmdDetails->click();
        EXPECT_EQ(dialog.cmdDetails->text(), "Details <<");
        EXPECT_EQ(dialog.width(), twipsToPixels(9000));
        dialog.cmdDetails->click();
        EXPECT_EQ(dialog.width(), narrow);
    }
    // The blank line is skipped, and the list keeps the file's order.
    writeFile(data + "common_references.txt", "Meeting\r\n\r\nPhone\r\n");
    frmEditTask dialog;
    EXPECT_EQ(items(dialog.cmbAction), (std::vector<std::string>{"Meeting", "Phone"}));
}

TEST_F(EditTaskTest, TickingTheCompletionBoxProposesTheTaskDateAQuarterHourEarlier)
{
    editing("20240110", "1000");
    frmEditTask dialog;
    EXPECT_EQ(dialog.windowTitle(), "Editing Task Details");
    EXPECT_FALSE(dialog.chkRemind->isChecked());
    // Ticking proposes the task's date at 15 minutes before its time, so 10:00 becomes 09:45.
    dialog.chkRemind->click();
    EXPECT_EQ(dialog.DTPicker1->date(), QDate(2024, 1, 10));
    EXPECT_EQ(dialog.DTPicker2->time(), QTime(9, 45));
    EXPECT_FALSE(dialog.DTPicker1->isHidden());
    EXPECT_FALSE(dialog.DTPicker2->isHidden());

    dialog.cmdOK->click();
    EXPECT_EQ(glbTaskRecord.DateRemind, "20240110");
    // Times are stored as four-digit HHMM, so 09:45 becomes "0945".
    EXPECT_EQ(glbTaskRecord.TimeRemind, "0945");
    EXPECT_EQ(glbTaskRecord.id, "D202401100001");
    EXPECT_EQ(glbTaskRecord.length, "45");
    EXPECT_TRUE(gBoolEditChanged);
    EXPECT_FALSE(gBoolEditCancelled);
}

TEST_F(EditTaskTest, ATimeTypedInFullIsTheOneStored)
{
    // Each case types a time either over the whole field or with the cursor on the minutes, into
    // either the task time or the completion time.
    const struct {
        bool completion;
        bool overWhole;  // else the cursor on the minutes
        const char* typed;
        const char* stored;
    } cases[] = {
        {false, false, "14:30", "1430"},
        {false, true, "1430", "1430"},
        {true, true, "08:15", "0815"},
        {true, false, "4:15 pm", "1615"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        editing("20240110", "1000");
        frmEditTask dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // Ticking first makes the completion picker visible and gives it 09:45 to type over.
        dialog.chkRemind->click();  // 09:45
        typeTime(c.completion ? dialog.DTPicker2 : dialog.dtPickTime, c.typed, c.overWhole);
        dialog.cmdOK->click();
        EXPECT_TRUE(gBoolEditChanged);
        EXPECT_EQ(c.completion ? glbTaskRecord.TimeRemind : glbTaskRecord.TimeEvent, c.stored);
    }
}

TEST_F(EditTaskTest, TheProposedCompletionNeverLeavesTheTasksDay)
{
    const struct {
        const char* time;
        QTime proposed;
    } cases[] = {
        {"0010", QTime(0, 0)}, {"0000", QTime(0, 0)}, {"0015", QTime(0, 0)}, {"0016", QTime(0, 1)}};
    for (const auto& c : cases) {
        editing("20240110", c.time);
        frmEditTask dialog;
        dialog.chkRemind->click();
        EXPECT_EQ(dialog.DTPicker1->date(), QDate(2024, 1, 10)) << c.time;
        EXPECT_EQ(dialog.DTPicker2->time(), c.proposed) << c.time;
    }
}

TEST_F(EditTaskTest, ACompletionDateOutsideTheTasksMonthKeepsTheDialogOpen)
{
    // The task moves from 31 January to 1 February while the unticked completion date stays in
    // January, so OK refuses it.
    editing("20240131", "1000");
    frmEditTask dialog;
    dialog.dtPickDate->setDate(QDate(2024, 2, 1));
    const EventRecord before = glbTaskRecord;

    dialog.cmdOK->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{
                              "The remind date must be within the same month as the date of "
                              "the event"});
    EXPECT_EQ(glbTaskRecord, before);
    EXPECT_FALSE(gBoolEditChanged);

    // Ticking and unticking moves the completion date along.
    dialog.chkRemind->click();
    dialog.chkRemind->click();
    dialog.cmdOK->click();
    EXPECT_EQ(glbTaskRecord.DateEvent, "20240201");
    EXPECT_EQ(glbTaskRecord.DateRemind, "");
    EXPECT_TRUE(gBoolEditChanged);
}

TEST_F(EditTaskTest, EnterInTheTextActsAsOkAndANewTaskGetsTheNextIdentifierOfItsDay)
{
    // The month file already holds one event on 1 January 2000 with sequence 0001, so the new task
    // gets 0002.
    writeLines(monthFile("200001"), {eventOf("20000101", "0800", "event of the day")});
    frmEditTask dialog;
    dialog.txtDetails->setPlainText("Line one\nline two");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return in the details box accepts the dialog, and the line break is stored as a space.
    QCoreApplication::sendEvent(dialog.txtDetails, &enter);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(glbTaskRecord.details, "Line one line two");
    EXPECT_EQ(glbTaskRecord.id, "D200001010002");
    EXPECT_EQ(glbTaskRecord.DateEvent, "20000101");
    EXPECT_EQ(glbTaskRecord.TimeEvent, "0905");
    EXPECT_TRUE(gBoolEditChanged);
}

TEST_F(EditTaskTest, CancelAndEscapeSetTheCancelledFlagAndLeaveTheTask)
{
    editing("20240110", "1000", "20240112");
    const EventRecord before = glbTaskRecord;
    for (const bool escape : {false, true}) {
        // The flags are set to the opposite of what is expected, so the test shows that Cancel and
        // Escape set both of them.
        gBoolEditChanged = true;
        gBoolEditCancelled = false;
        frmEditTask dialog;
        EXPECT_TRUE(dialog.chkRemind->isChecked());
        // An existing remind loads ticked, with its date and the 1600 time.
        EXPECT_EQ(dialog.DTPicker1->date(), QDate(2024, 1, 12));
        EXPECT_EQ(dialog.DTPicker2->time(), QTime(16, 0));
        dialog.txtDetails->setPlainText("changed");
        if (escape) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&dialog, &esc);
        } else {
            dialog.cmdCancel->click();
        }
        EXPECT_TRUE(gBoolEditCancelled);
        EXPECT_FALSE(gBoolEditChanged);
        EXPECT_EQ(glbTaskRecord, before);
    }
}

}  // namespace
}  // namespace daybrook::test
