// The real gatherly program in a temporary program folder, with scripted
// boxes and a fixed "now".
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

// Runs the built gatherly binary as a child process from the test's temporary folder.
class GatherlyProgramTest : public TestEnv {
protected:
    // A gatherly still running is killed and waited for before the base teardown, so it never
    // outlives the folder it runs in.
    void TearDown() override
    {
        if (gatherly.state() != QProcess::NotRunning) {
            gatherly.kill();
            gatherly.waitForFinished(5000);
        }
        TestEnv::TearDown();
    }

    void start()
    {
        // The offscreen platform needs no display. Prompts, transcript and the fixed now are all
        // set through the environment before the child is started.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DAYBROOK_TEST_PROMPTS", QString::fromStdString(path("prompts.txt")));
        env.insert("DAYBROOK_TEST_TRANSCRIPT", QString::fromStdString(path("transcript.txt")));
        env.insert("DAYBROOK_TEST_NOW", "20011231 09:30:00");
        gatherly.setProcessEnvironment(env);
        // Only the child's error channel is forwarded; its standard output is not.
        gatherly.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        gatherly.start(QString::fromStdString(path("gatherly")), {});
        ASSERT_TRUE(gatherly.waitForStarted(5000));
    }

    QProcess gatherly;
};

TEST_F(GatherlyProgramTest, InLocalModeItShowsItsBoxWaitsAndWritesNothing)
{
    linkProgram(DAYBROOK_BIN_DIR "/gatherly", path("gatherly"));
    const std::string network = path("share/Ulvard") + "/";
    QDir().mkpath(QString::fromStdString(network));
    QDir().mkpath(QString::fromStdString(path("data")));
    writeFile(path("data/USERS.TXT"), "Velsa\r\nTavo\r\n");
    // The settings file's name in another case is found all the same.
    writeFile(path("DAYBROOK.INI"), "[Diary]\r\ndataPath=" + path("data") +
                                        "/\r\n[Network]\r\ndataPath=" + network +
                                        "\r\nrunLocalModeOnly=1\r\n");
    // An empty prompts file gives the child's boxes no scripted answers.
    writeFile(path("prompts.txt"), "");
    start();
    // The box's text is looked for in the transcript, allowing up to 20 seconds for gatherly to
    // start and show it.
    ASSERT_TRUE(waitFor(
        [&] {
            return readFile(path("transcript.txt")).find("Running Local Mode without Data") !=
                   std::string::npos;
        },
        20000));
    // The window stays up after the box.
    EXPECT_FALSE(waitForEnd(gatherly, 500));
    EXPECT_TRUE(QDir(QString::fromStdString(network)).isEmpty());
}

}  // namespace
}  // namespace daybrook::test
