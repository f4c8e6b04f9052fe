#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "ToolbarEnv.h"
#include "foundation/modLog.h"
#include "platform/Ini.h"
#include "platform/ProgramInfo.h"
#include "server_exchange/modTidewire.h"
#include "tidewire/TidewireServices.h"

namespace daybrook::test {
namespace {

class ToolbarWindowTest : public ToolbarEnv {
protected:
    std::string display(const char* key) const { return ReadINI(glbIniFile, "display", key); }
    static QStringList headers(QTreeWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->columnCount(); ++i) out << list->headerItem()->text(i);
        return out;
    }
};

TEST(ToolbarCaption, FollowsTheModesInOrder)
{
    struct Case {
        bool local, path, alive, chat, logging, message;
        const char* caption;
    };
    const Case cases[] = {
        {true, true, true, true, true, false, "Tidewire"},
        {false, false, true, true, true, false, "Tidewire - No Server"},
        {false, true, false, true, true, false, "Tidewire - Local"},
        {false, true, true, true, true, false, "Tidewire - Chatting"},
        {false, true, true, false, true, false, "Tidewire - Network"},
        {false, true, true, false, false, true, "(message) Tidewire - Network - Coffee Break"},
        {true, false, false, false, false, false, "Tidewire - Coffee Break"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolbarCaption(c.local, c.path, c.alive, c.chat, c.logging, c.message),
                  c.caption);
}

TEST(PlaceBesideToolbar, BelowOrAboveAlignedOrBesideNeverNegative)
{
    // A screen of 1280 x 960 pixels; toolbars in each quarter.
    const int sw = 19200, sh = 14400;
    struct Case {
        const char* what;
        WindowPlace toolbar;
        int pw, ph;
        int left, top;
    };
    const Case cases[] = {
        {"upper left: below, left edges", {100, 100, 4000, 2700}, 3000, 2000, 100, 2800},
        {"upper right, narrower pop-up: below, left edges",
         {15000, 100, 4000, 2700},
         3000,
         2000,
         15000,
         2800},
        {"lower left: above", {100, 10000, 4000, 2700}, 3000, 2000, 100, 8000},
        {"lower right, wider pop-up: above, right edges",
         {15000, 10000, 4000, 2700},
         6000,
         2000,
         13000,
         8000},
        {"tall at the top left: beside, to the right",
         {100, 100, 4000, 2700},
         3000,
         13000,
         4100,
         100},
        {"tall at the top right: beside, to the left",
         {15000, 100, 4000, 2700},
         3000,
         13000,
         12000,
         100},
        {"above past the top: 0", {100, 8000, 4000, 2700}, 3000, 9000, 100, 0},
        {"right edges past the left: 0", {10000, 100, 1000, 2700}, 12000, 2000, 0, 2800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlace p = placeBesideToolbar(c.toolbar, c.pw, c.ph, sw, sh);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(p.width, c.pw);
        EXPECT_EQ(p.height, c.ph);
    }
}

TEST_F(ToolbarWindowTest, LoadLogsStartsAndShowsTheLocalToolbarWithTheEventsOfToday)
{
    writeIni();
    frmNetToolbarMain& w = load();

    EXPECT_NE(readFile(path("testprog.log")).find("20000101 09:05:07 Started Program"),
              std::string::npos);
    EXPECT_EQ(w.windowTitle(), "Tidewire");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(30, 20));
    EXPECT_EQ(w.frameGeometry().size(), QSize(266, 180));
    EXPECT_TRUE(w.timerSecond->isActive());
    EXPECT_EQ(w.cmbType->currentText(), "Events");
    EXPECT_EQ(w.cmbCat->currentText(), "Day");
    EXPECT_FALSE(w.dtDate->isHidden());
    EXPECT_EQ(w.dtDate->date(), QDate(2000, 1, 1));
    EXPECT_EQ(headers(w.lstDisplay), QStringList({"Date", "Time", "Details"}));
    for (QAction* a :
         {w.mnuTaskBarLaunch[2], w.mnuNetworkWhoAmi, w.mnuNetworkPing, w.mnuNetworkPlanMeeting})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // The exchange finds the controls and the chat item by name.
    EXPECT_EQ(w.findChild<QWidget*>("dtDate"), w.dtDate);
    EXPECT_EQ(w.findChild<QAction*>("mnuNetworkChatmode"), w.mnuNetworkChatmode);
    EXPECT_EQ(w.findChild<QLabel*>("imgToolbar(9)"), w.imgToolbar[9]);
}

TEST_F(ToolbarWindowTest, MenusAreHiddenPopUpTreesWithTheirCaptionsAndStates)
{
    writeIni();
    frmNetToolbarMain& w = load();
    QStringList taskbar;
    for (QAction* a : w.mnuTaskbar->actions())
        if (!a->isSeparator()) taskbar << a->text();
    EXPECT_EQ(taskbar,
              QStringList({"Exit Tidewire", "About Tidewire", "&Help", "View Compact Mode",
                           "View Toolbar", "View in System Tray", "Show Disk Space...",
                           "Message Area ...", "Options for Tidewire...", "Launch the Diary",
                           "Glimra - All Users", "Book a Meeting", "Corvane Softwares Catalog",
                           "Quickly Add Note...", "Quick Find...", "Display Calendar...",
                           "Date Calculator", "Text Editor...", "Activate Screen Saver"}));
    EXPECT_TRUE(w.mnuTaskBarView[0]->isChecked());
    EXPECT_TRUE(w.mnuTaskBarMsg[0]->isChecked());
    EXPECT_FALSE(w.mnuScreenHaltLogging->isChecked());
    for (QMenu* m : {w.mnuTaskbar, w.mNotes, w.mEvents, w.mnuScreen, w.mnuNetwork})
        EXPECT_FALSE(m->menuAction()->isVisible());
    for (QAction* a : {w.mnuNetworkNetwork, w.mnuNetworkLocal, w.mnuNetworkChatmode, w.mnuEvents[3],
                       w.mnuNotes[2], w.mnuScreenSaverList[0]})
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
    EXPECT_EQ(w.mnuNetworkWhoAmi->text(), "Who Am I ");
    EXPECT_EQ(w.mnuNetworkExit->text(), "Exit Tidewire");
    EXPECT_EQ(w.mnuScreen->title(), "Scn");
}

TEST_F(ToolbarWindowTest, ClosingNeverEndsTheProgramAndTheFirstCloseAddsTheTrayIcon)
{
    writeIni();
    frmNetToolbarMain& w = load();
    w.close();
    EXPECT_TRUE(gBoolTrayIconShown);
    EXPECT_TRUE(w.mnuTaskBarView[2]->isChecked());
    EXPECT_FALSE(w.mnuTaskBarView[0]->isChecked());
    // Without a tray the window stays on the task bar, minimised.
    EXPECT_TRUE(w.isMinimized());
    w.close();
    EXPECT_TRUE(ender->codes.empty());
}

TEST_F(ToolbarWindowTest, StartingInTheTrayLeavesOnlyTheIconWhoseClicksShowTheWindowOrMenu)
{
    writeIni({}, "ShowInTaskBarOnly=1\r\n");
    frmNetToolbarMain& w = load();
    EXPECT_TRUE(gBoolTrayIconShown);
    EXPECT_TRUE(w.mnuTaskBarView[2]->isChecked());
    EXPECT_TRUE(w.isMinimized());  // no tray here: minimised on the task bar

    w.trayIcon_MouseMove(515);
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w.isVisible());
    w.trayIcon_MouseMove(514);
    EXPECT_TRUE(w.mnuTaskbar->isVisible());
    w.mnuTaskbar->hide();
    w.trayIcon_MouseMove(512);
    EXPECT_FALSE(w.mnuTaskbar->isVisible());
    EXPECT_TRUE(ender->codes.empty());
}

TEST_F(ToolbarWindowTest, WithATrayAClickPopsUpTheMenuAndADoubleClickShowsTheWholeWindow)
{
    setSystemTrayAvailable(true);
    writeIni({}, "ShowInTaskBarOnly=1\r\n");
    frmNetToolbarMain& w = load();
    // The window in its current view, laid out to its size.
    const auto expectWhole = [&w](const char* view) {
        SCOPED_TRACE(view);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.isMinimized());
        EXPECT_EQ(w.lbl[2]->width(), w.width() + twipsToPixels(100));
        EXPECT_EQ(w.cmbCat->geometry().right(), w.width() - 1);
        EXPECT_EQ(w.lstDisplay->width(), w.width());
        EXPECT_EQ(w.lstDisplay->geometry().bottom(),
                  std::max(w.height() - 1, w.lstDisplay->y() - 1));
        for (QWidget* c : std::vector<QWidget*>{w.lblScroll, w.imgToolbar[0], w.txtNotes, w.cmbType,
                                                w.lstDisplay})
            EXPECT_TRUE(c->isVisibleTo(&w)) << c->objectName().toStdString();
    };
    const std::pair<int, const char*> views[] = {
        {-1, "started in the tray"}, {0, "compact, then the tray"}, {1, "toolbar, then the tray"}};
    for (const auto& [view, what] : views) {
        SCOPED_TRACE(what);
        if (view >= 0) {
            w.mnuTaskBarView[view]->trigger();
            w.mnuTaskBarView[2]->trigger();
        }
        ASSERT_TRUE(gBoolTrayIconShown);
        ASSERT_FALSE(w.isVisible());
        // On X11 a hidden, minimised window whose state changes is mapped
        // bare: the click must not touch it.
        const Qt::WindowStates hiddenState = w.windowState();
        w.trayIcon_MouseMove(514);
        EXPECT_TRUE(w.mnuTaskbar->isVisible());
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.windowState(), hiddenState);
        w.mnuTaskbar->hide();

        w.trayIcon_MouseMove(515);
        expectWhole("double click");
        EXPECT_TRUE(gBoolTrayIconShown);
        // Shown beside its tray icon, it still follows a new size.
        w.resize(w.width() + 20, w.height() + 15);
        expectWhole("resized");
        w.trayIcon_MouseMove(514);  // shown: stays, the menu over it
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.mnuTaskbar->isVisible());
        w.mnuTaskbar->hide();
        w.close();  // back to the tray
    }
    EXPECT_TRUE(ender->codes.empty());
}

TEST_F(ToolbarWindowTest, ExitAnsweredNoChangesNothingYesSavesThePlaceAndLogsOff)
{
    writeIni();
    frmNetToolbarMain& w = load();
    const std::string share = folder() + "/share/me/";
    QDir().mkpath(QString::fromStdString(share));
    glbClientsNetworkDatapath = share;
    gBoolNetworkPathFound = true;
    w.move(60, 45);
    const std::string before = readFile(glbIniFile);

    prompt->addAnswer("No");
    w.mnuTaskBarShutdown->trigger();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Quit Tidewire");
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(readFile(glbIniFile), before);
    EXPECT_TRUE(ender->codes.empty());
    EXPECT_FALSE(fileExists(share + "DEAD.TXT"));

    prompt->addAnswer("Yes");
    w.mnuNetworkExit->trigger();
    EXPECT_EQ(ender->codes, std::vector<int>{0});
    EXPECT_EQ(display("left"), "900");
    EXPECT_EQ(display("top"), "675");
    EXPECT_EQ(display("width"), "3990");
    EXPECT_EQ(display("height"), "2700");
    EXPECT_EQ(readFile(share + "DEAD.TXT"), "user logged off at 2000-Jan-01 09:05:07\r\n");

    // A pipe where the line goes: chosen from the menu, the end shows the
    // failed write (an end on a signal only logs it).
    std::filesystem::remove(share + "DEAD.TXT");
    ASSERT_EQ(::mkfifo((share + "DEAD.TXT").c_str(), 0644), 0);
    prompt->clearRecords();
    prompt->addAnswer("Yes");
    w.mnuNetworkExit->trigger();
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[1].text.rfind(
                  "An error occurred appending to file " + share + "DEAD.TXT", 0),
              0u);
}

TEST_F(ToolbarWindowTest, QuittingMinimisedLeavesTheSavedPlace)
{
    writeIni();
    frmNetToolbarMain& w = load();
    w.showMinimized();
    const std::string before = readFile(glbIniFile);
    prompt->addAnswer("Yes");
    w.ShutDownTidewire();
    EXPECT_EQ(ender->codes, std::vector<int>{0});
    EXPECT_EQ(readFile(glbIniFile), before);
}

TEST_F(ToolbarWindowTest, ANewDayDeletesTheRemindedLogTheSameDayKeepsIt)
{
    const std::pair<const char*, bool> cases[] = {
        {"19991231", false}, {"", false}, {"20000101", true}};
    for (const auto& [lastChecked, kept] : cases) {
        SCOPED_TRACE(lastChecked);
        writeIni(std::string("DateRemindersLastChecked=") + lastChecked + "\r\n");
        writeFile(path("reminded.log"), "x\r\n");
        load();
        EXPECT_EQ(fileExists(path("reminded.log")), kept);
        EXPECT_EQ(readFile(path("testprog.log")).find("Deleting old logfile") != std::string::npos,
                  !kept);
        window.reset();
        std::filesystem::remove(path("testprog.log"));
    }
}

TEST_F(ToolbarWindowTest, TheBoxesFillTheListAndDatesAreEnglishWhateverTheLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    setNow(QDateTime(QDate(2003, 3, 7), QTime(8, 59, 12)));
    const auto line = [](const char* date, const char* time, const char* details) {
        EventRecord r;
        r.id = std::string("D") + date + "01";
        r.DateEvent = date;
        r.TimeEvent = time;
        r.length = "30";
        r.details = details;
        return FormatRecordLine(r, std::string(1, RecordSeparator), "") + "\r\n";
    };
    writeFile(data + "D200303.dat", line("20030307", "0900", "Dentist") +
                                        line("20030310", "1000", "Garage") +
                                        line("20030325", "1100", "Review"));
    writeIni();
    frmNetToolbarMain& w = load();
    QLocale::setDefault(saved);

    ASSERT_EQ(w.lstDisplay->topLevelItemCount(), 1);
    EXPECT_EQ(w.lstDisplay->topLevelItem(0)->text(0), "07 Mar03");
    EXPECT_EQ(w.lstDisplay->topLevelItem(0)->text(2), "Dentist");

    w.cmbCat->setCurrentIndex(1);  // the week around the day
    EXPECT_EQ(w.lstDisplay->topLevelItemCount(), 2);
    w.cmbCat->setCurrentIndex(0);
    w.dtDate->setDate(QDate(2003, 3, 25));
    ASSERT_EQ(w.lstDisplay->topLevelItemCount(), 1);
    EXPECT_EQ(w.lstDisplay->topLevelItem(0)->text(2), "Review");

    w.cmbType->setCurrentIndex(DisplayMessages);
    EXPECT_EQ(w.cmbCat->currentText(), "Messages - Today only");
    EXPECT_TRUE(w.dtDate->isHidden());
    EXPECT_EQ(headers(w.lstDisplay), QStringList({"Date", "User", "Type", "Message"}));
}

TEST_F(ToolbarWindowTest, TheClockTicksOncePerSecondAndLeavesAPausedLineAlone)
{
    writeIni();
    frmNetToolbarMain& w = load();
    w.timerSecond->stop();
    w.timerSecond_Timer();
    EXPECT_EQ(w.lblScroll->text(), "Sat 1-Jan 9:05:07 AM");
    w.lblScroll->setText("typed");
    w.timerSecond_Timer();
    EXPECT_EQ(w.lblScroll->text(), "typed");  // the same second does nothing
    clock->advance(1);
    gBoolClockPaused = true;
    w.timerSecond_Timer();
    EXPECT_EQ(w.lblScroll->text(), "typed");
    clock->advance(1);
    gBoolClockPaused = false;
    w.timerSecond_Timer();
    EXPECT_EQ(w.lblScroll->text(), "Sat 1-Jan 9:05:09 AM");
}

TEST_F(ToolbarWindowTest, ATickWaitingForTheServerIsNeverEnteredAgain)
{
    writeIni();
    frmNetToolbarMain& w = load();
    // The server takes the hand-over but never confirms it: the tick waits
    // for the receipt while the timer goes on firing in later seconds.
    const std::string share = folder() + "/share/me/";
    QDir().mkpath(QString::fromStdString(share));
    glbClientsNetworkDatapath = share;
    gBoolServerAlive = gBoolNetworkPathFound = true;
    exchangeWaits().receiptSeconds = 2;
    writeFile(data + "D200001.dat", "\r\n");
    writeFile(path("D200001.dat.dataChanged"), "");
    setClock(std::make_shared<FixedClock>(QDateTime(QDate(2000, 1, 1), QTime(9, 5, 7)), true));

    QString during;
    QTimer::singleShot(1500, [&] { during = w.lblScroll->text(); });
    w.timerSecond_Timer();
    exchangeWaits() = ExchangeWaits{};
    EXPECT_EQ(during, "Sat 1-Jan 9:05:07 AM");
    EXPECT_TRUE(fileExists(share + "D200001.dat_NET"));
}

TEST_F(ToolbarWindowTest, TheServerCheckOnDemandRefreshesTheUserListOnly)
{
    writeIni();
    frmNetToolbarMain& w = load();
    w.GetServerStatus();  // Events shown: the list stays
    EXPECT_EQ(headers(w.lstDisplay), QStringList({"Date", "Time", "Details"}));
    w.cmbType->setCurrentIndex(DisplayUsers);
    prompt->clearRecords();
    w.GetServerStatus();
    // Local mode: the presence check says why it asks nobody.
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "This Client is set to not scan for a server");
    EXPECT_EQ(headers(w.lstDisplay), QStringList({"Name", "Status"}));
    EXPECT_FALSE(gBoolScrolling);
    EXPECT_EQ(w.windowTitle(), "Tidewire");
}

TEST_F(ToolbarWindowTest, ResizingLaysTheControlsOutAndKeepsTheWindowOnTheScreen)
{
    writeIni();
    frmNetToolbarMain& w = load();
    w.resize(300, 200);
    EXPECT_EQ(w.lstDisplay->width(), 300);
    EXPECT_EQ(w.lstDisplay->geometry().bottom(), 199);
    EXPECT_EQ(w.cmbCat->geometry().right(), 299);
    EXPECT_EQ(w.lbl[2]->width(), 300 + twipsToPixels(100));
    const QRect screen = w.screen()->geometry();
    w.move(screen.width() - 50, 10);
    w.resize(301, 200);
    EXPECT_EQ(w.frameGeometry().right(), screen.width() - twipsToPixels(100) - 1);
}

TEST_F(ToolbarWindowTest, PopUpsOfTheExchangeGoBesideTheToolbar)
{
    writeIni();
    frmNetToolbarMain& w = load();
    TidewireServices services(&w);
    QWidget popup;
    popup.resize(200, 100);
    services.PlaceFormBesideToolbar(&popup);
    // The toolbar at 30,20 in the upper left: the pop-up just below it.
    EXPECT_EQ(popup.frameGeometry().topLeft(), QPoint(30, 20 + w.frameGeometry().height()));
}

}  // namespace
}  // namespace daybrook::test
