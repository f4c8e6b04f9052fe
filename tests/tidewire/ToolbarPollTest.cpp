#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "ToolbarEnv.h"
#include "common/HeldLock.h"
#include "common/PaintCount.h"
#include "common/RecordingProgramStarter.h"
#include "common/ScriptedForegroundWindow.h"
#include "foundation/ProgramStarter.h"
#include "platform/ForegroundWindow.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"
#include "tidewire/frmClientDebug.h"

namespace daybrook::test {
namespace {

class ToolbarPollTest : public ToolbarEnv {
protected:
    void SetUp() override
    {
        ToolbarEnv::SetUp();
        glbRawLogFile = path("diary.raw");
        glbClientsNetworkDatapath = "/share/jsmith/";
        desktop = std::make_shared<ScriptedForegroundWindow>();
        desktop->windows[7] = {"Budget", 0};
        desktop->active = 7;
        setForegroundWindow(desktop);
        starter = std::make_shared<RecordingProgramStarter>();
        setProgramStarter(starter);
        gBoolDebugMode = false;
        gintScrollSeconds = 0;
        gintScrollInterval = 0;
    }
    void TearDown() override
    {
        unloadClientDebugWindow();
        gBoolDebugMode = false;
        setForegroundWindow(nullptr);
        setProgramStarter(nullptr);
        gLngFileCheckInterval = gLngDiskSpaceInterval = gLngReminderInterval = 0;
        gintScrollMessageSeconds = 0;
        ToolbarEnv::TearDown();
    }

    void tickAt(frmNetToolbarMain& w, int hour, int minute, int second)
    {
        setNow(QDateTime(QDate(2000, 1, 1), QTime(hour, minute, second)));
        w.timerSecond_Timer();
    }
    // One tick per second from the current clock on.
    void ticks(frmNetToolbarMain& w, int count)
    {
        for (int i = 0; i < count; ++i) {
            clock->advance(1);
            w.timerSecond_Timer();
        }
    }

    std::shared_ptr<ScriptedForegroundWindow> desktop;
    std::shared_ptr<RecordingProgramStarter> starter;
};

TEST_F(ToolbarPollTest, SecondWorkOncePerSecondAndMinuteWorkOncePerMinute)
{
    frmNetToolbarMain& w = loadStill();
    for (int i = 0; i < 10; ++i) tickAt(w, 9, 6, 0);
    for (int i = 0; i < 10; ++i) tickAt(w, 9, 6, 1);
    EXPECT_EQ(readFile(glbRawLogFile), "20000101,09:06:00,jsmith,Budget\r\n");
    gBoolDebugMode = true;
    for (int i = 0; i < 10; ++i) tickAt(w, 9, 6, 2);
    EXPECT_EQ(loadedClientDebugWindow()->lstGlobals->count(), 6);
}

TEST_F(ToolbarPollTest, IntervalChecksFollowTheMinuteOfTheHour)
{
    struct Case {
        std::int32_t interval;
        std::vector<int> minutes;  // of 9:00 ... 9:59 and then 10:00 (as 60)
    };
    const Case cases[] = {
        {5, {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}},
        {7, {0, 7, 14, 21, 28, 35, 42, 49, 56, 60}},
        {60, {0, 60}},
        {90, {0, 60}},
        {0, {}},
        {-5, {}},
    };
    frmNetToolbarMain& w = loadStill();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        gLngFileCheckInterval = c.interval;
        std::vector<int> started;
        for (int m = 0; m <= 60; ++m) {
            starter->starts.clear();
            tickAt(w, 9 + m / 60, m % 60, 0);
            tickAt(w, 9 + m / 60, m % 60, 1);
            if (!starter->starts.empty()) started.push_back(m);
        }
        EXPECT_EQ(started, c.minutes);
    }

    // A tick that waits from 9:04:00 into 9:05:00 (as for the server) makes
    // the ticks meanwhile skip: minute 5's check is not made up afterwards.
    struct WaitingDesktop : ScriptedForegroundWindow {
        std::function<void()> during;
        WindowHandle activeWindow() override
        {
            if (during) std::exchange(during, nullptr)();
            return active;
        }
    };
    auto waiting = std::make_shared<WaitingDesktop>();
    setForegroundWindow(waiting);
    gLngFileCheckInterval = 5;
    starter->starts.clear();
    waiting->during = [&] { tickAt(w, 9, 5, 0); };
    tickAt(w, 9, 4, 0);
    tickAt(w, 9, 5, 1);
    EXPECT_TRUE(starter->starts.empty());
    tickAt(w, 9, 10, 0);
    EXPECT_FALSE(starter->starts.empty());
}

// The second's work (its debug line) runs on the first tick of each second
// and the minute's (the raw-log processor, every minute here) on a tick in
// second 0, however far the clock moved between two ticks.
TEST_F(ToolbarPollTest, TheSecondsWorkFollowsTheClockThroughJumpsAndSetBacks)
{
    frmNetToolbarMain& w = loadStill();
    gBoolDebugMode = true;
    gLngFileCheckInterval = 1;
    struct Step {
        QTime at;
        bool secondRuns;
        bool minuteRuns;
    };
    const Step steps[] = {
        {QTime(9, 5, 7), true, false},
        {QTime(9, 5, 7, 900), false, false},  // the same second
        {QTime(9, 5, 12), true, false},       // five seconds at once: one run
        {QTime(9, 5, 58), true, false},
        {QTime(9, 6, 3), true, false},      // second 0 jumped over: skipped
        {QTime(9, 7, 0, 500), true, true},  // second 0
        {QTime(9, 7, 0, 800), false, false},
        {QTime(9, 6, 59), true, false},  // the clock set back
        {QTime(9, 6, 59, 400), false, false},
        {QTime(9, 7, 0), true, true},  // second 0 again, after the set-back
        {QTime(8, 0, 0), true, true},  // an hour back
    };
    const auto lines = [] {
        frmClientDebug* d = loadedClientDebugWindow();
        return d ? d->lstGlobals->count() : 0;
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at.toString("hh:mm:ss.zzz").toStdString());
        const int linesBefore = lines();
        starter->starts.clear();
        setNow(QDateTime(QDate(2000, 1, 1), step.at));
        w.timerSecond_Timer();
        EXPECT_EQ(lines() > linesBefore, step.secondRuns);
        EXPECT_EQ(!starter->starts.empty(), step.minuteRuns);
    }
}

// One wake a second, aimed just past the second's start, so that the clock
// shows its second within a few milliseconds of it.
TEST_F(ToolbarPollTest, TheTickWakesOnceASecondJustPastTheSecondsStart)
{
    frmNetToolbarMain& w = loadStill();
    setNow(QDateTime(QDate(2000, 1, 1), QTime(9, 5, 7, 400)));
    w.startTick();
    EXPECT_TRUE(w.timerSecond->isActive());
    EXPECT_EQ(w.timerSecond->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(w.timerSecond->interval(), 605);

    // On a clock that runs, each wake is a new second.
    setClock(std::make_shared<FixedClock>(QDateTime(QDate(2000, 1, 1), QTime(9, 5, 7, 950)), true));
    gBoolDebugMode = true;
    int wakes = 0;
    QObject::connect(w.timerSecond, &QTimer::timeout, [&wakes] { ++wakes; });
    ShowClientDebugWindow();
    const int first = loadedClientDebugWindow()->lstGlobals->count();
    const auto runs = [first] { return loadedClientDebugWindow()->lstGlobals->count() - first; };
    w.startTick();
    ASSERT_TRUE(waitFor([&] { return runs() >= 3; }, 15000));
    w.timerSecond->stop();
    EXPECT_LE(wakes, runs() + 1);
}

TEST_F(ToolbarPollTest, AMessageEndsAfterItsSecondsAndASecondOneKeepsCounting)
{
    frmNetToolbarMain& w = loadStill();
    struct Case {
        std::int16_t seconds;
        int ticksShown;
    };
    for (const Case c : {Case{15, 15}, Case{0, 0}}) {
        SCOPED_TRACE(c.seconds);
        gintScrollMessageSeconds = c.seconds;
        w.ScrollMessage("Meeting at ten", 0x000000FF);
        EXPECT_TRUE(w.timerScroll->isActive());
        EXPECT_EQ(w.timerScroll->interval(), 40);
        EXPECT_EQ(w.windowTitle(), "Meeting at ten" + QString(27, ' '));
        ticks(w, c.ticksShown);
        EXPECT_TRUE(gBoolScrolling);
        ticks(w, 1);
        EXPECT_FALSE(gBoolScrolling);
        EXPECT_FALSE(w.timerScroll->isActive());
        ticks(w, 1);
        EXPECT_EQ(gintScrollSeconds, 0);
        EXPECT_EQ(w.lblScroll->text(), QString::fromStdString(w.DisplayTime()));
    }

    gintScrollMessageSeconds = 5;
    w.ScrollMessage("first", 0x000000FF);
    ticks(w, 3);
    for (int i = 0; i < 3; ++i) w.timerScroll_Timer();
    EXPECT_LT(w.lblScroll->x(), 0);
    w.ScrollMessage("second", 0x00FF0000);
    EXPECT_EQ(w.lblScroll->x(), 0);
    EXPECT_EQ(w.lblScroll->text(), "second      ");
    EXPECT_EQ(w.lblScroll->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    ticks(w, 2);
    EXPECT_TRUE(gBoolScrolling);
    ticks(w, 1);
    EXPECT_FALSE(gBoolScrolling);

    // The longest setting still ends a message.
    gintScrollMessageSeconds = 32767;
    w.ScrollMessage("long", 0);
    gintScrollSeconds = 32767;
    ticks(w, 1);
    EXPECT_FALSE(gBoolScrolling);
}

TEST_F(ToolbarPollTest, TheMessageEntersAgainFromTheRightAndRunsThroughTheMinimisedCaption)
{
    frmNetToolbarMain& w = loadStill();
    w.ScrollMessage("a message of forty characters or more!!!!", 0);
    EXPECT_EQ(w.windowTitle(), "a message of forty characters or more!!!!   ");
    w.timerScroll_Timer();
    EXPECT_EQ(w.lblScroll->x(), -twipsToPixels(50));
    w.lblScroll->move(-w.lblScroll->width(), w.lblScroll->y());
    w.timerScroll_Timer();
    EXPECT_EQ(w.lblScroll->x(), w.width());

    w.show();
    w.showMinimized();
    QCoreApplication::processEvents();
    if (!w.isMinimized()) GTEST_SKIP() << "the platform cannot minimise";
    w.ScrollMessage("abc", 0);
    w.timerScroll_Timer();
    EXPECT_TRUE(w.windowTitle().startsWith("bc "));
    EXPECT_TRUE(w.windowTitle().endsWith("a"));
    w.StopScrollingMessage();
    ticks(w, 1);
    EXPECT_EQ(w.windowTitle(), QString::fromStdString(w.DisplayTime()));
    const QString shown = w.lblScroll->text();
    w.mnuTaskBarMsg[0]->setChecked(false);
    ticks(w, 1);
    EXPECT_EQ(w.lblScroll->text(), shown);
}

TEST_F(ToolbarPollTest, TheDebugWindowShowsTheSettingsAndTracesOnlyInDebugMode)
{
    frmNetToolbarMain& w = loadStill();
    glbDiaryDatapath = "/d/";
    glbClientsNetworkDatapath = "/n/";
    gLngFileCheckInterval = 15;
    gLngDiskSpaceInterval = 0;
    gLngReminderInterval = 5;
    gBoolDebugMode = true;
    ShowClientDebugWindow();
    frmClientDebug* d = loadedClientDebugWindow();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Client Debug Mode");
    EXPECT_EQ(d->size(), QSize(twipsToPixels(4680), twipsToPixels(3195)));
    const QStringList five = {"Diary.Datapath = /d/", "Network Datapath = /n/",
                              "gLngFileCheckInterval = 15", "gLngDiskSpaceInterval = 0",
                              "gLngReminderInterval  = 5"};
    const auto lines = [d] {
        QStringList out;
        for (int i = 0; i < d->lstGlobals->count(); ++i) out << d->lstGlobals->item(i)->text();
        return out;
    };
    EXPECT_EQ(lines(), five);
    ticks(w, 2);
    ASSERT_EQ(lines().size(), 7);
    EXPECT_TRUE(lines()[5].startsWith("09:05:08 Freefile="));
    ShowClientDebugWindow();  // a loaded window is not refreshed
    EXPECT_EQ(lines().size(), 7);
    d->Command1->click();
    EXPECT_FALSE(gBoolDebugMode);
    ticks(w, 2);
    d->cmdRefresh->click();
    EXPECT_EQ(lines(), five);
}

// In chat mode the incoming files are checked every second, and at second 0
// twice. A message file is taken by the first check; a check that finds none
// sends the keep-alive (CHAT.TXT), so both together show the second check.
TEST_F(ToolbarPollTest, ChatModeChecksIncomingFilesEverySecondAndTwiceAtSecondZero)
{
    frmNetToolbarMain& w = loadStill();
    const std::string net = folder() + "/net/";
    QDir().mkpath(QString::fromStdString(net));
    glbClientsNetworkDatapath = net;
    gBoolServerAlive = true;
    glbPingEachMinute = "YES";
    const std::string message = net + "_4CLIENT.MESSAGE";
    const std::string alive = net + "CHAT.TXT";
    const auto removeFile = [](const std::string& path) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    };
    struct Case {
        bool chat;
        int second;
        bool messageTaken;
        bool keepAliveSent;
    };
    const Case cases[] = {
        {false, 5, false, false},
        {true, 5, true, false},
        {false, 0, true, false},
        {true, 0, true, true},
    };
    int minute = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chat) + " at second " + std::to_string(c.second));
        removeFile(alive);
        writeFile(message, "20000101 09:10:00\r\nmbrown\r\nlunch?\r\n");
        gBoolChatMode = c.chat;
        tickAt(w, 9, ++minute, c.second);
        EXPECT_EQ(!fileExists(message), c.messageTaken);
        EXPECT_EQ(fileExists(alive), c.keepAliveSent);
        removeFile(message);
    }
    gBoolChatMode = true;
    removeFile(alive);
    tickAt(w, 9, 30, 7);
    EXPECT_TRUE(fileExists(alive));
    gBoolChatMode = false;
}

// Another program holds January's lock while a note is entered: the window
// is painted while the note waits for it, and the poll, whose work would
// write the month files, the raw usage log and the exchange, keeps still
// until the note is in.
TEST_F(ToolbarPollTest, ANoteWaitingForItsMonthsLockPaintsTheWindowAndKeepsThePollStill)
{
    installWindowWaits();
    struct WindowWaitsBack {
        ~WindowWaitsBack() { setWindowsShownCheck(nullptr); }
    } back;
    frmNetToolbarMain& w = loadStill();
    w.show();
    waitFor([] { return false; }, 100);
    setNow(QDateTime(QDate(2000, 1, 1), QTime(9, 6, 0)));
    const std::string month = data + "D200001.dat";
    std::optional<HeldLock> held(std::in_place, month);
    ASSERT_TRUE(held->held());

    // The other program lets go once the window has been painted while the
    // note waits.
    const PaintCount painted(w);
    std::string rawWhileHeld = "not looked at";
    std::thread other([&] {
        QElapsedTimer waited;
        waited.start();
        while (painted.paints() == 0 && waited.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        rawWhileHeld = readFile(glbRawLogFile);
        held.reset();
    });
    w.timerSecond->start(5);

    w.txtNotes_DblClick();
    w.txtNotes->setPlainText("lunch");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(w.txtNotes, &enter);
    other.join();

    EXPECT_GT(painted.paints(), 0);
    EXPECT_EQ(rawWhileHeld, "");
    EXPECT_NE(readFile(month).find("lunch"), std::string::npos);
    EXPECT_EQ(w.txtNotes->toPlainText(), "");
    // Once the note is in, the poll does its work again.
    EXPECT_TRUE(waitFor([] { return !readFile(glbRawLogFile).empty(); }, 5000));
    EXPECT_EQ(readFile(glbRawLogFile), "20000101,09:06:00,jsmith,Budget\r\n");
    w.timerSecond->stop();
}

TEST(LowestFreeFile, IsTheFirstDescriptorNotOpen)
{
    const int first = lowestFreeFile();
    const int fd = ::dup(0);
    EXPECT_EQ(fd, first);
    EXPECT_EQ(lowestFreeFile(), first + 1);
    ::close(fd);
    EXPECT_EQ(lowestFreeFile(), first);
}

}  // namespace
}  // namespace daybrook::test
