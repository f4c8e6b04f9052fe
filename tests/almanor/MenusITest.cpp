/*
 * Integration tests drive the diary's main window through its menu actions and check the results
 * in the March 2024 month file, the task file, the INI file, the prompt records and the recording
 * doubles. The fixture builds on AlmanorEnv and, in SetUp, swaps in scripted event dialogs, a
 * recording program starter and a recording desktop opener, then clears all three in TearDown. Its
 * helpers write the month file, open the window on a period and date, simulate a right press on a
 * grid cell and place runnable scripts in the program folder. Each test queues its dialog
 * outcomes, prompt answers or modal handlers before it triggers the menu item that consumes them.
 */
#include <signal.h>
#include <sys/stat.h>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include "AlmanorEnv.h"
#include "almanor/frmEventMultiple.h"
#include "almanor/frmPrint.h"
#include "almanor/modDateGenerator.h"
#include "almanor/scrappaper/frmClipboard.h"
#include "almanor/views/EventDialogs.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/StatusPanelBar.h"
#include "almanor/views/TimeSlotTable.h"
#include "almanor/views/modTasks.h"
#include "common/ModalDriver.h"
#include "common/RecordingDesktopOpen.h"
#include "common/RecordingProgramStarter.h"
#include "common/ScriptedEventDialogs.h"
#include "foundation/ProgramStarter.h"
#include "platform/DesktopOpen.h"
#include "platform/Files.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"
#include "platform/QtDesktopOpen.h"
#include "platform/Wait.h"

// Delivers a key press the way the window system does, shortcuts first.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace daybrook::test {
namespace {

// The field separator as a one-character string, used both to build record lines and to find
// adjacent fields in the saved month file.
const std::string Sep(1, RecordSeparator);
// Expected contents of the change marker file written beside a saved data file, compared byte for
// byte including the trailing CRLF.
const std::string Marked =
    "this was changed by the Almanor- save it to the server Mr. Tidewire\r\n";
// Sentinel put in status panel 1, so a test can tell whether a command rewrote the status bar.
const char* const Untouched = "untouched";

// The date is cut from characters 1 to 8 of the id, so "D202403130001" gives DateEvent "20240313";
// an empty id throws std::out_of_range because position 1 is past its end.
EventRecord record(const std::string& id, const std::string& time, const std::string& details)
{
    EventRecord r;
    r.id = id;
    r.DateEvent = id.substr(1, 8);
    r.TimeEvent = time;
    r.length = "30";
    r.Reference = "general";
    r.details = details;
    return r;
}

class MenusITest : public AlmanorEnv {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the environment exists before the seams are replaced; the
        // fixture keeps its own shared_ptr to each double so tests can script and inspect it.
        AlmanorEnv::SetUp();
        dialogs = std::make_shared<ScriptedEventDialogs>();
        setEventDialogs(dialogs);
        starter = std::make_shared<RecordingProgramStarter>();
        setProgramStarter(starter);
        opener = std::make_shared<RecordingDesktopOpen>();
        setDesktopOpen(opener);
    }
    void TearDown() override
    {
        // Each seam is cleared before the base TearDown, so no double stays installed for the next
        // test.
        setEventDialogs(nullptr);
        setProgramStarter(nullptr);
        setDesktopOpen(nullptr);
        AlmanorEnv::TearDown();
    }

    // Every test here works in March 2024, so this one month file is the only one read or written.
    std::string monthFile() const { return path("data") + "/D202403.dat"; }
    void writeMonth(const std::vector<EventRecord>& records)
    {
        std::string bytes;
        // Each record becomes one CRLF-ended line, and writeFile replaces the file, so the vector
        // is the whole month.
        for (const EventRecord& r : records) bytes += FormatRecordLine(r, Sep, "") + "\r\n";
        writeFile(monthFile(), bytes);
    }
    // The window on a period of days (1, 7 or 31) holding the date.
    frmClientDiaryMain& show(std::int16_t days, const QDate& date)
    {
        // The window is loaded on first use and reused by later calls.
        if (!window) load();
        // The period is set before the date click so that the click redraws with the requested
        // number of days.
        glbNumDaysToDisplay = days;
        window->MonthView1()->setValue(date);
        // The click handler is called directly with midnight of the date.
        window->MonthView1_DateClick(QDateTime(date, QTime(0, 0)));
        return *window;
    }
    // A right press on the cell, as the grid reports it before its pop-up.
    void rightPress(int r, int c)
    {
        // The mouse-down handler is given only the button and a position, so the cell must be made
        // current first.
        window->gridDays()->setCurrentCell(r, c);
        window->gridDays_MouseDown(Qt::RightButton, 30, 40);
    }
    // A program of the suite in the program folder, ready to run.
    void install(const std::string& name)
    {
        // The script only has a shebang line, so running it exits at once; mode 0755 makes it
        // executable.
        writeFile(path(name), "#!/bin/sh\n");
        ::chmod(path(name).c_str(), 0755);
    }
    std::vector<std::string> started() const
    {
        // Program paths in the order the starter recorded their starts.
        std::vector<std::string> programs;
        for (const auto& s : starter->starts) programs.push_back(s.program);
        return programs;
    }
    std::vector<std::string> boxTexts() const
    {
        // The text of each box shown so far, in the order shown.
        std::vector<std::string> texts;
        for (const PromptRecord& r : prompt->records()) texts.push_back(r.text);
        return texts;
    }

    std::shared_ptr<ScriptedEventDialogs> dialogs;
    std::shared_ptr<RecordingProgramStarter> starter;
    std::shared_ptr<RecordingDesktopOpen> opener;
};

TEST_F(MenusITest, PopupAddTakesTheSlotAndColumnDateOfAddWithoutItsLogLine)
{
    // A week view from 13 March, with the add run against Friday 15 March at the 10:00 row.
    frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));
    // Level 3 makes the add command's log line appear if that command writes one.
    glbLogLevel = 3;
    const int row = FindSlotRow(glbTimeSlots, 10, 0);
    for (const char* item : {"mnuPopupGridAdd", "mnuAppAdd"}) {
        SCOPED_TRACE(item);
        // The log is removed on each pass so the check below sees only this item's line.
        std::remove(programLogPath().c_str());
        w.gridDays()->setCurrentCell(row, column(QDate(2024, 3, 15)));
        dialogs->addEditEvent(
            ScriptedEventDialogs::editEventOK([&](EventRecord& r) { r.details = item; }));
        w.menuItem(item)->trigger();
        const bool logged =
            logText().find("Adding Appointment via mnuAppAdd_Click") != std::string::npos;
        // Only the main Add item writes the log line; the pop-up Add saves the same way without
        // it.
        EXPECT_EQ(logged, std::string(item) == "mnuAppAdd");
    }
    const std::string saved = readFile(monthFile());
    for (const char* item : {"mnuPopupGridAdd", "mnuAppAdd"}) {
        const std::size_t at = saved.find(item);
        ASSERT_NE(at, std::string::npos) << item;
        // rfind gives npos when the match is on the first line, and npos + 1 wraps to 0, the start
        // of the file.
        const std::size_t start = saved.rfind('\n', at) + 1;
        const std::string line = saved.substr(start, at - start);
        // Date and time must be adjacent fields, 20240315 then 1000, each wrapped in separators.
        EXPECT_NE(line.find(Sep + "20240315" + Sep + "1000" + Sep), std::string::npos) << line;
    }
}

TEST_F(MenusITest, PopupCommandsWithoutACurrentEventShowTheirBoxAndChangeNothing)
{
    writeMonth({record("D202403130001", "1000", "Standup")});
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13));
    const std::string before = readFile(monthFile());
    // -1 means there is no current event.
    gintcur = -1;
    w.status()->setPanelText(1, Untouched);
    for (const char* item : {"mnuPopupGridDelete", "mnuPopupGridEdit", "mnuPopupGridReschedule"}) {
        // Each item is enabled by hand so the outcome depends only on the handler's own check of
        // gintcur.
        w.menuItem(item)->setEnabled(true);
        w.menuItem(item)->trigger();
    }
    // Edit and reschedule show the same text, so the list holds it twice.
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"Selected an Event to delete", "Selected an Event to edit",
                                        "Selected an Event to edit"}));
    // No dialog was opened, the file is unchanged and the status panel still holds the sentinel.
    EXPECT_TRUE(dialogs->showings().empty());
    EXPECT_EQ(readFile(monthFile()), before);
    EXPECT_EQ(w.status()->panelText(1), Untouched);
}

TEST_F(MenusITest, PopupActsOnTheClickedDayOfAWeekRowThatHoldsAnotherDaysEvent)
{
    // Friday's event is placed after Wednesday's, so the row's stored key is
    // Friday's.
    writeMonth({record("D202403130001", "1000", "Wednesday review"),
                record("D202403150001", "1000", "Friday review")});
    frmClientDiaryMain& w = show(7, QDate(2024, 3, 13));
    // Both events sit in the 10:00 row, in different day columns.
    const int row = FindSlotRow(glbTimeSlots, 10, 0);

    rightPress(row, column(QDate(2024, 3, 13)));
    dialogs->addEditEvent(ScriptedEventDialogs::editEventCancel());
    w.menuItem("mnuPopupGridEdit")->trigger();
    rightPress(row, column(QDate(2024, 3, 13)));
    dialogs->addReschedule(ScriptedEventDialogs::rescheduleCancel());
    w.menuItem("mnuPopupGridReschedule")->trigger();
    // Both dialogs receive Wednesday's event, taken from the clicked column rather than the row's
    // stored key.
    ASSERT_EQ(dialogs->showings().size(), 2u);
    EXPECT_EQ(dialogs->showings()[0].dialog, "frmEditEvent");
    EXPECT_EQ(dialogs->showings()[0].record.details, "Wednesday review");
    EXPECT_EQ(dialogs->showings()[1].dialog, "frmRescheduleEvent");
    EXPECT_EQ(dialogs->showings()[1].record.details, "Wednesday review");

    // A press on Friday's column and a Yes to the confirmation delete only Friday's line.
    rightPress(row, column(QDate(2024, 3, 15)));
    prompt->addAnswer("Yes");
    w.menuItem("mnuPopupGridDelete")->trigger();
    const std::string left = readFile(monthFile());
    EXPECT_EQ(left.find("Friday review"), std::string::npos);
    EXPECT_NE(left.find("Wednesday review"), std::string::npos);
}

TEST_F(MenusITest, TheMultipleDayDialogReloadsTheMonthOnlyAfterOK)
{
    frmClientDiaryMain& w = show(1, QDate(2024, 3, 13));
    w.status()->setPanelText(1, Untouched);
    // The first run is cancelled, so glbDiaryDate stays valid and the status panel is not
    // rewritten, showing no reload.
    whenModalOpens<frmEventMultiple>([](frmEventMultiple& d) { d.cmdCancel->click(); });
    w.menuItem("mnuAppRecurring")->trigger();
    EXPECT_TRUE(glbDiaryDate.isValid());
    EXPECT_EQ(w.status()->panelText(1), Untouched);

    // The second run fills details, lists two dates and answers Yes to the box raised during OK.
    whenModalOpens<frmEventMultiple>([this](frmEventMultiple& d) {
        d.txtDetails->setPlainText("Course");
        AddDateToList(d.lvDateList, QDate(2024, 3, 13));
        AddDateToList(d.lvDateList, QDate(2024, 3, 14));
        prompt->addAnswer("Yes");
        d.cmdOK->click();
    });
    w.menuItem("mnuAppRecurring")->trigger();
    int loaded = 0;
    // Counting "Course" entries in the reloaded month gives 2, one for each listed date.
    for (const EventRecord& r : glbDiaryEvents) loaded += r.details == "Course";
    EXPECT_EQ(loaded, 2);
    EXPECT_NE(w.status()->panelText(1), Untouched);
}

TEST_F(MenusITest, TaskEditAndDeleteNeedASelectedRowAndDelDeletesAtOnce)
{
    frmClientDiaryMain& w = load();
    EventRecord a = record("D202403010001", "", "Renew passport");
    EventRecord b = record("D202403010002", "", "Book dentist");
    writeFile(glbTaskFile,
              FormatRecordLine(a, Sep, "") + "\r\n" + FormatRecordLine(b, Sep, "") + "\r\n");
    LoadTasks(w.lstTasks(), w);
    ASSERT_EQ(w.lstTasks()->topLevelItemCount(), 2);

    w.lstTasks()->clearSelection();
    // Items 1 and 2 of the task menu are edit and delete; with no selection each shows only its
    // box.
    w.mnuTaskMenu_Click(1);
    w.mnuTaskMenu_Click(2);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Select a task from the list to edit",
                                                    "Select a task from the list to delete"}));
    EXPECT_TRUE(dialogs->showings().empty());
    EXPECT_EQ(w.lstTasks()->topLevelItemCount(), 2);

    // The delete item carries the Delete key as its shortcut.
    QAction* del = w.menuItem("mnuTaskMenu", 2);
    EXPECT_EQ(del->shortcut(), QKeySequence(Qt::Key_Delete));
    del->setEnabled(true);
    w.lstTasks()->topLevelItem(0)->setSelected(true);
    // The window is shown, made active and the list focused so the shortcut override reaches the
    // list.
    w.show();
    QApplication::setActiveWindow(&w);
    w.lstTasks()->setFocus();
    // The key goes through the shortcut path; true means a shortcut took it.
    ASSERT_TRUE(qt_sendShortcutOverrideEvent(w.lstTasks(), 0, Qt::Key_Delete, Qt::NoModifier,
                                             QString(), false, 1));
    // Still only the two earlier boxes, so Del deleted without asking.
    EXPECT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(w.lstTasks()->topLevelItemCount(), 1);
    // Only the second task remains, and the change marker file was written beside the task file.
    EXPECT_EQ(readFile(glbTaskFile), FormatRecordLine(b, Sep, "") + "\r\n");
    EXPECT_EQ(readFile(path("tasks.dat.dataChanged")), Marked);

    // A delete the file did not take leaves the row where it was.
    w.lstTasks()->topLevelItem(0)->setSelected(true);
    // A rename failure is armed for this delete and disarmed straight after.
    injectRenameFailure(1);
    w.mnuTaskMenu_Click(2);
    injectRenameFailure(0);
    ASSERT_EQ(w.lstTasks()->topLevelItemCount(), 1);
    EXPECT_EQ(readFile(glbTaskFile), FormatRecordLine(b, Sep, "") + "\r\n");
}

TEST_F(MenusITest, APCUsageModeIsTickedKeptAndShownByTheNextWindow)
{
    frmClientDiaryMain& w = load();
    // Index 1 of the file-summary group is chosen; it is stored in the INI as "1" and in the
    // global.
    w.menuItem("mnuPopupFileSummary", 1)->trigger();
    EXPECT_EQ(ReadINI(glbIniFile, "FileAccess", "DisplayFileEvents"), "1");
    EXPECT_EQ(glbDisplayFileEvents, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.mnuPopupFileSummary(i)->isChecked(), i == 1) << i;

    // Resetting the window destroys it, so the next load builds a new one that reads the setting
    // back from the INI.
    window.reset();
    frmClientDiaryMain& next = load();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(next.mnuPopupFileSummary(i)->isChecked(), i == 1) << i;
}

TEST_F(MenusITest, TheSuitesToolsStartThroughTheLauncherAndAMissingOneIsNamed)
{
    frmClientDiaryMain& w = load();
    // With no program installed the item shows a box naming the missing tool and starts nothing.
    w.menuItem("mnuAppPlanMeeting")->trigger();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Cant find the Diary Tool Gatherly.exe");
    EXPECT_TRUE(starter->starts.empty());

    for (const char* p : {"gatherly", "traceword", "jotwell", "talliant"}) install(p);
    prompt->clearRecords();
    // A No to the scan confirmation starts nothing; the Yes after it starts the scanner.
    prompt->addAnswer("No");
    w.menuItem("mnuPopupFileGather")->trigger();
    EXPECT_TRUE(starter->starts.empty());
    prompt->addAnswer("Yes");
    w.menuItem("mnuPopupFileGather")->trigger();
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[1].title, "Scan Hard drive for Files Used");
    EXPECT_EQ(prompt->records()[1].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompt->records()[1].text,
              "This will launch the scanning utility which gets the times and dates\r\n"
              "of all files modified on your hard drive and adds them as diary entries. "
              "\r\n\r\nDo you want to continue ?");

    for (const char* item : {"mnuAppPlanMeeting", "mnuToolsQuickAdd", "mnuToolsTimesheet"})
        w.menuItem(item)->trigger();
    // The first start comes from the confirmed scan, then one for each item in trigger order.
    EXPECT_EQ(started(), (std::vector<std::string>{path("traceword"), path("gatherly"),
                                                   path("jotwell"), path("talliant")}));
    // No new box was shown, so the installed tools started without a prompt.
    EXPECT_EQ(prompt->records().size(), 2u);

    QAction* backup = w.menuItem("mnuToolsBackup");
    ASSERT_NE(backup, nullptr);
    // The backup item exists but is hidden.
    EXPECT_FALSE(backup->isVisible());
    EXPECT_EQ(backup->text(), "&Backup DataFiles");
}

TEST_F(MenusITest, HelpOpensItsPagesAndAboutStartsVerscopeUnchecked)
{
    frmClientDiaryMain& w = load();
    QDir().mkpath(QString::fromStdString(path("help")));
    // The help pages are copied from the source tree into the program's help folder.
    for (const char* page : {"help-diary-using.html", "catalogue.html"})
        writeFile(path("help/") + page,
                  readFile(std::string(DAYBROOK_SOURCE_DIR) + "/help/" + page));
    w.menuItem("mnuHelpContents")->trigger();
    w.menuItem("mnuHelpShowcase")->trigger();
    // The opener records the page paths in trigger order.
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{path("help/help-diary-using.html"),
                                                          path("help/catalogue.html")}));
    EXPECT_NE(readFile(path("help/catalogue.html")).find("Verscope"), std::string::npos);

    // No file: the failure is the starter's own box, not the tool launcher's.
    w.menuItem("mnuHelpAbout")->trigger();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title.find("Cant find"), std::string::npos);
    EXPECT_TRUE(starter->starts.empty());
    install("verscope");
    w.menuItem("mnuHelpAbout")->trigger();
    EXPECT_EQ(started(), std::vector<std::string>{path("verscope")});
}

// The desktop's own opener, xdg-open, played by a script first on the PATH.
TEST_F(MenusITest, HelpThatTheDesktopCannotOpenSaysSoAndAnOpenerThatHandsOverRunsOn)
{
    frmClientDiaryMain& w = load();
    const std::string page = path("help/help-diary-using.html");
    QDir().mkpath(QString::fromStdString(path("help")));
    writeFile(page, "<html></html>");
    const std::string bin = path("bin");
    QDir().mkpath(QString::fromStdString(bin));
    // The old PATH is saved so the guard below can put it back.
    const QByteArray oldPath = qgetenv("PATH");
    const std::string stop = path("stop");
    // On every exit, including a failed assertion, the guard restores PATH, clears the window
    // check and creates the stop file that ends the viewer loop.
    struct PathBack {
        QByteArray path;
        std::string stop;
        ~PathBack()
        {
            qputenv("PATH", path);
            setWindowsShownCheck(nullptr);
            writeFile(stop, "");  // no viewer runs on
        }
    } pathBack{oldPath, stop};
    // Prepending bin makes the script xdg-open found before the system one.
    qputenv("PATH", QByteArray::fromStdString(bin + ":") + oldPath);
    installWindowWaits();
    // The real desktop opener replaces the recording one, so a real process is run.
    setDesktopOpen(std::make_shared<QtDesktopOpen>());
    const auto script = [&](const std::string& name, const std::string& body) {
        writeFile(bin + "/" + name, "#!/bin/sh\n" + body);
        ::chmod((bin + "/" + name).c_str(), 0755);
    };
    // The log text expected when the opener exits with code 3.
    const std::string failed = "desktop open: xdg-open could not open '" + page + "' - exit code 3";

    // It finds no program for the page: at once, and after looking for
    // longer than a quiet machine takes, as a busy one does.
    for (const char* looking : {"", "sleep 3\n"}) {
        SCOPED_TRACE(looking);
        // The log is emptied on each pass so the checks see only this run.
        writeFile(programLogPath(), "");
        prompt->clearRecords();
        script("xdg-open", std::string(looking) + "exit 3\n");
        w.menuItem("mnuHelpContents")->trigger();
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records()[0].text, "No association for file extension");
        EXPECT_NE(logText().find("Failed to ShellExecute '" + page + "'"), std::string::npos);
        EXPECT_NE(logText().find(failed + "\r\n"), std::string::npos);
    }

    // It runs a viewer itself and ends only with it: nothing to say, and it
    // is neither killed nor waited for; when it then ends with a failure
    // (the viewer failed, and nothing else was found), the log says so.
    prompt->clearRecords();
    writeFile(programLogPath(), "");
    const std::string seen = path("seen.txt");
    // The viewer polls every 0.05 s until the stop file exists.
    script("viewer", "while [ ! -e '" + stop + "' ]; do sleep 0.05; done\n");
    // The script records its pid and argument, then its working directory, runs the viewer in the
    // foreground and exits 3 only after it ends.
    script("xdg-open", "echo \"$$ $1\" > '" + seen + "'\npwd >> '" + seen + "'\nviewer\nexit 3\n");
    w.menuItem("mnuHelpContents")->trigger();
    // No box while the opener is still running.
    EXPECT_TRUE(prompt->records().empty());
    const std::string seenText = readFile(seen);
    const std::vector<std::string_view> lines = splitLines(seenText);
    ASSERT_GE(lines.size(), 2u);
    const pid_t pid = std::stoi(std::string(lines[0]));
    ASSERT_GT(pid, 0);
    EXPECT_EQ(lines[0], std::to_string(pid) + " " + page);
    // The opener runs with the home folder as its working directory.
    EXPECT_EQ(lines[1], homeFolder());
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The state field follows ") " after the parenthesised command name, so it is read after the
    // last ')'; "Z" would mean the process ended without being collected.
    const std::size_t state = stat.rfind(')');
    ASSERT_NE(state, std::string::npos);
    EXPECT_NE(stat.substr(state + 2, 1), "Z") << "it ended";
    EXPECT_EQ(logText().find("desktop open:"), std::string::npos);

    // Creating the stop file ends the viewer, so the script exits 3 and the log reports the
    // failure after the fact.
    writeFile(stop, "");
    EXPECT_TRUE(waitFor(
        [&] {
            return logText().find(failed + ", after it had been left to run") != std::string::npos;
        },
        10000))
        << logText();
    // kill with signal 0 fails with ESRCH only once the process has been collected.
    EXPECT_TRUE(waitFor([&] { return ::kill(pid, 0) != 0 && errno == ESRCH; }, 10000))
        << "its end is collected";
}

TEST_F(MenusITest, ExitLogsSavesThePlaceAndEndsTheProgram)
{
    frmClientDiaryMain& w = load();
    // Level 3 makes the shutdown line appear in the log.
    glbLogLevel = 3;
    w.menuItem("mnuFileExit")->trigger();
    EXPECT_NE(logText().find("Shutting Down Diary via Menu "), std::string::npos);
    EXPECT_FALSE(ReadINI(glbIniFile, "ClientMain", "width").empty());
    // The ender records exit code 0 instead of ending the test process.
    EXPECT_EQ(ender->codes, std::vector<int>{0});
}

TEST_F(MenusITest, PrintAndScrapPaperOpenTheirWindows)
{
    frmClientDiaryMain& w = load();
    bool printShown = false;
    // The modal print dialog is cancelled from its handler; the flag shows it opened.
    whenModalOpens<frmPrint>([&](frmPrint& d) {
        printShown = true;
        d.cmdCancel->click();
    });
    w.menuItem("mnuFilePrint")->trigger();
    EXPECT_TRUE(printShown);

    w.menuItem("mnuOptScrapPaper")->trigger();
    frmClipboard* paper = nullptr;
    // The scrap paper window is found among the visible top-level widgets and is deleted at the
    // end.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<frmClipboard*>(top); c && c->isVisible()) paper = c;
    ASSERT_NE(paper, nullptr);
    EXPECT_FALSE(paper->isModal());
    delete paper;
}

}  // namespace
}  // namespace daybrook::test
