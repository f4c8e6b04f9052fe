// The tests' wait for the end of a program they started: an end that came
// while the test kept events running (looking for a file) counts, and how
// the program ended is checked.
#include <gtest/gtest.h>

#include <QProcess>
#include <csignal>
#include <string>

#include "common/HelperProcess.h"
#include "common/TestEnv.h"

namespace daybrook::test {
namespace {

TEST(HelperProcessTest, AnEndSeenDuringAnEarlierWaitCountsAndHowItEndedIsChecked)
{
    const struct {
        const char* script;
        bool killed;          // the test kills it
        int code;             // its exit code, or the signal it dies of
        const char* failure;  // taken for an end with exit code 1
    } cases[] = {
        {"exit 0", false, 0, "ended with exit code 0, not with exit code 1"},
        {"echo why >&2; exit 3", false, 3, "ended with exit code 3, not with exit code 1: why"},
        {"exec sleep 30", true, SIGKILL, "died of signal 9, not with exit code 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        QProcess p;
        p.start("sh", {"-c", c.script});
        ASSERT_TRUE(p.waitForStarted(5000));
        if (c.killed) p.kill();
        // QProcess sees the end while the events run, as during a test's
        // wait for a file; its own wait then answers false.
        ASSERT_TRUE(waitFor([&] { return p.state() == QProcess::NotRunning; }, 30000));
        EXPECT_FALSE(p.waitForFinished(0));

        EXPECT_TRUE(waitForEnd(p, 0));
        EXPECT_EQ(bool(endsWithCode(p, c.code, 0)), !c.killed);
        EXPECT_EQ(bool(endsOnSignal(p, c.code, 0)), c.killed);
        const std::string failure = endsWithCode(p, 1, 0).message();
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    }
}

TEST(HelperProcessTest, ARunningOrNeverStartedProgramHasNotEnded)
{
    QProcess running;
    running.start("sleep", {"30"});
    ASSERT_TRUE(running.waitForStarted(5000));
    EXPECT_FALSE(waitForEnd(running, 50));
    EXPECT_NE(std::string(endsWithCode(running, 0, 50).message()).find("did not end within 50 ms"),
              std::string::npos);
    running.kill();
    EXPECT_TRUE(endsOnSignal(running, SIGKILL, 30000));

    QProcess missing;
    missing.start("/nonexistent/program");
    missing.waitForStarted(5000);
    EXPECT_NE(std::string(endsWithCode(missing, 0, 50).message()).find("never started"),
              std::string::npos);
}

}  // namespace
}  // namespace daybrook::test
