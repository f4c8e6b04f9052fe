/*
 * Triggers the main window's menu actions as a user would and checks what each command changes.
 * The commands covered are the period and layout items, the colour and heading dialogs, the pane
 * toggles and their INI settings, the upcoming, file and quick searches, refresh in debug mode,
 * the external settings program, re-index and log clearing. Modal dialogs are answered by
 * callbacks registered with whenModalOpens before the trigger, and message boxes by answers queued
 * on prompt, whose records the tests then read. MenusIITest resets paths, the result count and
 * debug mode for each test, and its tear-down drops the helper's environment variables and any
 * search windows.
 */
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "AlmanorEnv.h"
#include "SearchEnv.h"
#include "almanor/AlmanorResultsDiary.h"
#include "almanor/frmEventSearchClient.h"
#include "almanor/frmSearchEvents.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/frmColour.h"
#include "almanor/views/frmDiaryPickFields.h"
#include "common/ModalDriver.h"
#include "platform/Ini.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "server_exchange/ToolbarServices.h"
#include "server_exchange/frmSearchResults.h"

namespace daybrook::test {
namespace {

// Path of a helper program built for the tests; one test copies it into the test folder under the
// settings program's name.
const std::string Sleeper = std::string(DAYBROOK_TEST_HELPER_DIR) + "/sleeper";

class MenusIITest : public AlmanorEnv {
protected:
    void SetUp() override
    {
        AlmanorEnv::SetUp();
        InitDiaryPaths("");
        // These globals outlive a window, so they are reset before every test.
        glbResultCount = 0;
        gBoolDebugMode = false;
    }
    void TearDown() override
    {
        // These variables are set only by the settings-program test and are removed so the helper
        // sees none of them in a later test.
        for (const char* name :
             {"DAYBROOK_SLEEPER_MARKER", "DAYBROOK_SLEEPER_MS", "DAYBROOK_SLEEPER_INI"})
            qunsetenv(name);
        gBoolDebugMode = false;
        // Search windows opened by one test are deleted, so lastDiaryResultsWindow starts with
        // none in the next.
        deleteSearchWindows();
        AlmanorEnv::TearDown();
    }

    // Passes the index on to menuItem; with an index given, the lookup equals the name(index)
    // form.
    QAction* item(const char* name, int index = -1) { return window->menuItem(name, index); }

    // The texts of the last results window's rows, each row's columns joined.
    static std::vector<std::string> resultRows()
    {
        std::vector<std::string> rows;
        frmSearchResults* results = lastDiaryResultsWindow();
        // Without a results window the list is empty, so the size checks fail instead of reaching
        // a null window.
        if (!results) return rows;
        for (int r = 0; r < results->lvResults->topLevelItemCount(); ++r) {
            std::string row;
            const QTreeWidgetItem* it = results->lvResults->topLevelItem(r);
            // Each column is followed by a bar, so a row reads a|b|c| and a text split across two
            // columns does not match in anyRowHolds.
            for (int c = 0; c < it->columnCount(); ++c) row += it->text(c).toStdString() + "|";
            rows.push_back(row);
        }
        return rows;
    }
    static bool anyRowHolds(const std::vector<std::string>& rows, const std::string& text)
    {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const std::string& r) { return r.find(text) != std::string::npos; });
    }

    // A record the month's in-memory copy only holds until the next load.
    static void markLoadedMonth()
    {
        // Adds a default record with a text no file holds, and raises the count with it so the
        // vector and the count stay in step.
        EventRecord stray;
        stray.details = "only in memory";
        glbDiaryEvents.push_back(stray);
        ++glbDiaryEventCount;
    }
    static bool loadedMonthMarked()
    {
        // This stays true until a load replaces glbDiaryEvents, so false proves the month was
        // reloaded.
        return std::any_of(glbDiaryEvents.begin(), glbDiaryEvents.end(),
                           [](const EventRecord& r) { return r.details == "only in memory"; });
    }

    static bool headerHolds(QTreeWidget* list, const char* heading)
    {
        // Header texts are compared whole in every column.
        for (int c = 0; c < list->columnCount(); ++c)
            if (list->headerItem()->text(c) == QString::fromUtf8(heading)) return true;
        return false;
    }

    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        // Each prompt becomes title/text, for example Done/Log File Cleared.
        for (const PromptRecord& r : prompt->records()) texts.push_back(r.title + "/" + r.text);
        return texts;
    }
};

// Each period item reloads the loaded month, even when it is already ticked (index 2 twice). It
// ticks only itself, sets 1, 7 or 31 days and keeps the calendar date.
TEST_F(MenusIITest, EachPeriodItemReloadsTheMonthEvenWhenItStays)
{
    frmClientDiaryMain& w = load();
    const QDate date(2024, 3, 20);
    w.MonthView1()->setValue(date);
    const std::int16_t days[3] = {1, 7, 31};
    // Choosing the item already ticked counts as well.
    for (int index : {0, 1, 2, 2}) {
        SCOPED_TRACE(index);
        // The month is marked again before every trigger, so each reload is seen on its own.
        markLoadedMonth();
        item("mnuViewType", index)->trigger();
        EXPECT_FALSE(loadedMonthMarked());
        EXPECT_EQ(glbNumDaysToDisplay, days[index]);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(item("mnuViewType", i)->isChecked(), i == index);
        EXPECT_EQ(w.MonthView1()->Value(), date);
    }
}

TEST_F(MenusIITest, ListViewAndBackKeepPeriodAndDate)
{
    frmClientDiaryMain& w = load();
    const QDate date(2024, 3, 20);
    w.MonthView1()->setValue(date);
    // The week is chosen first, and the layout items below must not change it.
    item("mnuViewType", 1)->trigger();
    // The list item is chosen twice and then the timed grid; each time only the chosen layout's
    // widget is visible.
    for (int index : {1, 1, 0}) {
        SCOPED_TRACE(index);
        item("mnuViewTypeDaily", index)->trigger();
        EXPECT_EQ(item("mnuViewTypeDaily", 0)->isChecked(), index == 0);
        EXPECT_EQ(item("mnuViewTypeDaily", 1)->isChecked(), index == 1);
        EXPECT_EQ(w.lstDiary()->isVisible(), index == 1);
        EXPECT_EQ(w.gridDays()->isVisible(), index == 0);
        EXPECT_EQ(glbNumDaysToDisplay, 7);
        EXPECT_EQ(w.MonthView1()->Value(), date);
        EXPECT_TRUE(item("mnuViewType", 1)->isChecked());
    }
}

// After the colour dialog the stored period (DayWeekMonth 1) comes back although month was chosen
// this run, giving 7 days and the week item ticked.
TEST_F(MenusIITest, ChooseColoursReturnsToTheStoredPeriodAndShowsTheColours)
{
    EXPECT_TRUE(WriteINI("calendar", "DayWeekMonth", "1", glbIniFile));
    load();
    item("mnuViewType", 2)->trigger();
    ASSERT_EQ(glbNumDaysToDisplay, 31);
    // Another program changed a colour meanwhile; the dialog is cancelled.
    EXPECT_TRUE(WriteINI("colour", "PCFile_BackColor", "65280", glbIniFile));
    // The callback is registered before the trigger because the modal dialog holds the trigger
    // until it closes.
    whenModalOpens<frmColour>([](frmColour& d) { d.CancelButton->click(); });
    item("mnuOptionsDisplay")->trigger();
    EXPECT_EQ(glbNumDaysToDisplay, 7);
    EXPECT_TRUE(item("mnuViewType", 1)->isChecked());
    EXPECT_FALSE(item("mnuViewType", 2)->isChecked());
    // The colour changed on disk shows in the file list although the dialog was cancelled, so the
    // colours are read again after it.
    EXPECT_EQ(window->lstFiles()->palette().color(QPalette::Base), QColor(0, 255, 0));
}

// Each heading command opens the field dialog and sets which INI section holds headings, and the
// changed first heading shows in the list's header at once.
TEST_F(MenusIITest, HeadingCommandsShowTheNewHeadingsAtOnce)
{
    frmClientDiaryMain& w = load();
    whenModalOpens<frmDiaryPickFields>([](frmDiaryPickFields& d) {
        d.txtField[0]->setText(QStringLiteral("When it is"));
        d.cmdOK->click();
    });
    item("mnuOptionsListView")->trigger();
    EXPECT_EQ(glbHeadingSection, "ListViewHeadings");
    EXPECT_TRUE(headerHolds(w.lstDiary(), "When it is"));

    whenModalOpens<frmDiaryPickFields>([](frmDiaryPickFields& d) {
        d.txtField[0]->setText(QStringLiteral("Task date"));
        d.cmdOK->click();
    });
    item("mnuOptionsTaskHeadings")->trigger();
    EXPECT_EQ(glbHeadingSection, "TaskHeadings");
    EXPECT_TRUE(headerHolds(w.lstTasks(), "Task date"));
}

TEST_F(MenusIITest, CalendarFileListAndTaskPanesWriteTheirSettings)
{
    // ShowFileList starts at 1, so the first file-list trigger hides the list.
    EXPECT_TRUE(WriteINI("calendar", "ShowFileList", "1", glbIniFile));
    frmClientDiaryMain& w = load();
    w.show();
    item("mnuViewCalendar")->trigger();
    EXPECT_FALSE(w.MonthView1()->isVisible());
    EXPECT_FALSE(item("mnuViewCalendar")->isChecked());
    // Calendar and file-list toggles each write their setting as 0 or 1.
    EXPECT_EQ(ReadINI(glbIniFile, "calendar", "ShowCalendar"), "0");

    item("mnuViewCalendar")->trigger();
    EXPECT_TRUE(w.MonthView1()->isVisible());
    EXPECT_TRUE(item("mnuViewCalendar")->isChecked());
    EXPECT_EQ(ReadINI(glbIniFile, "calendar", "ShowCalendar"), "1");
    const int right = controlLeft(w.MonthView1()) + controlWidth(w.MonthView1());
    // Showing the calendar again puts the splitter 2500 twips right of its edge, within one
    // pixel's worth of twips.
    EXPECT_NEAR(controlLeft(w.imgSplitter()), right + 2500, TwipsPerPixel);

    item("mnuViewFileList")->trigger();
    EXPECT_FALSE(w.lstFiles()->isVisible());
    // The file summary popup item hides and shows with the list.
    EXPECT_FALSE(w.mnuPopupFileSum()->isVisible());
    EXPECT_EQ(ReadINI(glbIniFile, "calendar", "ShowFileList"), "0");
    item("mnuViewFileList")->trigger();
    EXPECT_TRUE(w.lstFiles()->isVisible());
    EXPECT_TRUE(w.mnuPopupFileSum()->isVisible());
    EXPECT_EQ(ReadINI(glbIniFile, "calendar", "ShowFileList"), "1");

    const std::string before = readFile(glbIniFile);
    item("mnuViewTasks")->trigger();
    EXPECT_FALSE(w.lstTasks()->isVisible());
    item("mnuViewTasks")->trigger();
    EXPECT_TRUE(w.lstTasks()->isVisible());
    // The file is byte-equal, so toggling the task list stores no setting.
    EXPECT_EQ(readFile(glbIniFile), before);

    // A choice the file does not take (its lock refused) holds for this run
    // and is shown in one box naming the file and the reason.
    prompt->clearRecords();
    // One refused lock makes the write fail. The calendar still hides for this run, a single box
    // names the INI file and the reason on a new line, and the file stays as it was.
    injectLockFailure(1);
    item("mnuViewCalendar")->trigger();
    injectLockFailure(0);
    EXPECT_FALSE(w.MonthView1()->isVisible());
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "The settings could not be written to " + glbIniFile +
                                             CRLF + "The file is in use by another program");
    EXPECT_EQ(readFile(glbIniFile), before);
}

TEST_F(MenusIITest, FileAccessItemTogglesAndKeepsOneRowOfMonths)
{
    frmClientDiaryMain& w = load();
    EXPECT_TRUE(WriteINI("FileAccess", "DisplayWhere", "False", glbIniFile));
    // With the item unticked, the first trigger turns file access in appointments on, ticks the
    // item and cuts the calendar from two month rows to one; the second turns it off again.
    item("mnuViewFiles")->setChecked(false);
    glbFileAccessInAppointments = false;
    w.MonthView1()->setMonthRows(2);
    item("mnuViewFiles")->trigger();
    EXPECT_TRUE(glbFileAccessInAppointments);
    EXPECT_TRUE(item("mnuViewFiles")->isChecked());
    EXPECT_EQ(w.MonthView1()->MonthRows(), 1);
    item("mnuViewFiles")->trigger();
    EXPECT_FALSE(glbFileAccessInAppointments);
    EXPECT_FALSE(item("mnuViewFiles")->isChecked());
}

// Upcoming lists events from tomorrow to a month ahead, both ends included, without showing the
// power search window; the pickers checked later give the range 14 Mar to 13 Apr 2024.
TEST_F(MenusIITest, UpcomingSearchesTomorrowToAMonthAheadWithoutShowingTheWindow)
{
    const Sample samples[] = {
        {"20240313", "0900", "Meeting", "", "30", "today meeting"},
        {"20240314", "0900", "Meeting", "", "30", "tomorrow meeting"},
        {"20240314", "1000", "PCFile", "PCFile", "5", "tomorrow file.odt"},
        {"20240413", "0900", "Meeting", "", "30", "last day meeting"},
        {"20240414", "0900", "Meeting", "", "30", "too late meeting"},
    };
    fileSamples(samples);
    load();
    item("mnuSearchUpcoming")->trigger();
    const std::vector<std::string> rows = resultRows();
    // Of the five samples only two meetings remain: the 13 and 14 April ones fall outside the
    // range and the PC file event is not listed.
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_TRUE(anyRowHolds(rows, "tomorrow meeting"));
    EXPECT_TRUE(anyRowHolds(rows, "last day meeting"));

    frmEventSearchClient& search = theEventSearchClient();
    EXPECT_FALSE(search.isVisible());
    // The power search item then shows the window with the upcoming criteria still in place.
    item("mnuSearchPower")->trigger();
    EXPECT_TRUE(search.isVisible());
    EXPECT_TRUE(search.optDate[2]->isChecked());
    EXPECT_EQ(search.dtpickSearch[0]->date(), QDate(2024, 3, 14));
    EXPECT_EQ(search.dtpickSearch[1]->date(), QDate(2024, 4, 13));
    EXPECT_EQ(search.cmbEventType->currentIndex(), 1);
    EXPECT_TRUE(search.txtSearch->text().isEmpty());
}

// Chosen while the user's own power search runs, neither command touches it:
// the window comes forward and its search goes on.
TEST_F(MenusIITest, UpcomingAndFileSearchLeaveARunningPowerSearchAlone)
{
    const Sample samples[] = {{"20240313", "0910", "PCFile", "PCFile", "5", "notes.odt"}};
    fileSamples(samples);
    frmClientDiaryMain& w = load();
    w.lstFiles()->setCurrentRow(0);
    frmEventSearchClient& search = theEventSearchClient();
    search.optDate[1]->setChecked(true);
    search.txtSearch->setText("notes");
    bool ran = false;
    // The timer fires from the event loop while cmdSearch_Click is searching, so both commands are
    // triggered mid-search; ran proves it fired before the click returned.
    QTimer::singleShot(0, &search, [&] {
        ASSERT_TRUE(search.searching());
        item("mnuSearchUpcoming")->trigger();
        item("mnuSearchFileAll")->trigger();
        EXPECT_TRUE(search.searching());
        EXPECT_TRUE(search.isVisible());
        ran = true;
    });
    search.cmdSearch_Click();
    EXPECT_TRUE(ran);
    // No box was shown and the user's criteria are unchanged; the upcoming command only logs that
    // the search is still running.
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_TRUE(search.optDate[1]->isChecked());
    EXPECT_EQ(search.txtSearch->text(), "notes");
    EXPECT_NE(logText().find("Upcoming - the power search is still searching"), std::string::npos);
}

// A data folder at the home folder is refused with one box and no results window, though the
// message speaks of the C: drive.
TEST_F(MenusIITest, UpcomingRefusesADataFolderAtTheHomeFolder)
{
    load();
    glbDiaryDatapath = homeFolder() + "/";
    item("mnuSearchUpcoming")->trigger();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "This function doesnt work if you store you data files in the root of the C: drive");
    EXPECT_EQ(lastDiaryResultsWindow(), nullptr);
}

// Two refusals, both titled No File Selected: summary mode comes first, then a file list with no
// current row.
TEST_F(MenusIITest, FileSearchRefusesSummaryModeAndNoSelection)
{
    const Sample samples[] = {{"20240313", "0910", "PCFile", "PCFile", "5", "notes.odt"}};
    fileSamples(samples);
    frmClientDiaryMain& w = load();
    ASSERT_GT(w.lstFiles()->count(), 0);
    // The global is set for the first trigger only and reset to 0 before the second.
    glbDisplayFileEvents = 1;
    item("mnuSearchFileAll")->trigger();
    glbDisplayFileEvents = 0;
    w.lstFiles()->clearSelection();
    w.lstFiles()->setCurrentRow(-1);
    item("mnuSearchFileAll")->trigger();
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].title, "No File Selected");
    EXPECT_EQ(prompt->records()[0].text,
              "This function will not work when the PC Usage is set to\r\ndisplay summarized "
              "events.\r\n\r\nChose 'Files Used' or all PC Usage from the PCUsage menu");
    EXPECT_EQ(prompt->records()[1].title, "No File Selected");
    EXPECT_EQ(prompt->records()[1].text, "Select a file from the File list to search for");
    EXPECT_EQ(lastDiaryResultsWindow(), nullptr);
}

// The line's event is found in the week and month layouts too, the month's
// first event among them, and its full path is what the search looks for.
TEST_F(MenusIITest, FileSearchLooksForTheFullPathOfTheLinesEvent)
{
    // Two PC file events on 1 and 13 March with full paths in url, and a February meeting whose
    // details name both paths.
    std::vector<EventRecord> records(3);
    records[0].DateEvent = "20240301";
    records[0].TimeEvent = "0910";
    records[0].Reference = "PCFile";
    records[0].length = "5";
    records[0].details = "first.odt";
    records[0].url = "/srv/docs/first.odt";
    records[1] = records[0];
    records[1].DateEvent = "20240313";
    records[1].details = "report.odt";
    records[1].url = "/srv/docs/report.odt";
    records[2].DateEvent = "20240201";
    records[2].TimeEvent = "0900";
    records[2].Reference = "Meeting";
    records[2].length = "30";
    records[2].details = "read /srv/docs/report.odt and /srv/docs/first.odt";
    ASSERT_EQ(AddDiaryRecords(records), 3);

    frmClientDiaryMain& w = load();
    struct Case {
        int period;
        QDate date;
        const char* shown;
        const char* path;
    } cases[] = {{1, QDate(2024, 3, 13), "report.odt", "/srv/docs/report.odt"},
                 {2, QDate(2024, 3, 1), "first.odt", "/srv/docs/first.odt"}};
    // The week of 13 March finds report.odt, and the month of March finds first.odt, the month's
    // first event.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        prompt->clearRecords();
        w.MonthView1()->setValue(c.date);
        item("mnuViewType", c.period)->trigger();
        QListWidget* files = w.lstFiles();
        ASSERT_EQ(listTag(files), "DateTimeDetails");
        // The line whose text ends with the shown file name is made current.
        for (int i = 0; i < files->count(); ++i)
            if (fileListLine(files, i).ends_with(c.shown)) files->setCurrentRow(i);
        ASSERT_TRUE(files->currentItem());
        item("mnuSearchFileAll")->trigger();
        ASSERT_FALSE(prompt->records().empty());
        // The first box names the full url, not the shown name, and gintcur points at the event
        // holding it.
        EXPECT_EQ(prompt->records()[0].text,
                  std::string("Creating list of Appointments which include ") + c.path);
        EXPECT_EQ(glbDiaryEvents[std::size_t(gintcur)].url, c.path);
        const std::vector<std::string> rows = resultRows();
        // The February meeting is found although it lies outside both periods, so the search is
        // not limited to the shown dates.
        EXPECT_TRUE(anyRowHolds(rows, "read /srv/docs/report.odt"));
        // Pending events are processed before the power search window's date option is checked.
        QApplication::processEvents();
        EXPECT_FALSE(theEventSearchClient().optDate[1]->isChecked());
    }
}

TEST_F(MenusIITest, QuickFindStandsLeftOfTheDiaryAtTheWindowsTop)
{
    frmClientDiaryMain& w = load();
    w.move(900, 120);
    item("mnuSearchQuick")->trigger();
    frmSearchEvents* search = theSearchEvents();
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->isVisible());
    // Quick find's right edge meets the splitter on screen: its x is the window x plus the
    // splitter's x minus its own width, and its y is the window's top.
    EXPECT_EQ(search->x(), w.x() + w.imgSplitter()->x() - search->width());
    EXPECT_EQ(search->y(), w.y());
}

TEST_F(MenusIITest, RefreshInDebugModeMarksTheWindowAndShowsTheAdvancedMenu)
{
    frmClientDiaryMain& w = load();
    // Outside debug mode, refresh leaves the title and the advanced menu alone.
    item("mnuViewRefresh")->trigger();
    EXPECT_NE(w.windowTitle(), QStringLiteral("Corvane Softwares Daybrook - DEBUG MODE"));
    EXPECT_FALSE(item("mnuOptAdvanced")->isVisible());

    gBoolDebugMode = true;
    markLoadedMonth();
    // In debug mode, refresh sets the debug title, shows the advanced and Dumm2 items and paints
    // the grid white.
    item("mnuViewRefresh")->trigger();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Corvane Softwares Daybrook - DEBUG MODE"));
    EXPECT_TRUE(item("mnuOptAdvanced")->isVisible());
    EXPECT_TRUE(item("mnuOptionsDumm2")->isVisible());
    EXPECT_EQ(w.gridDays()->viewport()->palette().color(QPalette::Base), QColor(Qt::white));
    // The loaded month had not changed on disk: nothing was reloaded.
    EXPECT_TRUE(loadedMonthMarked());
}

TEST_F(MenusIITest, DiaryOptionsWaitsForTheSettingsProgramAndStartsOnlyOne)
{
    // The helper is copied into the test folder under the settings program's name.
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(Sleeper), QString::fromStdString(path("dialcraft"))));
    const std::string marker = path("dialcraft.started");
    // The three variables carry a marker path, a time in milliseconds and an INI write given as
    // file|section|key|value for the helper.
    qputenv("DAYBROOK_SLEEPER_MARKER", QByteArray::fromStdString(marker));
    qputenv("DAYBROOK_SLEEPER_MS", "2000");
    qputenv("DAYBROOK_SLEEPER_INI",
            QByteArray::fromStdString(glbIniFile + "|colour|PCFile_BackColor|65280"));
    frmClientDiaryMain& w = load();
    ASSERT_NE(w.lstFiles()->palette().color(QPalette::Base), QColor(0, 255, 0));

    bool againRan = false;
    // A second trigger fires 500 ms in, while the first run is still going, and must return
    // without starting another.
    QTimer::singleShot(500, [&] {
        item("mnuViewSetup")->trigger();
        againRan = true;
    });
    item("mnuViewSetup")->trigger();
    // The first trigger waits for the program, so the timer has fired by the time it returns.
    EXPECT_TRUE(againRan);
    // The colour the program wrote shows once it has ended.
    EXPECT_EQ(w.lstFiles()->palette().color(QPalette::Base), QColor(0, 255, 0));
    const std::string started = readFile(marker);
    // One newline in the marker means the program started once.
    EXPECT_EQ(std::count(started.begin(), started.end(), '\n'), 1);
    EXPECT_FALSE(w.gBoolSetupRunning);
}

TEST_F(MenusIITest, ReIndexEndsTheProgramWithoutSavingThePlace)
{
    load();
    // Re-index asks first, and No leaves the program running.
    prompt->addAnswer("No");
    item("mnuOptAdvReIndex")->trigger();
    EXPECT_TRUE(ender->codes.empty());

    const std::string before = readFile(glbIniFile);
    prompt->clearRecords();
    prompt->addAnswer("Yes");
    item("mnuOptAdvReIndex")->trigger();
    ASSERT_GE(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].title, "Proceed with Re-Index");
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::YesNo);
    // The launcher said the program is missing.
    EXPECT_NE(prompt->records()[1].text.find("Keddle"), std::string::npos);
    // Yes ends with code 0 while the INI stays byte-equal, so unlike ShutdownDiary the window's
    // place is not saved.
    EXPECT_EQ(ender->codes, std::vector<int>{0});
    EXPECT_EQ(readFile(glbIniFile), before);
}

TEST_F(MenusIITest, ClearLogfileLogsAndReportsEachOutcome)
{
    load();
    // Three outcomes follow: a 20000-byte log is deleted, a log that is already gone is reported,
    // and a folder with content at the log path cannot be removed.
    glbLogLevel = 0;
    writeFile(programLogPath(), std::string(20000, 'x'));
    item("mnuOptAdvClearLogfile")->trigger();
    EXPECT_FALSE(std::filesystem::exists(programLogPath()));
    item("mnuOptAdvClearLogfile")->trigger();
    // A log that cannot be deleted: a folder with something in it.
    std::filesystem::remove(programLogPath());
    std::filesystem::create_directories(programLogPath() + "/held");
    item("mnuOptAdvClearLogfile")->trigger();

    const std::vector<std::string> boxes = boxTexts();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "Done/Log File Cleared");
    EXPECT_EQ(boxes[1], "Logfile already cleared/Log File did not exist");
    EXPECT_TRUE(
        boxes[2].starts_with("Couldnt Clear Logfile/An error occurred clearing the logfile\r\n"));
    // Every box uses the information icon, the failure included.
    for (const PromptRecord& r : prompt->records()) EXPECT_EQ(r.icon, PromptIcon::Information);

    const std::string logs = readFile(path("logs.log"));
    std::size_t lines = 0;
    // Counts the log lines one match at a time, moving one past each hit so it is not found again;
    // even at log level 0, each of the three attempts wrote one.
    for (std::size_t at = 0; (at = logs.find(",User cleared logfile\r\n", at)) != std::string::npos;
         ++at)
        ++lines;
    EXPECT_EQ(lines, 3u);
}

}  // namespace
}  // namespace daybrook::test
