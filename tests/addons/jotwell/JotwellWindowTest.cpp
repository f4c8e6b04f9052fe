// The main window and the quick-event dialog, driven in-process against a
// temporary program folder that is also the data folder.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "JotwellEnv.h"
#include "addons/jotwell/frmDiaryQuickEventEdit.h"
#include "addons/jotwell/frmJotwell.h"
#include "common/ModalDriver.h"
#include "foundation/modConfig.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

using jot::frmDiaryQuickEventEdit;
using jot::frmJotwell;

// The single 0x1f byte that separates fields in quickadd.dat and in the month file.
const std::string Sep(1, '\x1f');

// A key pressed and let go in a control, as typing does.
void press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
           const QString& text = {})
{
    // sendEvent delivers the event synchronously, so the control has handled both the press and
    // the release before press returns, with no event loop needed.
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

void type(QWidget* w, const QString& text)
{
    // Each character becomes one press, with its code as the key and the character itself as the
    // text.
    for (QChar c : text) press(w, c.unicode(), Qt::NoModifier, QString(c));
}

std::vector<std::string> listed(const QListWidget& list)
{
    std::vector<std::string> items;
    // Collects the row texts in order, for comparison as a vector.
    for (int i = 0; i < list.count(); ++i) items.push_back(fromTyped(list.item(i)->text()));
    return items;
}

// The quick event lines of quickadd.dat.
std::string quickLine(const std::string& reference, const std::string& action,
                      const std::string& length, const std::string& details)
{
    // Appends CRLF so that quickLine results can be joined straight into the expected contents of
    // a whole file.
    return jot::MakeQuickEventLine(reference, action, length, details) + "\r\n";
}

class JotwellWindowTest : public JotwellEnv {
protected:
    void SetUp() override
    {
        JotwellEnv::SetUp();
        // The settings file lives in the test folder, and its dataPath points back at that folder,
        // so quickadd.dat, the list files and the month file are all read from and written to it.
        glbIniFile = path("daybrook.ini");
        writeFile(glbIniFile, "[Diary]\r\ndataPath=" + folder() + "/\r\n");
        // Every window in these tests starts with the same two quick events, at rows 0 and 1.
        writeFile(path("quickadd.dat"), quickLine("General", "Phone", "10", "Phone call to ...") +
                                            quickLine("House", "Maint.", "60", "Water plants"));
    }

    // The fixture's today falls in January 2000, as the month file name, the recorded date and the
    // "today's month file" check show.
    std::string monthFile() const { return readFile(path("D200001.dat")); }
    // The events of 1 January 2000 in the month file.
    std::size_t recordLines() const
    {
        // Wrapping the date in separators makes only the date field match. For example, the record
        // id "D200001010001" contains 20000101 but has a 'D' before it, not a separator. The
        // search resumes one byte past each hit, so each record is counted once.
        const std::string text = monthFile(), date = Sep + "20000101" + Sep;
        std::size_t n = 0;
        for (auto at = text.find(date); at != std::string::npos; at = text.find(date, at + 1)) ++n;
        return n;
    }
    void select(frmJotwell& w, int row)
    {
        // The row is set first and the click handler is then run directly, which copies that quick
        // event into the four fields.
        w.lstEvents->setCurrentRow(row);
        w.lstEvents_Click();
    }
};

TEST_F(JotwellWindowTest, LoadListsTheQuickEventsAndTicksTheSwitchesFromTheSettings)
{
    // The lower-case "yes" is written on purpose; the window ticks the batch switch only for
    // "YES".
    EXPECT_TRUE(WriteINI("Jotwell", "OkToRunBatchMode", "yes", glbIniFile));
    EXPECT_TRUE(WriteINI("Jotwell", "ExitAfterAdd", "1", glbIniFile));
    frmJotwell w;
    EXPECT_EQ(w.windowTitle(), "Jotwell for Corvane Softwares Diary");
    EXPECT_EQ(listed(*w.lstEvents),
              (std::vector<std::string>{"Phone call to ...", "Water plants"}));
    EXPECT_EQ(w.cmbReference->count(), 9);
    EXPECT_EQ(w.cmbAction->count(), 12);
    EXPECT_EQ(w.cmbReference->currentText(), "");
    // With no event selected, the length box starts at "15".
    EXPECT_EQ(w.txtLength->text(), "15");
    EXPECT_FALSE(w.mnuOptionsAllowBatch->isChecked());  // only "YES" ticks it
    EXPECT_TRUE(w.mnuOptionsExitAfterAdd->isChecked());
    EXPECT_EQ(w.mnuEditAdd->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(w.mnuEditModify->shortcut(), QKeySequence("F2"));
    EXPECT_EQ(w.mnuEditDelete->shortcut(), QKeySequence("Ctrl+D"));
    EXPECT_EQ(w.mnuOptionsReference->shortcut(), QKeySequence("Ctrl+R"));
    EXPECT_EQ(w.mnuOptionsActions->shortcut(), QKeySequence("Ctrl+A"));
    EXPECT_TRUE(fileExists(path("D200001.dat")));  // today's month file

    // A menu click flips a switch once and writes it at once.
    w.mnuOptionsExitAfterAdd->trigger();
    EXPECT_FALSE(w.mnuOptionsExitAfterAdd->isChecked());
    // A click writes the switch at once: ExitAfterAdd is stored as "0" or "1", and
    // OkToRunBatchMode as "YES" or "NO".
    EXPECT_EQ(ReadINI(glbIniFile, "Jotwell", "ExitAfterAdd"), "0");
    w.mnuOptionsAllowBatch->trigger();
    EXPECT_TRUE(w.mnuOptionsAllowBatch->isChecked());
    EXPECT_EQ(ReadINI(glbIniFile, "Jotwell", "OkToRunBatchMode"), "YES");
    w.mnuOptionsAllowBatch->trigger();
    EXPECT_EQ(ReadINI(glbIniFile, "Jotwell", "OkToRunBatchMode"), "NO");
}

// A switch the file does not take (its lock refused) is shown in one box
// naming the file and the reason; it holds for this run.
TEST_F(JotwellWindowTest, ASwitchTheFileDidNotTakeIsShown)
{
    frmJotwell w;
    const std::string before = readFile(glbIniFile);
    // Exactly one settings lock is refused. The menu tick still changes for this run, but the file
    // keeps its old bytes and one box reports the failure.
    injectLockFailure(1);
    w.mnuOptionsExitAfterAdd->trigger();
    injectLockFailure(0);
    EXPECT_TRUE(w.mnuOptionsExitAfterAdd->isChecked());
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "The settings could not be written to " + glbIniFile +
                                             CRLF + "The file is in use by another program");
    EXPECT_EQ(readFile(glbIniFile), before);
}

TEST_F(JotwellWindowTest, RecordingAddsOnceAMinuteAndClearsOnlyTheDetails)
{
    frmJotwell w;
    select(w, 1);
    EXPECT_EQ(w.cmbReference->currentText(), "House");
    EXPECT_EQ(w.cmbAction->currentText(), "Maint.");
    EXPECT_EQ(w.txtLength->text(), "60");
    EXPECT_EQ(w.txtDetails->toPlainText(), "Water plants");
    w.cmdRecordEvent_Click();
    EXPECT_EQ(w.txtDetails->toPlainText(), "");
    EXPECT_EQ(w.cmbReference->currentText(), "House");
    EXPECT_EQ(w.txtLength->text(), "60");
    // A record line starts with its id, then the date, reference, time, length and action; the
    // time 0905 comes from the fixture's clock.
    EXPECT_NE(monthFile().find("D200001010001" + Sep + "20000101" + Sep + "House" + Sep + "0905" +
                               Sep + "60" + Sep + "Maint."),
              std::string::npos);
    EXPECT_NE(monthFile().find("Water plants"), std::string::npos);

    // The same again within the minute is skipped, without a word.
    select(w, 1);
    w.cmdRecordEvent_Click();
    // The same event again within the same minute adds no second record and shows no box.
    EXPECT_EQ(recordLines(), 1u);
    // Enter in a field records too; Ctrl+Enter in the details is a new line.
    select(w, 0);
    w.txtDetails->moveCursor(QTextCursor::End);
    // Ctrl+Return in the details inserts a line break instead of recording.
    press(w.txtDetails, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(w.txtDetails->toPlainText(), "Phone call to ...\n");
    press(w.txtLength, Qt::Key_Return);
    // A different event in the same minute is recorded, so there are now two lines.
    EXPECT_EQ(recordLines(), 2u);
    // The line break reached the month file as a blank.
    EXPECT_NE(monthFile().find("Phone call to ... \x1f"), std::string::npos);
    // ExitAfterAdd is off in this test, so no record ends the program.
    EXPECT_TRUE(ender->codes.empty());
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(JotwellWindowTest, ExitAfterAddEndsWithoutSavingThePlaceAndClosingSavesIt)
{
    EXPECT_TRUE(WriteINI("Jotwell", "ExitAfterAdd", "1", glbIniFile));
    {
        frmJotwell w;
        select(w, 0);
        w.cmdRecordEvent_Click();
        // With ExitAfterAdd on, a record ends the program with code 0 and writes no window place;
        // File Exit below does the same.
        EXPECT_EQ(ender->codes, std::vector<int>{0});
        EXPECT_EQ(ReadINI(glbIniFile, "frmJotwell", "Width"), "");
        w.mnuFileExit_Click();
        EXPECT_EQ(ender->codes, (std::vector<int>{0, 0}));
        EXPECT_EQ(ReadINI(glbIniFile, "frmJotwell", "Width"), "");
    }
    frmJotwell w;
    w.show();
    w.close();
    // Closing a shown window ends the program a third time and saves the window place, with
    // WindowState "0".
    EXPECT_EQ(ender->codes.size(), 3u);
    EXPECT_NE(ReadINI(glbIniFile, "frmJotwell", "Width"), "");
    EXPECT_EQ(ReadINI(glbIniFile, "frmJotwell", "WindowState"), "0");
}

// A failed add (the month's lock refused) has shown its box: the typed text
// and the window stay, even with "Exit Program When event is added" ticked,
// and the month is as it was. The next try records the text once and ends.
TEST_F(JotwellWindowTest, AFailedAddKeepsTheTextAndTheWindow)
{
    ASSERT_TRUE(WriteINI("Jotwell", "ExitAfterAdd", "1", glbIniFile));
    frmJotwell w;
    w.txtDetails->setPlainText("Called the bank");
    const std::string before = monthFile();
    // Only the month file's lock is refused. The add shows one box and keeps the text, and
    // ExitAfterAdd does not end the program.
    injectLockFailure(1);
    w.cmdRecordEvent_Click();
    injectLockFailure(0);
    EXPECT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(w.txtDetails->toPlainText(), "Called the bank");
    EXPECT_TRUE(ender->codes.empty());
    EXPECT_EQ(monthFile(), before);

    // The retry succeeds, records the text once, clears it, and then ends the program because
    // ExitAfterAdd is on.
    w.cmdRecordEvent_Click();
    EXPECT_EQ(recordLines(), 1u);
    EXPECT_EQ(w.txtDetails->toPlainText(), "");
    EXPECT_EQ(ender->codes, std::vector<int>{0});
}

TEST_F(JotwellWindowTest, AddThenCancelLeavesFileAndList)
{
    const std::string before = readFile(path("quickadd.dat"));
    frmJotwell w;
    // The callback runs once the quick-event dialog opens modally; the dialog starts with "new
    // event" as its details.
    whenModalOpens<frmDiaryQuickEventEdit>([](frmDiaryQuickEventEdit& d) {
        EXPECT_EQ(d.txtDetails->toPlainText(), "new event");
        d.txtDetails->setPlainText("changed");
        d.cmdCancel_Click();
    });
    w.mnuEditAdd_Click();
    // Cancel sets the shared flag and leaves quickadd.dat, the count and the list unchanged.
    EXPECT_TRUE(jot::gBoolQuickEditCancelled);
    EXPECT_EQ(readFile(path("quickadd.dat")), before);
    EXPECT_EQ(jot::glbQuickEventCount, 2);
    EXPECT_EQ(listed(*w.lstEvents).size(), 2u);
}

TEST_F(JotwellWindowTest, AddCancelledThenAddedWithOkTakesThePreviousQuickEventsFields)
{
    frmJotwell w;
    whenModalOpens<frmDiaryQuickEventEdit>(
        [](frmDiaryQuickEventEdit& d) { press(&d, Qt::Key_Escape); });
    w.mnuEditAdd_Click();
    whenModalOpens<frmDiaryQuickEventEdit>([](frmDiaryQuickEventEdit& d) {
        // The earlier Escape cancelled that add, yet the flag reads false when the next dialog
        // opens. The new dialog takes its reference, action and length from the last quick event,
        // "House".
        EXPECT_FALSE(jot::gBoolQuickEditCancelled);
        EXPECT_EQ(d.cmbReference->currentText(), "House");
        EXPECT_EQ(d.cmbAction->currentText(), "Maint.");
        EXPECT_EQ(d.txtLength->text(), "60");
        d.cmdOK->click();
    });
    w.mnuEditAdd_Click();
    // OK appends the new event as the last line of the file and as the last row of the list.
    EXPECT_EQ(readFile(path("quickadd.dat")),
              quickLine("General", "Phone", "10", "Phone call to ...") +
                  quickLine("House", "Maint.", "60", "Water plants") +
                  quickLine("House", "Maint.", "60", "new event"));
    EXPECT_EQ(listed(*w.lstEvents),
              (std::vector<std::string>{"Phone call to ...", "Water plants", "new event"}));
}

TEST_F(JotwellWindowTest, ModifyWithOkSavesWithCancelSavesNothing)
{
    frmJotwell w;
    const std::string before = readFile(path("quickadd.dat"));
    w.lstEvents->setCurrentRow(0);
    whenModalOpens<frmDiaryQuickEventEdit>([](frmDiaryQuickEventEdit& d) {
        EXPECT_EQ(d.txtDetails->toPlainText(), "Phone call to ...");
        d.txtDetails->setPlainText("Phoned");
        // The cancel button discards the typed details, so neither the file nor the list changes.
        d.cmdCancel->click();
    });
    w.mnuEditModify_Click();
    EXPECT_EQ(readFile(path("quickadd.dat")), before);
    EXPECT_EQ(listed(*w.lstEvents)[0], "Phone call to ...");

    w.lstEvents->setCurrentRow(0);
    whenModalOpens<frmDiaryQuickEventEdit>([](frmDiaryQuickEventEdit& d) {
        d.txtDetails->setPlainText("Phoned");
        // A length box takes three characters.
        d.txtLength->clear();
        // Typing four digits leaves "123", because the length box takes at most three characters.
        type(d.txtLength, "1234");
        // Return in the action box acts as OK and saves the changed event.
        press(d.cmbAction->lineEdit(), Qt::Key_Return);
    });
    w.mnuEditModify_Click();
    EXPECT_EQ(readFile(path("quickadd.dat")),
              quickLine("General", "Phone", "123", "Phoned") +
                  quickLine("House", "Maint.", "60", "Water plants"));
    EXPECT_EQ(listed(*w.lstEvents)[0], "Phoned");
}

TEST_F(JotwellWindowTest, ModifyOfAnUnknownQuickEventCannotBeSaved)
{
    frmJotwell w;
    w.lstEvents->clearSelection();
    w.lstEvents->setCurrentItem(nullptr);
    whenModalOpens<frmDiaryQuickEventEdit>([](frmDiaryQuickEventEdit& d) {
        // With no current row, the dialog opens with the default length, OK disabled, and Return
        // unable to close it; the box appears after the dialog closes.
        EXPECT_EQ(d.txtLength->text(), "15");
        EXPECT_FALSE(d.cmdOK->isEnabled());
        press(d.txtDetails, Qt::Key_Return);  // OK's key does nothing either
        EXPECT_TRUE(d.isVisible());
        d.close();
    });
    const std::string before = readFile(path("quickadd.dat"));
    w.mnuEditModify_Click();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Cant find the quick event you are looking for"});
    EXPECT_EQ(readFile(path("quickadd.dat")), before);
}

TEST_F(JotwellWindowTest, DeleteWithNothingSelectedTakesTheFirstEmptyQuickEventOrSaysSo)
{
    frmJotwell w;
    // With nothing selected, delete looks for an empty quick event; the seeded file has none, so a
    // box is shown and the count stays 2.
    w.mnuEditDelete_Click();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Cant find the quick event you are looking for"});
    EXPECT_EQ(jot::glbQuickEventCount, 2);

    writeFile(path("quickadd.dat"), quickLine("General", "Phone", "10", "Phone call to ...") +
                                        "\r\n" +
                                        quickLine("House", "Maint.", "60", "Water plants"));
    frmJotwell again;
    // The empty line between the two events is the empty event, and it alone is removed.
    again.mnuEditDelete_Click();
    EXPECT_EQ(readFile(path("quickadd.dat")),
              quickLine("General", "Phone", "10", "Phone call to ...") +
                  quickLine("House", "Maint.", "60", "Water plants"));
    // Row 1 is now "Water plants", because the empty event is gone and the list rows line up with
    // the events again.
    select(again, 1);
    again.mnuEditDelete_Click();
    EXPECT_EQ(readFile(path("quickadd.dat")),
              quickLine("General", "Phone", "10", "Phone call to ..."));
    EXPECT_EQ(listed(*again.lstEvents), std::vector<std::string>{"Phone call to ..."});
}

TEST_F(JotwellWindowTest, FieldsFollowTheWidthOnlyPastDesignWidthHeightsAlways)
{
    frmJotwell w;
    w.show();
    QWidget* area = w.centralWidget();
    // The window height less the central area's height gives the menu's share, so each resize sets
    // the central area to the height wanted.
    const int menu = w.height() - area->height();
    w.resize(600, 300 + menu);
    // Resizing a shown window is applied asynchronously, so the test waits for the layout before
    // it measures.
    ASSERT_TRUE(waitFor([&] { return area->width() == 600; }, 2000));
    EXPECT_EQ(w.txtDetails->geometry().right() + 1, 600);
    EXPECT_EQ(w.cmbAction->geometry().right() + 1, 600);
    EXPECT_EQ(w.Label2->geometry().right() + 1, 600);
    // Both the details box and the events list reach the bottom of the central area.
    EXPECT_EQ(w.txtDetails->geometry().bottom() + 1, area->height());
    EXPECT_EQ(w.lstEvents->geometry().bottom() + 1, area->height());

    // 6510 twips is 434 pixels: from there down the widths stay.
    w.resize(434, 250 + menu);
    ASSERT_TRUE(waitFor([&] { return area->width() == 434; }, 2000));
    // At 434 the widths stay as set at 600, while the heights still follow the window.
    EXPECT_EQ(w.txtDetails->geometry().right() + 1, 600);
    EXPECT_EQ(w.txtDetails->geometry().bottom() + 1, area->height());
    w.resize(435, 250 + menu);
    ASSERT_TRUE(waitFor([&] { return area->width() == 435; }, 2000));
    // One pixel wider, and the widths follow the window again.
    EXPECT_EQ(w.txtDetails->geometry().right() + 1, 435);
    w.hide();
}

TEST_F(JotwellWindowTest, AboutShowsTheVersionInItsTitle)
{
    frmJotwell w;
    w.mnuHelpAbout_Click();
    ASSERT_EQ(prompt->records().size(), 1u);
    const PromptRecord& box = prompt->records()[0];
    // The title puts two blanks after "Jotwell" and a blank before the closing parenthesis, with
    // the numbers taken from the version macros.
    EXPECT_EQ(box.title, "Jotwell  v" + std::to_string(DAYBROOK_VERSION_MAJOR) + "." +
                             std::to_string(DAYBROOK_VERSION_MINOR) + " (build " +
                             std::to_string(DAYBROOK_VERSION_BUILD) + " )");
    EXPECT_EQ(box.icon, PromptIcon::Information);
    EXPECT_NE(box.text.find("things like : recording phone calls, letters posted, jotting\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace daybrook::test
