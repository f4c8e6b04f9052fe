/*
 * Exercises the diary's main window through the AlmanorEnv fixture. Each test seeds events or INI
 * settings and calls load() to get the window. It then drives the window by calling its handlers
 * directly or by sending Qt events. Results are read back from widget captions and visibility, the
 * status panel, the INI file, the program log (logText) and the recorded prompts. Globals such as
 * glbNumDaysToDisplay, glbLogLevel and glbDiaryDate are set or checked alongside the window, since
 * its methods read and write them. One plain test checks how commandLineLogLevel parses its text.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTableWidget>
#include <QTreeWidget>

#include "AlmanorEnv.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/StatusPanelBar.h"
#include "foundation/modConfig.h"
#include "platform/Append.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

using MainWindowTest = AlmanorEnv;

// Puts the window into one of three periods and one layout the way the View menu does, by setting
// the day count and ticking the matching items; period must be 0, 1 or 2 to index the days table.
void choose(frmClientDiaryMain& w, int period, int kind)
{
    // Period index to days shown: 0 gives 1, 1 gives 7 and 2 gives 31.
    const std::int16_t days[3] = {1, 7, 31};
    glbNumDaysToDisplay = days[period];
    checkOnly(w, &DiaryMainWindow::mnuViewType, period, 3);
    // Kind 0 is the timed grid and kind 1 the list, as the menu start state and the list-view test
    // in the menu tests show.
    checkOnly(w, &DiaryMainWindow::mnuViewTypeDaily, kind, 3);
}

// Two days of seeded events, then each period and layout pair is redisplayed from Wednesday 13
// March 2024.
TEST_F(MainWindowTest, CaptionsOfEachViewAndPeriod)
{
    addEvents("20240313", 2, 5);
    addEvents("20240311", 1, 0);
    frmClientDiaryMain& w = load();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle().toStdString(), "Corvane Softwares Daybrook  " + GetVersionText());

    struct Case {
        int period;
        int kind;
        const char* lblDate;
        const char* panel1;
        const char* first;
    };
    // Each row gives the period, the layout, the expected date caption, the status panel text and
    // the date DiaryTopLevelDisplay leaves in its argument; day captions match in both layouts and
    // keep a trailing space in the panel.
    const Case cases[] = {
        {0, 0, "Wednesday, 13-Mar-2024", "Viewing 13-Mar-24 ", "2024-03-13"},
        {1, 0, "Week begins Monday, 11-Mar-2024", "Viewing Week beginning 11-Mar-24", "2024-03-11"},
        {2, 0, "Month begins Friday, 1-Mar-2024", "Viewing March-2024", "2024-03-01"},
        {0, 1, "Wednesday, 13-Mar-2024", "Viewing 13-Mar-24 ", "2024-03-13"},
        {1, 1, "Listing Weeks events beginning Mon, 11-Mar-24", "Viewing Week beginning 11-Mar-24",
         "2024-03-11"},
        {2, 1, "Listing events for Mar-24", "Viewing March-2024", "2024-03-01"},
    };
    for (const Case& c : cases) {
        choose(w, c.period, c.kind);
        QDate date(2024, 3, 13);
        // This form takes the date by reference and moves it to the period's first day: 13 March
        // becomes Monday 11 March for a week and 1 March for a month, which the next checks read.
        w.DiaryTopLevelDisplay(date);
        SCOPED_TRACE(c.lblDate);
        EXPECT_EQ(date.toString(Qt::ISODate).toStdString(), c.first);
        EXPECT_EQ(captionOf(w.lblDate()), c.lblDate);
        EXPECT_EQ(w.status()->panelText(1), c.panel1);
        // The PC usage caption is the same for every period and layout in this mode.
        EXPECT_EQ(captionOf(w.Label1()), " All PC Usage and Files  [ 5 uses ]");
        // Whichever layout is chosen, either the grid or the list must be shown.
        EXPECT_EQ(w.gridDays()->isVisibleTo(&w) || w.lstDiary()->isVisibleTo(&w), true);
    }

    // The list of files used names the period's caption.
    EXPECT_TRUE(WriteINI("FileAccess", "DisplayFileEvents", "2", glbIniFile));
    choose(w, 0, 0);
    // The setting was only written to the INI, yet this display already uses the file-list caption
    // naming the shown day.
    w.DiaryTopLevelDisplay(QDate(2024, 3, 13));
    EXPECT_EQ(captionOf(w.Label1()), " File List -  5 files used on Wednesday, 13-Mar-2024");

    // The interface's form leaves the caller's date alone.
    choose(w, 1, 0);
    const QDate wednesday(2024, 3, 13);
    // The cast to DiaryMainWindow calls the interface's form, here given a const date, so the week
    // display cannot move it to Monday 11 March.
    static_cast<DiaryMainWindow&>(w).DiaryTopLevelDisplay(wednesday);
    EXPECT_EQ(wednesday, QDate(2024, 3, 13));
}

// LoadMonthForDate returns false when nothing needs loading and true when it loads; a date click
// goes through the same check.
TEST_F(MainWindowTest, DateClickLoadsOnlyWhenTheMonthNeedsIt)
{
    addEvents("20240313", 1, 0);
    frmClientDiaryMain& w = load();
    // The reload message checked below is looked for with the log level raised to 3.
    glbLogLevel = 3;

    // Same month, file unchanged: nothing is loaded.
    EXPECT_FALSE(w.LoadMonthForDate(QDateTime(QDate(2024, 3, 20), QTime(0, 0))));

    // Another program appended to the month file.
    EventRecord other;
    other.id = "D202403200001";
    other.DateEvent = "20240320";
    other.TimeEvent = "1000";
    other.length = "30";
    other.details = "Added elsewhere";
    // The line is built with the record separator and CRLF and appended outside the window, so
    // only the change on disk can make the next click reload.
    ASSERT_TRUE(appendToFile(glbCurrentDiaryFile,
                             FormatRecordLine(other, std::string(1, RecordSeparator), "\r\n")));
    // The calendar is set to the clicked date before the click handler runs.
    w.MonthView1()->setValue(QDate(2024, 3, 20));
    w.MonthView1_DateClick(QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
    EXPECT_NE(logText().find("Auto reloading datafile ... disk version changed"),
              std::string::npos);
    EXPECT_GE(FindEvent(QDate(2024, 3, 20), "1000", "Added elsewhere"), 0);
    // After the reload, the selection-changed flag is cleared and no event is current (gintcur is
    // -1).
    EXPECT_FALSE(w.gBoolCalendarSelChanged);
    EXPECT_EQ(gintcur, -1);

    // Another month loads.
    EXPECT_TRUE(w.LoadMonthForDate(QDateTime(QDate(2024, 4, 2), QTime(0, 0))));
    EXPECT_EQ(glbDiaryDate, QDate(2024, 4, 2));
}

// A week that crosses a month boundary needs both months' events, and loading the second month is
// flagged in gBoolExtraDiaryDataLoaded.
TEST_F(MainWindowTest, WeekViewNearAMonthEndHoldsBothMonths)
{
    addEvents("20240328", 1, 0);
    addEvents("20240402", 1, 0);
    frmClientDiaryMain& w = load();
    glbNumDaysToDisplay = 7;
    EXPECT_TRUE(w.LoadMonthForDate(QDateTime(QDate(2024, 3, 28), QTime(0, 0))));
    // The logged date is dd/MM/yyyy; a midnight time adds no time, while the 14:05:09 call below
    // logs its time as well.
    EXPECT_NE(logText().find("User clicked LAST calendar date in  week mode28/03/2024 - now "
                             "loading data"),
              std::string::npos);
    EXPECT_TRUE(gBoolExtraDiaryDataLoaded);
    EXPECT_GE(FindEvent(QDate(2024, 3, 28), "1000", "Meeting 0"), 0);
    EXPECT_GE(FindEvent(QDate(2024, 4, 2), "1000", "Meeting 0"), 0);

    // Early in a month the week reaches back; a time of day is written too.
    w.LoadMonthForDate(QDateTime(QDate(2024, 4, 3), QTime(14, 5, 9)));
    EXPECT_NE(logText().find("User clicked FIRST calendar date in  week mode03/04/2024 14:05:09"),
              std::string::npos);
}

// In the month view each browse click moves 31 days, not one calendar month. For example, 30 Jan
// 2023 plus 31 days is 2 Mar 2023 because February 2023 has 28 days, and 31 Mar 2024 gives 1 May
// 2024. Going back (button 0) from 1 Mar 2024, a leap year, lands on 30 Jan 2024.
TEST_F(MainWindowTest, BrowsingTheMonthViewMovesByThirtyOneDays)
{
    frmClientDiaryMain& w = load();
    choose(w, 2, 0);
    struct Case {
        QDate from;
        int button;
        QDate to;
    };
    const Case cases[] = {
        {QDate(2023, 1, 30), 1, QDate(2023, 3, 2)}, {QDate(2023, 1, 31), 1, QDate(2023, 3, 3)},
        {QDate(2023, 1, 29), 1, QDate(2023, 3, 1)}, {QDate(2024, 3, 31), 1, QDate(2024, 5, 1)},
        {QDate(2024, 3, 1), 0, QDate(2024, 1, 30)},
    };
    for (const Case& c : cases) {
        w.MonthView1()->setValue(c.from);
        w.cmbBrowse_Click(c.button);
        EXPECT_EQ(w.MonthView1()->Value(), c.to);
        // glbDiaryDate follows the calendar into the new month.
        EXPECT_EQ(glbDiaryDate.month(), c.to.month());
    }
    // After the last case the caption names 1 Jan 2024, the Monday that starts the month of 30
    // Jan.
    EXPECT_EQ(captionOf(w.lblDate()), "Month begins Monday, 1-Jan-2024");
}

// The limit is strict: a 10000-byte log leaves the item hidden and a 10001-byte log shows it once
// markBigLogFile is called again.
TEST_F(MainWindowTest, ClearLogfileShowsForALogOverTenThousandBytes)
{
    frmClientDiaryMain& w = load();
    QAction* item = w.menuItem("mnuOptAdvClearLogfile");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isVisible());

    writeFile(programLogPath(), std::string(10000, 'x'));
    w.markBigLogFile();
    EXPECT_FALSE(item->isVisible());
    writeFile(programLogPath(), std::string(10001, 'x'));
    w.markBigLogFile();
    EXPECT_TRUE(item->isVisible());
    EXPECT_NE(logText().find("Logfile getting big - turned on delete menu item"),
              std::string::npos);
}

TEST_F(MainWindowTest, AClosedWindowKeepsItsPlaceInPlainNumbersInOrder)
{
    // A file without the section: the keys come in the order written.
    std::string text = readFile(glbIniFile);
    // Cuts the [ClientMain] section out, from its header up to the [calendar] header that follows
    // it, so shutdown has to add the section afresh.
    const auto at = text.find("[ClientMain]");
    ASSERT_NE(at, std::string::npos);
    writeFile(glbIniFile, text.substr(0, at) + text.substr(text.find("[calendar]")));

    frmClientDiaryMain& w = load();
    setOuterGeometry(&w, QRect(100, 80, 700, 500));
    w.ShutdownDiary();
    // One exit code shows that ShutdownDiary ended the program once.
    ASSERT_EQ(ender->codes.size(), 1u);
    text = readFile(glbIniFile);
    const auto section = text.find("[ClientMain]\r\n");
    ASSERT_NE(section, std::string::npos);
    // The outer geometry is written in twips at 15 per pixel, in the order left, top, height,
    // width and then SizeHoriz: left 100 gives 1500, top 80 gives 1200, height 500 gives 7500 and
    // width 700 gives 10500.
    EXPECT_EQ(text.substr(section, text.find("SizeVert", section) - section),
              "[ClientMain]\r\nleft=1500\r\ntop=1200\r\nheight=7500\r\nwidth=10500\r\nSizeHoriz=" +
                  std::to_string(controlLeft(w.picSplitter())) + "\r\n");
    EXPECT_EQ(ReadINI(glbIniFile, "ClientMain", "SizeVert"),
              std::to_string(controlTop(w.picVert())));
}

// A close while maximised ends the program but leaves the INI byte for byte as it was.
TEST_F(MainWindowTest, AMaximisedCloseLeavesTheFileAsItWas)
{
    frmClientDiaryMain& w = load();
    w.showMaximized();
    QApplication::processEvents();
    const std::string before = readFile(glbIniFile);
    w.close();
    EXPECT_EQ(ender->codes.size(), 1u);
    EXPECT_EQ(readFile(glbIniFile), before);
}

// A saved width of 500 twips is too small and the height is empty. Both sides therefore open at
// the screen size less 1000 twips, converted back to pixels, while the saved splitter place of
// 4500 twips is still used.
TEST_F(MainWindowTest, ASmallSavedSizeOpensAtTheScreenLessOneThousand)
{
    EXPECT_TRUE(WriteINI("ClientMain", "width", "500", glbIniFile));
    EXPECT_TRUE(WriteINI("ClientMain", "height", "", glbIniFile));
    EXPECT_TRUE(WriteINI("ClientMain", "SizeHoriz", "4500", glbIniFile));
    frmClientDiaryMain& w = load();
    const QSize screen = w.screen()->geometry().size();
    EXPECT_EQ(w.frameGeometry().width(), twipsToPixels(pixelsToTwips(screen.width()) - 1000));
    EXPECT_EQ(w.frameGeometry().height(), twipsToPixels(pixelsToTwips(screen.height()) - 1000));
    EXPECT_EQ(controlLeft(w.picSplitter()), 4500);
}

// Menu items are looked up by name, with array members written as name(index); each row gives the
// expected caption, shortcut and start state.
TEST_F(MainWindowTest, MenuTreeAtStart)
{
    frmClientDiaryMain& w = load();
    struct Case {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool enabled;
        bool visible;
        bool checked;
    };
    const Case cases[] = {
        {"mnuFilePrint", "Print ...", "Ctrl+P", true, true, false},
        {"mnuAppEdit", "&Edit", "Ctrl+E", false, true, false},
        {"mnuTaskMenu(2)", "&Delete Selected Task", "Del", false, true, false},
        {"mnuSearchUpcoming", "Show &Upcoming Appointments", "Shift+F4", true, true, false},
        {"mnuViewType(0)", "Daily View", "F2", true, true, true},
        {"mnuViewTypeDaily(0)", "Timed View (all events fit into fixed timeslots)", "F6", true,
         true, true},
        {"mnuViewTasks", "Task List", "F11", true, true, true},
        {"mnuOptAdvanced", "Advanced (used for Debugging)", "", true, false, false},
        {"mnuOptAdvClearLogfile", "Clear Logfile (deletes DIARY.LOG)", "", true, false, false},
        {"mnuHelpAbout", "&About...", "Shift+F1", true, true, false},
        {"mnuPopupGrid", "mnuPopupGrid", "", true, false, false},
        {"mnuPopupGridReschedule", "Reschedule this event ", "", true, true, false},
    };
    for (const Case& c : cases) {
        QAction* a = w.menuItem(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text().toStdString(), c.caption) << c.name;
        EXPECT_EQ(a->shortcut().toString().toStdString(), c.shortcut) << c.name;
        // A hidden item counts as disabled.
        EXPECT_EQ(a->isEnabled(), c.enabled && c.visible) << c.name;
        EXPECT_EQ(a->isVisible(), c.visible) << c.name;
        EXPECT_EQ(a->isChecked(), c.checked) << c.name;
    }
    // The two-argument lookup is the same as the name(index) form, and an unknown name gives null.
    EXPECT_EQ(w.menuItem("mnuTaskMenu", 0), w.menuItem("mnuTaskMenu(0)"));
    EXPECT_EQ(w.menuItem("mnuNothing"), nullptr);
    EXPECT_EQ(w.popupGridMenu()->actions().size(), 4);
}

// A Ctrl key press on the grid sets gBoolShiftKeyDown although Ctrl is not Shift. A key with no
// modifier leaves the flag false, and the release clears it.
TEST_F(MainWindowTest, KeysWithShiftCtrlOrAltAreTracked)
{
    frmClientDiaryMain& w = load();
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(w.gridDays(), &plain);
    EXPECT_FALSE(gBoolShiftKeyDown);
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(w.gridDays(), &ctrl);
    EXPECT_TRUE(gBoolShiftKeyDown);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(w.gridDays(), &up);
    EXPECT_FALSE(gBoolShiftKeyDown);
}

// Closing either pane hides it and unticks its menu item, and both splitter drag flags end up set.
// The next top-level display shows the task list again but not the file list.
TEST_F(MainWindowTest, ClosedTaskPaneComesBackWithTheNextRedisplay)
{
    frmClientDiaryMain& w = load();
    w.cmdCloseFile_Click();
    EXPECT_FALSE(w.lstFiles()->isVisibleTo(&w));
    EXPECT_FALSE(w.mnuViewFileList()->isChecked());
    w.cmdCloseTask_Click();
    EXPECT_FALSE(w.lstTasks()->isVisibleTo(&w));
    EXPECT_FALSE(w.menuItem("mnuViewTasks")->isChecked());
    EXPECT_TRUE(w.gBoolDragVertSplitter && w.gBoolDragHorizSplitter);
    w.DiaryTopLevelDisplay(w.MonthView1()->Value());
    EXPECT_TRUE(w.lstTasks()->isVisibleTo(&w));
    EXPECT_FALSE(w.lstFiles()->isVisibleTo(&w));
}

TEST(CommandLineTest, LogLevelFromTheCommandLine)
{
    const std::pair<const char*, int> cases[] = {
        {"", 0},    {"3", 3},           {"abc", 0},       {"2.5", 2},   {"3.5", 4},
        {" 7 ", 7}, {"-32768", -32768}, {"32767", 32767}, {"32768", 0}, {"1e9", 0},
    };
    // commandLineLogLevel trims spaces, rounds halves to the even neighbour (2.5 to 2, 3.5 to 4)
    // and keeps the 16-bit range -32768 to 32767; empty and non-numeric text, 32768 and 1e9 all
    // give 0.
    for (const auto& [text, level] : cases) EXPECT_EQ(commandLineLogLevel(text), level) << text;
}

}  // namespace
}  // namespace daybrook::test

namespace daybrook::test {
namespace {

// With no splitter place saved, the splitter sits 50 twips right of the calendar's right edge, the
// day grid starts beyond the calendar's width and the file list starts below its height.
TEST_F(MainWindowTest, TheSplitterStandsRightOfTheCalendarUntilOneIsSaved)
{
    frmClientDiaryMain& w = load();
    const int calendarRight = controlLeft(w.MonthView1()) + controlWidth(w.MonthView1());
    EXPECT_EQ(w.picSplitter()->x(), twipsToPixels(calendarRight + 50));
    EXPECT_GE(w.gridDays()->x(), w.MonthView1()->width());
    EXPECT_GE(w.lstFiles()->y(), w.MonthView1()->height());
}

TEST_F(MainWindowTest, AnEmptyDataPathIsAskedForAndWritten)
{
    // An empty dataPath makes start-up ask for one.
    EXPECT_TRUE(WriteINI("diary", "dataPath", "", glbIniFile));
    // The store's folder test asks first; a folder it refuses is not kept,
    // and the window then asks for one itself.
    prompt->addAnswer(path("missing/folder"));
    prompt->addAnswer("OK");
    prompt->addAnswer("OK");
    prompt->addAnswer(path("data"));
    load();
    // There are four prompts in all. The fourth is the window's own input box, and its folder is
    // stored with a trailing slash in both the INI and glbDiaryDatapath.
    ASSERT_EQ(prompt->records().size(), 4u);
    EXPECT_EQ(prompt->records()[3].kind, "inputbox");
    EXPECT_EQ(prompt->records()[3].title, "Path for Datafiles");
    EXPECT_EQ(prompt->records()[3].text,
              "Enter the path of any existing Diary files from Corvane Software - if you havent "
              "used this program before click OK to use the applications current directory");
    EXPECT_EQ(ReadINI(glbIniFile, "diary", "dataPath"), path("data") + "/");
    EXPECT_EQ(glbDiaryDatapath, path("data") + "/");
}

}  // namespace
}  // namespace daybrook::test

namespace daybrook::test {
namespace {

// The window's place and size survive ShutdownDiary and a fresh load, and the drag bars are moved
// by the same mouse-down, move and up sequence a user makes.
TEST_F(MainWindowTest, ReopensWhereItWasClosed)
{
    EXPECT_TRUE(WriteINI("ClientMain", "width", "15000", glbIniFile));
    frmClientDiaryMain& w = load();
    w.move(120, 90);
    w.resize(900, 640);
    // The places kept are those of the drag bars.
    w.imgSplitter_MouseDown(0, 0);
    // The move offset is the target minus the bar's current left, so the bar ends at 4500 twips;
    // the vertical bar below is moved to 4200 twips the same way.
    w.imgSplitter_MouseMove(4500 - controlLeft(w.imgSplitter()), 0);
    w.imgSplitter_MouseUp(0, 0);
    w.imgVert_MouseDown(0, 0);
    w.imgVert_MouseMove(0, 4200 - controlTop(w.imgVert()));
    w.imgVert_MouseUp(0, 0);
    w.ShutdownDiary();
    // The window is destroyed before loading again, so the second window can only show what was
    // saved.
    window.reset();

    frmClientDiaryMain& again = load();
    EXPECT_EQ(again.pos(), QPoint(120, 90));
    EXPECT_EQ(again.size(), QSize(900, 640));
    EXPECT_EQ(controlLeft(again.picSplitter()), 4500);
    EXPECT_EQ(controlTop(again.picVert()), 4200);
}

}  // namespace
}  // namespace daybrook::test
