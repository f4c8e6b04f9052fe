// Tidewire's "Glimra - All Users" starts the real glimra of the program
// folder through the system's program starter; it loads, looks for the
// server, and stays up until it is ended.

#include <signal.h>
#include <QFileInfo>

#include "common/ProcessFinder.h"
#include "foundation/ProgramStarter.h"
#include "tidewire/ToolbarEnv.h"
#include "views/ViewsEnv.h"

namespace daybrook::test {
namespace {

class GlimraFromTidewireTest : public ToolbarEnv {
protected:
    void TearDown() override
    {
        if (started) ::kill(*started, SIGKILL);
        qunsetenv("DAYBROOK_TEST_TRANSCRIPT");
        qunsetenv("DAYBROOK_TEST_NOW");
        setProgramStarter(nullptr);
        ToolbarEnv::TearDown();
    }
    std::optional<pid_t> started;
};

TEST_F(GlimraFromTidewireTest, TheEventsMenuStartsTheProgramFoldersGlimra)
{
    linkProgram(DAYBROOK_BIN_DIR "/glimra", path("glimra"));
    // The share is out of reach: both look for it and go on without it.
    writeFile(glbIniFile, "[diary]\r\ndataPath=" + data + "\r\n[Network]\r\ndatapath=" +
                              path("share/jsmith") + "/\r\n" + FactoryColourSection);
    writeFile(data + "users.txt", "jsmith\r\ncolleague\r\n");
    // Glimra's boxes are recorded, not shown, and its day is the test's.
    qputenv("DAYBROOK_TEST_TRANSCRIPT", QByteArray::fromStdString(path("transcript.txt")));
    qputenv("DAYBROOK_TEST_NOW", "20000101 09:05:07");
    frmNetToolbarMain& w = load();
    w.timerSecond->stop();
    setProgramStarter(nullptr);  // the system's starter

    w.mnuEvents[1]->trigger();

    const std::string exe =
        QFileInfo(QString::fromStdString(path("glimra"))).canonicalFilePath().toStdString();
    ASSERT_TRUE(waitFor([&] { return (started = findProcessByExe(exe)).has_value(); }, 20000));
    ASSERT_TRUE(waitFor(
        [&] {
            return readFile(path("debug.log")).find("Finished Loading form and refreshing.") !=
                   std::string::npos;
        },
        60000))
        << readFile(path("debug.log"));
    EXPECT_NE(readFile(path("debug.log"))
                  .find("GLIMRA About to Poll for data from 19991202 to 20000430 for jsmith, "
                        "colleague, "),
              std::string::npos);
    EXPECT_NE(readFile(path("transcript.txt")).find("Server is not responding - using cached data"),
              std::string::npos);
    EXPECT_EQ(findProcessByExe(exe), started);
    ASSERT_EQ(::kill(*started, SIGTERM), 0);
    EXPECT_TRUE(waitFor([&] { return !findProcessByExe(exe); }, 20000));
    started.reset();
}

}  // namespace
}  // namespace daybrook::test
