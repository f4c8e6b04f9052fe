// The real rawmill program in a temporary program folder.

#include <signal.h>
#include <QProcess>

#include "RawmillEnv.h"
#include "common/HelperProcess.h"
#include "platform/SingleInstance.h"

namespace daybrook::test {
namespace {

class RawmillProgramTest : public RawmillEnv {
protected:
    void SetUp() override
    {
        RawmillEnv::SetUp();
        linkProgram(DAYBROOK_BIN_DIR "/rawmill", path("rawmill"));
    }
    void TearDown() override
    {
        for (QProcess* p : {&appender, &rawmill, &utility}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        RawmillEnv::TearDown();
    }

    // One run of the program to its end, as Tidewire starts it.
    void runRawmill(const std::string& minimum, const std::string& raw)
    {
        rawmill.setProcessChannelMode(QProcess::ForwardedChannels);
        rawmill.start(QString::fromStdString(path("rawmill")),
                      {QString::fromStdString(minimum), QString::fromStdString(raw)});
        finishProcess(rawmill, 60000);
    }

    QProcess appender, rawmill, utility;
};

TEST_F(RawmillProgramTest, TidewiresTwoArgumentsGiveTheMinimumAndAPathWithBlanks)
{
    const std::string spaced = folder() + "/p q/";
    QDir().mkpath(QString::fromStdString(spaced));
    writeFile(spaced + "diary.raw", rawLines({"A", "A", "A", "A", "A", "A", "B", "B"}));

    runRawmill("5", spaced + "diary.raw");

    EXPECT_EQ(monthEvents("202603"), std::vector<std::string>{"A|6|20260302 0906"});
    EXPECT_FALSE(fileExists(spaced + "diary.raw"));
}

TEST_F(RawmillProgramTest, ASecondRawmillLeavesTheLogAlone)
{
    const std::string lines = rawLines({"A", "B"});
    writeFile(rawLog, lines);
    SingleInstance running(folder(), "rawmill");
    ASSERT_TRUE(running.isFirst());

    runRawmill("1", rawLog);

    EXPECT_NE(readFile(path("rawmill.log"))
                  .find(",WARNING - rawmill is already running and attempted to load again\r\n"),
              std::string::npos);
    EXPECT_EQ(readFile(rawLog), lines);
    EXPECT_FALSE(fileExists(path("diary_logged.old")));
}

// Started without arguments Rawmill keeps its utility window open and the
// program folder's lock with it: a batch run meanwhile is turned away.
TEST_F(RawmillProgramTest, WithoutArgumentsItStaysOpenAndABatchRunMeanwhileIsTurnedAway)
{
    utility.setProcessChannelMode(QProcess::ForwardedChannels);
    utility.start(QString::fromStdString(path("rawmill")), {});
    ASSERT_TRUE(utility.waitForStarted(10000));
    ASSERT_TRUE(waitFor(
        [&] { return fileExists(path("rawmill.lock")) || utility.state() == QProcess::NotRunning; },
        60000));
    ASSERT_EQ(utility.state(), QProcess::Running);

    const std::string lines = rawLines({"A", "A", "B"});
    writeFile(rawLog, lines);
    runRawmill("1", rawLog);

    EXPECT_NE(readFile(path("rawmill.log"))
                  .find(",WARNING - rawmill is already running and attempted to load again\r\n"),
              std::string::npos);
    EXPECT_EQ(readFile(rawLog), lines);
    ASSERT_EQ(utility.state(), QProcess::Running);
    utility.terminate();
    EXPECT_TRUE(endsOnSignal(utility, SIGTERM, 30000));
}

// Tidewire appends while Rawmill takes the log away, again and again: every
// line lands in the archive exactly once. Each run starts once lines came
// after the last one took the log, however slow the machine.
TEST_F(RawmillProgramTest, NoLineIsLostOrDoubledWhileTidewireAppends)
{
    const std::string stopFile = path("stop-appending");
    appender.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    appender.start(DAYBROOK_TEST_HELPER_DIR "/rawappender",
                   {QString::fromStdString(folder()), QString::fromStdString(rawLog),
                    QString::fromStdString(stopFile), "3000"});
    ASSERT_TRUE(appender.waitForStarted(5000));
    // A minimum no run reaches: this is about the lines, not the events.
    for (int run = 0; run < 5; ++run) {
        ASSERT_TRUE(waitFor(
            [&] { return fileExists(rawLog) || appender.state() == QProcess::NotRunning; }, 60000));
        ASSERT_EQ(appender.state(), QProcess::Running);
        runRawmill("30000", rawLog);
    }
    writeFile(stopFile, "");
    finishProcess(appender);
    bool told = false;
    const int count = appender.readAllStandardOutput().trimmed().toInt(&told);
    ASSERT_TRUE(told) << "the appender did not say how many lines it wrote";
    runRawmill("30000", rawLog);

    const std::string archive = readFile(path("diary_logged.old"));
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        const std::string line = ",jsmith,Caption " + std::to_string(i) + "\r\n";
        const std::size_t at = archive.find(line);
        ASSERT_NE(at, std::string::npos) << "lost: " << i;
        ASSERT_EQ(archive.find(line, at + 1), std::string::npos) << "doubled: " << i;
    }
    EXPECT_EQ(archive.find(",jsmith,Caption " + std::to_string(count) + "\r\n"), std::string::npos);
    EXPECT_FALSE(fileExists(rawLog));
    EXPECT_FALSE(fileExists(rawLog + ".work"));
}

}  // namespace
}  // namespace daybrook::test
