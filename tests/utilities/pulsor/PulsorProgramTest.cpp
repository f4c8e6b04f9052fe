// The real pulsor in a temporary program folder, a stand-in configuration
// program beside it that notes each start.

#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>

#include "common/HelperProcess.h"
#include "common/ProcessFinder.h"
#include "common/TestEnv.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

// The real pulsor is linked into the temporary folder, with the sleeper helper linked beside it
// under the name dialcraft.
class PulsorProgramTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        linkProgram(DAYBROOK_BIN_DIR "/pulsor", path("pulsor"));
        linkProgram(DAYBROOK_TEST_HELPER_DIR "/sleeper", path("dialcraft"));
    }
    void TearDown() override
    {
        // A pulsor still running at the end is killed and waited for, so no process outlives the
        // test.
        if (pulsor.state() != QProcess::NotRunning) {
            pulsor.kill();
            pulsor.waitForFinished(5000);
        }
        TestEnv::TearDown();
    }

    void start()
    {
        // Offscreen, so no display is needed. The sleeper notes its start in the marker file and
        // waits 100 ms, and desktop data is kept inside the test folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DAYBROOK_SLEEPER_MARKER", QString::fromStdString(path("dialcraft.ran")));
        env.insert("DAYBROOK_SLEEPER_MS", "100");
        env.insert("XDG_DATA_HOME", QString::fromStdString(folder() + "/xdg-data"));
        pulsor.setProcessEnvironment(env);
        pulsor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        pulsor.start(QString::fromStdString(path("pulsor")), {});
        ASSERT_TRUE(pulsor.waitForStarted(10000));
    }

    QProcess pulsor;
};

TEST_F(PulsorProgramTest, WithoutANetworkFolderTheConfigurationProgramStartsAndPulsorEnds)
{
    for (const char* settings : {static_cast<const char*>(nullptr), "[Network]\r\ndatapath=\r\n"}) {
        SCOPED_TRACE(settings ? "an empty datapath" : "no settings file");
        QFile::remove(QString::fromStdString(path("daybrook.ini")));
        QFile::remove(QString::fromStdString(path("dialcraft.ran")));
        if (settings) writeFile(path("daybrook.ini"), settings);
        start();
        finishProcess(pulsor, 30000);
        ASSERT_TRUE(waitFor([&] { return fileExists(path("dialcraft.ran")); }, 10000));
        // The marker holds one line, the path it was started by, so the configuration program
        // started from beside pulsor.
        EXPECT_EQ(readFile(path("dialcraft.ran")), path("dialcraft") + "\n");
    }
}

TEST_F(PulsorProgramTest, WithANetworkFolderItStaysUpAndStartsNothing)
{
    // The section and key are written in a case other than the settings of the first test, and the
    // folder need not exist.
    writeFile(path("daybrook.ini"), "[network]\r\ndataPath=" + folder() + "/share/alice/\r\n");
    start();
    // It has had the time a start without a folder takes to start the
    // configuration program and end, and far more.
    EXPECT_FALSE(waitForEnd(pulsor, 3000));
    // The process found by its executable is the one this test started, not a copy it left behind.
    const auto pid = findProcessByExe(path("pulsor"));
    ASSERT_TRUE(pid);
    EXPECT_EQ(*pid, pulsor.processId());
    EXPECT_FALSE(fileExists(path("dialcraft.ran")));
    // A SIGTERM ends it, and it ends on that signal.
    ASSERT_EQ(::kill(*pid, SIGTERM), 0);
    EXPECT_TRUE(endsOnSignal(pulsor, SIGTERM, 10000));
}

}  // namespace
}  // namespace daybrook::test
