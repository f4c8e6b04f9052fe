// Waits that hold a step: with a window shown they let the window thread's
// timers run and say so; without one they sleep.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/GuiSeams.h"
#include "platform/Wait.h"

namespace daybrook::test {
namespace {

class WindowWaitTest : public ::testing::Test {
protected:
    void SetUp() override { installWindowWaits(); }
    void TearDown() override { setWindowsShownCheck(nullptr); }
};

TEST_F(WindowWaitTest, AWaitLetsTheTimersRunOnlyWhileAWindowIsShown)
{
    int turns = 0;
    bool toldEachTurn = true;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++turns;
        toldEachTurn = toldEachTurn && windowWaitRunning();
    });
    timer.start(5);

    std::thread::id ranOn;
    const std::pair<const char*, std::function<bool()>> waits[] = {
        {"a condition",
         [] {
             QElapsedTimer t;
             t.start();
             return waitWithoutFreezing(5000, 2, [&t] { return t.elapsed() >= 300; });
         }},
        {"a process",
         [] {
             QProcess sleeper;
             sleeper.start("sleep", {"0.3"});
             return sleeper.waitForStarted(5000) && waitForProcessEnd(sleeper, 5000) &&
                    sleeper.exitCode() == 0;
         }},
        {"work beside the window",
         [&ranOn] {
             runWithoutFreezing([&ranOn] {
                 ranOn = std::this_thread::get_id();
                 std::this_thread::sleep_for(std::chrono::milliseconds(300));
             });
             return true;
         }},
    };
    QWidget window;
    for (const bool shown : {false, true}) {
        window.setVisible(shown);
        EXPECT_EQ(waitLetsWindowsPaint(), shown);
        for (const auto& [what, wait] : waits) {
            SCOPED_TRACE(std::string(what) + (shown ? ", a window shown" : ", no window"));
            turns = 0;
            toldEachTurn = true;
            EXPECT_TRUE(wait());
            EXPECT_EQ(turns > 0, shown);
            EXPECT_TRUE(toldEachTurn);
            EXPECT_FALSE(windowWaitRunning());
        }
        EXPECT_EQ(ranOn == std::this_thread::get_id(), !shown);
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
