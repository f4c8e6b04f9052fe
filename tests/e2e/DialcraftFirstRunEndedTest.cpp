// The real dialcraft on a settings file that lacks a key starts again from
// the defaults with its first-run dialog; ended while that dialog is open
// (a crash, a log-out), it leaves the old file as it was, so the data
// folders it names are not lost.
#include <QProcess>
#include <csignal>

#include "common/HelperProcess.h"
#include "common/TestEnv.h"

namespace daybrook::test {
namespace {

using DialcraftFirstRunEnded = TestEnv;

TEST_F(DialcraftFirstRunEnded, TheOldSettingsFileStaysByteForByte)
{
    linkProgram(DAYBROOK_BIN_DIR "/dialcraft", path("dialcraft"));
    const std::string settings = "; mine\r\n[diary]\r\ndataPath=" + path("data") +
                                 "/\r\n[Network]\r\ndataPath=N:/users/jsmith/\r\nsecurity=2\r\n";
    writeFile(path("daybrook.ini"), settings);
    writeFile(path("prompts.txt"), "");  // the welcome box takes its default

    QProcess dialcraft;
    dialcraft.setProcessEnvironment(programEnvironment(folder(), folder()));
    dialcraft.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dialcraft.start(QString::fromStdString(path("dialcraft")), {});
    ASSERT_TRUE(dialcraft.waitForStarted(5000));
    // The welcome box comes right before the dialog.
    const auto shown = [&] { return readFile(path("transcript.txt")); };
    ASSERT_TRUE(waitFor(
        [&] {
            return shown().find("Welcome to Corvane Softwares Daybrook Client") !=
                   std::string::npos;
        },
        30000))
        << shown();
    dialcraft.kill();
    ASSERT_TRUE(endsOnSignal(dialcraft, SIGKILL, 5000));

    EXPECT_EQ(readFile(path("daybrook.ini")), settings);
}

}  // namespace
}  // namespace daybrook::test
