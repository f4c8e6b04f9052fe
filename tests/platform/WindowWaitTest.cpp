// Waits that hold a step: with a window shown they let it paint and run
// nothing of the program's own (no timer, no end on a signal) until the
// step is done; without one they sleep.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/PaintCount.h"
#include "common/TestEnv.h"
#include "platform/GuiSeams.h"
#include "platform/LogLine.h"
#include "platform/Signals.h"
#include "platform/Wait.h"

namespace daybrook::test {
namespace {

class WindowWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installWindowWaits();
        // The log module's writer comes back after: later tests read the log.
        logWriter = setLogLineWriter([this](const std::string& text) {
            logged.push_back(text);
            noted = true;
        });
    }
    void TearDown() override
    {
        setWindowsShownCheck(nullptr);
        setLogLineWriter(std::move(logWriter));
        onTerminationSignal(nullptr);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
    }
    std::function<void(const std::string&)> logWriter;
    std::vector<std::string> logged;
    std::atomic<bool> noted{false};  // a line written, seen from any thread
};

// Waits until the wait has noted the signal, 5 s at the most.
void waitForTheNote(const std::atomic<bool>& noted)
{
    QElapsedTimer t;
    t.start();
    while (!noted && t.elapsed() < 5000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

constexpr const char* SignalWaits =
    "A signal to end the program waits for the step under way: the program ends once it is done";

TEST_F(WindowWaitTest, AWaitPaintsTheShownWindowAndRunsNoTimerNorTheEndOnASignal)
{
    int turns = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++turns; });
    int ends = 0;
    bool signalledInHandler = false;
    onTerminationSignal([&] {
        ++ends;
        signalledInHandler = terminationSignalled();
    });

    // Each wait is held 300 ms at the least; the signal comes in its middle,
    // and the wait goes on until it has looked at it, however late a busy
    // machine gets to that look.
    std::vector<qint64> looks;
    QElapsedTimer since;
    const auto ready = [&] {
        looks.push_back(since.elapsed());
        if (since.elapsed() >= 150 && !terminationSignalled()) std::raise(SIGTERM);
        return since.elapsed() >= 300 && noted;
    };
    bool shownNow = false;
    const QTemporaryDir dir;
    const QString release = dir.filePath("release");
    std::thread::id ranOn;
    const std::pair<const char*, std::function<bool()>> waits[] = {
        {"a condition", [&] { return waitWithoutFreezing(5000, 2, ready); }},
        {"a process",
         [&] {
             QFile::remove(release);
             QProcess sleeper;
             sleeper.start("sh", {"-c", "while [ ! -e \"$0\" ]; do sleep 0.01; done", release});
             if (!sleeper.waitForStarted(5000)) return false;
             std::thread signal([&] {
                 std::this_thread::sleep_for(std::chrono::milliseconds(150));
                 std::raise(SIGTERM);
                 // With no window the wait notes it once the process ended.
                 if (shownNow) waitForTheNote(noted);
                 QFile(release).open(QIODevice::WriteOnly);
             });
             const bool ended = waitForProcessEnd(sleeper, 5000) && sleeper.exitCode() == 0;
             signal.join();
             return ended;
         }},
        {"work beside the window",
         [&] {
             runWithoutFreezing([&] {
                 ranOn = std::this_thread::get_id();
                 std::this_thread::sleep_for(std::chrono::milliseconds(150));
                 std::raise(SIGTERM);
                 // Beside the window the wait notes it meanwhile.
                 if (shownNow) waitForTheNote(noted);
             });
             return true;
         }},
    };
    QWidget window;
    const PaintCount painted(window);
    for (const bool shown : {false, true}) {
        window.setVisible(shown);
        shownNow = shown;
        waitFor([] { return false; }, 100);
        EXPECT_EQ(waitLetsWindowsPaint(), shown);
        for (const auto& [what, wait] : waits) {
            SCOPED_TRACE(std::string(what) + (shown ? ", a window shown" : ", no window"));
            const int paintsBefore = painted.paints();
            turns = 0;
            ends = 0;
            logged.clear();
            noted = false;
            looks.clear();
            window.update();
            timer.start(5);
            since.start();
            EXPECT_TRUE(wait());
            EXPECT_EQ(turns, 0);
            EXPECT_EQ(ends, 0);
            EXPECT_TRUE(terminationSignalled());
            EXPECT_EQ(painted.paints() > paintsBefore, shown);
            // Work beside no window runs in place, without a wait.
            if (shown || std::string(what) != "work beside the window") {
                EXPECT_EQ(logged, std::vector<std::string>{SignalWaits});
            }
            // Once the step is done the program's own events come, the end
            // first among them, the box-free time with it.
            EXPECT_TRUE(waitFor([&] { return ends == 1 && turns > 0; }, 5000));
            EXPECT_TRUE(signalledInHandler);
            EXPECT_FALSE(terminationSignalled());
            timer.stop();
        }
        EXPECT_EQ(ranOn == std::this_thread::get_id(), !shown);
    }
    // Past the moment a waiting step looks twice in 20 ms at the most: a
    // look is a run of the window's events.
    // (The test's clock starts a little before the wait's own.)
    for (std::size_t i = 1; i < looks.size(); ++i) {
        if (looks[i - 1] >= WindowWaitMomentMs + 30) {
            EXPECT_GE(looks[i] - looks[i - 1], 20) << "look " << i << " at " << looks[i] << " ms";
        }
    }

    // A wait that does not come to its end says so, whether the window paints
    // or not; a process past its time runs on for its caller to end.
    for (const bool shown : {false, true}) {
        window.setVisible(shown);
        EXPECT_FALSE(waitWithoutFreezing(120, 2, [] { return false; }));
        QProcess sleeper;
        sleeper.start("sleep", {"5"});
        ASSERT_TRUE(sleeper.waitForStarted(5000));
        EXPECT_FALSE(waitForProcessEnd(sleeper, 120));
        EXPECT_EQ(sleeper.state(), QProcess::Running);
        sleeper.kill();
        sleeper.waitForFinished(5000);
    }
}

// The window thread alone paints: a wait on another thread sleeps.
TEST_F(WindowWaitTest, AWaitOnAnotherThreadSleeps)
{
    QWidget window;
    window.show();
    int turns = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++turns; });
    timer.start(5);
    bool lets = true;
    bool held = false;
    std::thread other([&] {
        lets = waitLetsWindowsPaint();
        QElapsedTimer t;
        t.start();
        held = waitWithoutFreezing(5000, 2, [&t] { return t.elapsed() >= 200; });
    });
    other.join();
    EXPECT_FALSE(lets);
    EXPECT_TRUE(held);
    EXPECT_EQ(turns, 0);
}

}  // namespace
}  // namespace daybrook::test
