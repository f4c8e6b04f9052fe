// Almanor's "Quick Event Adder (Favourites)" starts the real jotwell of the
// program folder through the system's program starter, as the menu item
// does (it hands "Jotwell.exe" to the launcher); the window stays up until
// it is ended.

#include <sys/types.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QFileInfo>
#include <csignal>
#include <optional>

#include "almanor/views/modDiaryLauncher.h"
#include "common/ProcessFinder.h"
#include "common/TestEnv.h"
#include "foundation/ProgramStarter.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

class JotwellFromAlmanorTest : public TestEnv {
protected:
    void TearDown() override
    {
        if (started) ::kill(*started, SIGKILL);
        setProgramStarter(nullptr);
        TestEnv::TearDown();
    }
    std::optional<pid_t> started;
};

TEST_F(JotwellFromAlmanorTest, TheMenuStartsTheProgramFoldersJotwellWhichStaysUp)
{
    ASSERT_EQ(::link(DAYBROOK_BIN_DIR "/jotwell", path("jotwell").c_str()), 0);
    writeFile(path("daybrook.ini"), "[Diary]\r\ndataPath=" + folder() + "/\r\n");
    setProgramStarter(nullptr);  // the system's starter

    std::string name = "Jotwell.exe";
    LaunchDiaryTool(name);
    EXPECT_TRUE(prompt->records().empty());

    const std::string exe =
        QFileInfo(QString::fromStdString(path("jotwell"))).canonicalFilePath().toStdString();
    ASSERT_TRUE(waitFor([&] { return (started = findProcessByExe(exe)).has_value(); }, 20000));
    // Its window loads the quick events: the defaults are written then.
    ASSERT_TRUE(waitFor([&] { return fileExists(path("quickadd.dat")); }, 20000));
    QElapsedTimer second;
    second.start();
    waitFor([&] { return second.elapsed() >= 1000; }, 1500);
    EXPECT_EQ(findProcessByExe(exe), started);
    ASSERT_EQ(::kill(*started, SIGTERM), 0);
    EXPECT_TRUE(waitFor([&] { return !findProcessByExe(exe); }, 20000));
    started.reset();
}

}  // namespace
}  // namespace daybrook::test
