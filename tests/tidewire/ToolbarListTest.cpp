/*
 * Drives the toolbar window's display list on a toolbar loaded by the ToolbarEnv fixture, with the
 * program starter and desktop opener swapped for recording fakes. Some tests send real Qt events
 * and others call the list handlers directly. Each test picks a display type through the type
 * combo, fills the tree's top-level rows or reads them, and then checks what the handlers did: the
 * rows shown, the programs list file written, the prompts recorded, the programs started or the
 * files opened. SetUp installs the fakes, and TearDown clears them before the base fixture tears
 * down.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "ToolbarEnv.h"
#include "common/RecordingDesktopOpen.h"
#include "common/RecordingProgramStarter.h"
#include "foundation/ProgramStarter.h"
#include "foundation/modControlHandling.h"
#include "platform/DesktopOpen.h"
#include "platform/ProgramInfo.h"
#include "server_exchange/modTidewire.h"
#include "server_exchange/modToolbarFiles.h"

namespace daybrook::test {
namespace {

// Takes the event by rvalue so that callers can pass a temporary. sendEvent delivers it
// synchronously, so the handler's effects can be checked as soon as this returns.
void send(QObject* target, QEvent&& event)
{
    QCoreApplication::sendEvent(target, &event);
}

// The point is local to the target and mapped to global coordinates. A release reports no button
// still held, while a press or double click reports the button as held, as a real mouse does.
void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF local(at);
    send(target,
         QMouseEvent(type, local, target->mapToGlobal(local), button,
                     type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier));
}

class ToolbarListTest : public ToolbarEnv {
protected:
    void SetUp() override
    {
        ToolbarEnv::SetUp();
        // Each fake is kept in a member so that tests can read what it recorded after the toolbar
        // has used it.
        starter = std::make_shared<RecordingProgramStarter>();
        setProgramStarter(starter);
        desktop = std::make_shared<RecordingDesktopOpen>();
        setDesktopOpen(desktop);
        // Points the screen saver menu at a folder that SetUp does not create, so the machine's
        // own savers never reach the menu.
        setScreenSaverFolder(path("no savers"));
    }
    void TearDown() override
    {
        // Clears the fakes and the saver folder before the base teardown, so the next test starts
        // without them.
        setProgramStarter(nullptr);
        setDesktopOpen(nullptr);
        setScreenSaverFolder("");
        ToolbarEnv::TearDown();
    }

    // Setting the combo's index is what switches and refills the list. The test relies on the
    // combo's item order matching the DisplayType values.
    static void show(frmNetToolbarMain& w, DisplayType type) { w.cmbType->setCurrentIndex(type); }
    // Reads column 0 of each top-level row, top to bottom, which is the order the user sees after
    // any sort.
    static std::vector<std::string> rows(const frmNetToolbarMain& w)
    {
        std::vector<std::string> out;
        for (int i = 0; i < w.lstDisplay->topLevelItemCount(); ++i)
            out.push_back(w.lstDisplay->topLevelItem(i)->text(0).toStdString());
        return out;
    }
    // The row is built with the tree as its parent, so the tree owns it. The tag goes under
    // ListItemTagRole in column 0, where the handlers look for a row's key.
    static QTreeWidgetItem* addRow(frmNetToolbarMain& w, const char* text, const QVariant& tag)
    {
        auto* row = new QTreeWidgetItem(w.lstDisplay, QStringList{text});
        row->setData(0, ListItemTagRole, tag);
        return row;
    }
    // Sends a drag enter before the drop, as a real drag does. Both go to the viewport at (5, 5),
    // near its top-left corner. The mime data is only borrowed, so the caller's object must
    // outlive both events.
    static void drop(frmNetToolbarMain& w, const QMimeData& data)
    {
        QWidget* area = w.lstDisplay->viewport();
        const QPointF at(5, 5);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &dropped);
    }
    // Rereads testprog.log on each call. The search resumes one character after each hit, so
    // overlapping hits count: "aa" in "aaa" counts 2.
    std::size_t logCount(const std::string& text) const
    {
        const std::string log = readFile(path("testprog.log"));
        std::size_t n = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }

    std::shared_ptr<RecordingProgramStarter> starter;
    std::shared_ptr<RecordingDesktopOpen> desktop;
};

// The saver folder gets two executables before the load, because the menu is built at load time.
// Entry 0 of the saver list stays hidden, so the two savers sit at 1 and 2, and the last one is
// the final action of the screen menu. With no programs file, the programs view shows one
// placeholder row under "All Files".
TEST_F(ToolbarListTest, LoadGivesTheLauncherItsListAndTheMenuItsScreenSavers)
{
    const std::string savers = path("savers");
    QDir().mkpath(QString::fromStdString(savers));
    makeExecutable(savers + "/Blank Screen");
    makeExecutable(savers + "/bouboule");
    setScreenSaverFolder(savers);
    frmNetToolbarMain& w = loadStill();

    EXPECT_EQ(glbLauncher.FileName(), path("programs.lis"));
    ASSERT_EQ(w.mnuScreenSaverList.size(), 3u);
    EXPECT_FALSE(w.mnuScreenSaverList[0]->isVisible());
    EXPECT_EQ(w.mnuScreenSaverList[1]->text(), "Blank Screen");
    EXPECT_EQ(w.mnuScreen->actions().back(), w.mnuScreenSaverList[2]);

    show(w, DisplayPrograms);
    EXPECT_EQ(w.cmbCat->currentText(), "All Files");
    EXPECT_EQ(rows(w), (std::vector<std::string>{"< Empty List >"}));
}

// Files dropped on the program list are appended in the order given and the
// whole list shows; dropped text is refused; a drop on another type does
// nothing.
TEST_F(ToolbarListTest, DroppedFilesJoinTheProgramListAndTextIsRefused)
{
    frmNetToolbarMain& w = loadStill();
    const std::string dir = path("work");
    QDir().mkpath(QString::fromStdString(dir + "/Folder"));
    writeFile(dir + "/b.txt", "x");
    writeFile(dir + "/a.doc", "x");

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir + "/b.txt")),
                   QUrl::fromLocalFile(QString::fromStdString(dir + "/Folder/")),
                   QUrl::fromLocalFile(QString::fromStdString(dir + "/a.doc"))});
    // A file manager offers the same files as text as well.
    files.setText(QString::fromStdString("file://" + dir + "/b.txt"));
    drop(w, files);
    // The first drop comes while another display type is shown, so nothing is written.
    EXPECT_FALSE(fileExists(path("programs.lis")));

    show(w, DisplayPrograms);
    // Category 4 is picked before the drop to show that a drop brings back the whole list. The
    // trailing slash of the folder URL is not kept in the stored line, and each line ends in CRLF.
    w.cmbCat->setCurrentIndex(4);
    drop(w, files);
    const std::string three = dir + "/b.txt\r\n" + dir + "/Folder\r\n" + dir + "/a.doc\r\n";
    EXPECT_EQ(readFile(path("programs.lis")), three);
    EXPECT_EQ(rows(w), (std::vector<std::string>{"b.txt", "Folder", "a.doc"}));
    // The URLs win over the text offered alongside them, so no prompt appears.
    EXPECT_TRUE(prompt->records().empty());

    QMimeData text;
    text.setText("notepad");
    // A plain text drop is refused with a prompt, and neither the rows nor the file change.
    drop(w, text);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Text dropped to program list\r\nnotepad");
    EXPECT_EQ(rows(w).size(), 3u);
    EXPECT_EQ(readFile(path("programs.lis")), three);

    w.cmbCat->setCurrentIndex(1);
    // Category 1 keeps only the folder row here.
    EXPECT_EQ(rows(w), (std::vector<std::string>{"Folder"}));
}

// Every header click reverses the list's single sort direction, whichever column is clicked. With
// paths /z/b, /y/a and /x/c, the first click on the name column gives c,b,a (descending) and the
// second gives a,b,c. A click on the folder column then gives descending folders, z,y,x, which is
// b,a,c. After a refill, the next folder click gives ascending x,y,z, which is c,a,b.
TEST_F(ToolbarListTest, EachHeaderClickTurnsTheListsOneOrderRound)
{
    frmNetToolbarMain& w = loadStill();
    show(w, DisplayPrograms);
    writeFile(path("programs.lis"), "/z/b\r\n/y/a\r\n/x/c\r\n");
    // The file is written behind the list's back, so a switch to category 1 and back to 0 forces a
    // refill from it.
    w.cmbCat->setCurrentIndex(1);
    w.cmbCat->setCurrentIndex(0);
    ASSERT_EQ(rows(w), (std::vector<std::string>{"b", "a", "c"}));

    QHeaderView* header = w.lstDisplay->header();
    // Presses and releases at the middle of a section in the header's viewport, where QHeaderView
    // handles its clicks.
    const auto click = [&](int column) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        mouse(header->viewport(), QEvent::MouseButtonPress, at);
        mouse(header->viewport(), QEvent::MouseButtonRelease, at);
    };
    click(0);
    EXPECT_EQ(rows(w), (std::vector<std::string>{"c", "b", "a"}));
    click(0);
    EXPECT_EQ(rows(w), (std::vector<std::string>{"a", "b", "c"}));
    click(1);  // by folder, the order turned round once more
    EXPECT_EQ(rows(w), (std::vector<std::string>{"b", "a", "c"}));
    // A new fill keeps the order: the next click turns it round.
    w.cmbCat->setCurrentIndex(2);
    w.cmbCat->setCurrentIndex(0);
    EXPECT_EQ(rows(w), (std::vector<std::string>{"b", "a", "c"}));
    click(1);
    EXPECT_EQ(rows(w), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(ToolbarListTest, DoubleClickOnAUserRowChatsOrChecksTheServerOnOnesOwn)
{
    frmNetToolbarMain& w = loadStill();
    show(w, DisplayUsers);
    QTreeWidgetItem* own = addRow(w, "jsmith (you)", "jsmith");
    QTreeWidgetItem* other = addRow(w, "bob", "bob");

    w.lstDisplay->clearSelection();
    // With no row selected, the double click does nothing and shows no prompt.
    w.lstDisplay_DblClick();  // no row selected
    EXPECT_TRUE(prompt->records().empty());

    // Another user's row tries a chat. With no network path, this ends in the one prompt checked
    // below.
    w.lstDisplay->setCurrentItem(other);
    mouse(w.lstDisplay->viewport(), QEvent::MouseButtonDblClick,
          w.lstDisplay->visualItemRect(other).center());
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "The Network Path cannot be found");

    // The server check of a local toolbar says it does not look for one,
    // and lays the Users list out afresh.
    w.lstDisplay->setCurrentItem(own);
    w.lstDisplay_DblClick();
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[1].title, "This Client is set to not scan for a server");
    // The Users list is emptied by the fresh layout, and chat mode stays off.
    EXPECT_EQ(w.lstDisplay->topLevelItemCount(), 0);
    EXPECT_FALSE(gBoolChatMode);
}

TEST_F(ToolbarListTest, DoubleClickStartsTheDiaryOrTheProgramOfTheRow)
{
    frmNetToolbarMain& w = loadStill();
    makeExecutable(path("almanor"));
    w.lstDisplay->clearSelection();
    // A double click on the default display with no row under the pointer starts the diary
    // program.
    mouse(w.lstDisplay->viewport(), QEvent::MouseButtonDblClick, QPoint(3, 3));
    ASSERT_EQ(starter->starts.size(), 1u);
    EXPECT_EQ(starter->starts[0].program, path("almanor"));

    const std::string tool = path("bin/tool");
    QDir().mkpath(QString::fromStdString(path("bin")));
    makeExecutable(tool);
    writeFile(path("notes.txt"), "x");
    writeFile(path("programs.lis"), tool + "\r\n" + path("notes.txt") + "\r\n/usr/bin/env\r\n");
    show(w, DisplayPrograms);
    w.lstDisplay->clearSelection();
    // In the programs view, a double click with no selection starts nothing, so the count stays at
    // 1.
    w.lstDisplay_DblClick();
    EXPECT_EQ(starter->starts.size(), 1u);

    w.lstDisplay->setCurrentItem(w.lstDisplay->topLevelItem(0));
    w.lstDisplay_DblClick();
    w.lstDisplay->setCurrentItem(w.lstDisplay->topLevelItem(2));
    w.lstDisplay_DblClick();
    ASSERT_EQ(starter->starts.size(), 3u);
    EXPECT_EQ(starter->starts[1].program, tool);
    EXPECT_EQ(starter->starts[2].program, "/usr/bin/env");
    // An executable row is started by its path, with no arguments.
    EXPECT_TRUE(starter->starts[2].arguments.empty());

    w.lstDisplay->setCurrentItem(w.lstDisplay->topLevelItem(1));
    w.lstDisplay_DblClick();
    // The row for a file that is not executable goes to the desktop opener and not to the starter.
    EXPECT_EQ(desktop->opened(), (std::vector<std::string>{path("notes.txt")}));
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(ToolbarListTest, ShiftDeleteInTheMessagesListDeletesThemAllAfterAsking)
{
    frmNetToolbarMain& w = loadStill();
    LogMessage("bob", "RX", "lunch?");
    LogMessage("bob", "TX", "yes");
    const std::string log = data + "messages.log";
    show(w, DisplayMessages);
    w.cmbCat->setCurrentIndex(0);
    ASSERT_EQ(w.lstDisplay->topLevelItemCount(), 2);

    const struct {
        int key;
        int shift;
    } onlyLogged[] = {{46, 0}, {46, 3}, {46, 5}, {65, 1}};
    for (const auto& c : onlyLogged) w.lstDisplay_KeyDown(c.key, c.shift);
    EXPECT_EQ(logCount("TODO - delete messages"), 4u);
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_TRUE(fileExists(log));

    prompt->addAnswer("No");
    // Answering No keeps the log and both rows. The log count checked later shows that this path
    // also writes one log line.
    w.lstDisplay_KeyDown(46, 1);
    EXPECT_TRUE(fileExists(log));
    EXPECT_EQ(w.lstDisplay->topLevelItemCount(), 2);

    prompt->addAnswer("Yes");
    w.lstDisplay->setFocus();
    send(w.lstDisplay, QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier));
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[1].text, "Delete all messages ?");
    EXPECT_EQ(prompt->records()[1].title, "Confirm Delete of All Messages");
    EXPECT_EQ(prompt->records()[1].buttons, PromptButtons::YesNo);
    EXPECT_FALSE(fileExists(log));
    EXPECT_EQ(w.lstDisplay->topLevelItemCount(), 0);
    // The count is 4 plus one for the No and one for the Yes, giving 6.
    EXPECT_EQ(logCount("TODO - delete messages"), 6u);

    // Another list takes no keys; a missing log is no error.
    show(w, DisplayPrograms);
    // In the programs view the key is ignored, with no log line and no prompt.
    w.lstDisplay_KeyDown(46, 1);
    show(w, DisplayMessages);
    prompt->addAnswer("Yes");
    // The log is already gone, yet the Yes still only logs once more (7). The confirm box is the
    // only prompt, for 3 in all.
    w.lstDisplay_KeyDown(46, 1);
    EXPECT_EQ(logCount("TODO - delete messages"), 7u);
    EXPECT_EQ(prompt->records().size(), 3u);
}

TEST_F(ToolbarListTest, MessageLineClicksEndTheScrollAndADoubleClickSwitchesClockAndDisk)
{
    frmNetToolbarMain& w = loadStill();
    w.ScrollMessage("Reminder for 0900", 0x0000FFFF);
    gBoolClockPaused = true;
    // A click on the third label ends a scrolling message, unpauses the clock, stops the scroll
    // timer and empties the line.
    mouse(w.lbl[2], QEvent::MouseButtonPress, QPoint(2, 2));
    mouse(w.lbl[2], QEvent::MouseButtonRelease, QPoint(2, 2));
    EXPECT_FALSE(gBoolScrolling);
    EXPECT_FALSE(gBoolClockPaused);
    EXPECT_FALSE(w.timerScroll->isActive());
    EXPECT_TRUE(w.lblScroll->text().isEmpty());

    w.lblScroll->setText("clock");
    // With nothing scrolling, a click leaves the line's text alone.
    w.lblScroll_Click();  // nothing scrolls: the line stays
    EXPECT_EQ(w.lblScroll->text(), "clock");

    const QPoint at(2, 2);
    // In the real event sequence, the click before the double click changes nothing, and the
    // double click moves the tick from message choice 0 to 1. Calling the handler directly moves
    // it back.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        mouse(w.lblScroll, type, at);
    EXPECT_FALSE(w.mnuTaskBarMsg[0]->isChecked());
    EXPECT_TRUE(w.mnuTaskBarMsg[1]->isChecked());
    w.lblScroll_DblClick();
    EXPECT_TRUE(w.mnuTaskBarMsg[0]->isChecked());
    EXPECT_FALSE(w.mnuTaskBarMsg[1]->isChecked());
}

}  // namespace
}  // namespace daybrook::test
