// Almanor's "Produce Timesheet &Report" starts the real talliant of the
// program folder through the system's program starter, as the menu item
// does (it hands "talliant.exe" to the launcher): it finds its data folder
// in the program folder's daybrook.ini and shows no box.

#include <sys/types.h>
#include <csignal>
#include <optional>

#include <QFileInfo>

#include "almanor/views/modDiaryLauncher.h"
#include "common/ProcessFinder.h"
#include "common/TestEnv.h"
#include "foundation/ProgramStarter.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

class TalliantFromAlmanorTest : public TestEnv {
protected:
    void TearDown() override
    {
        if (started) ::kill(*started, SIGKILL);
        qunsetenv("DAYBROOK_TEST_TRANSCRIPT");
        setProgramStarter(nullptr);
        TestEnv::TearDown();
    }
    std::optional<pid_t> started;
};

TEST_F(TalliantFromAlmanorTest, TheMenuStartsTalliantWhichFindsItsDataFolderAndShowsNoBox)
{
    linkProgram(DAYBROOK_BIN_DIR "/talliant", path("talliant"));
    const std::string data = folder() + "/data/";
    writeFile(path("daybrook.ini"), "[diary]\r\ndataPath=" + data + "\r\n");
    // Every box the program shows would be written here.
    const std::string transcript = path("transcript.txt");
    qputenv("DAYBROOK_TEST_TRANSCRIPT", QByteArray::fromStdString(transcript));
    setProgramStarter(nullptr);  // the system's starter

    std::string name = "talliant.exe";
    LaunchDiaryTool(name);
    EXPECT_TRUE(prompt->records().empty());

    const std::string exe =
        QFileInfo(QString::fromStdString(path("talliant"))).canonicalFilePath().toStdString();
    ASSERT_TRUE(waitFor([&] { return (started = findProcessByExe(exe)).has_value(); }, 20000));
    const auto log = [&] {
        return fileExists(path("talliant.log")) ? readFile(path("talliant.log")) : "";
    };
    ASSERT_TRUE(waitFor(
        [&] { return log().find("Diary Files are located in :" + data) != std::string::npos; },
        20000));
    EXPECT_NE(log().find("Daybrook INI file found in current directory\r\n"), std::string::npos);
    // The start-up's only box would follow that line at once.
    EXPECT_FALSE(
        waitFor([&] { return fileExists(transcript) && !readFile(transcript).empty(); }, 1000));
    EXPECT_EQ(findProcessByExe(exe), started);

    ASSERT_EQ(::kill(*started, SIGTERM), 0);
    EXPECT_TRUE(waitFor([&] { return !findProcessByExe(exe); }, 20000));
    started.reset();
}

}  // namespace
}  // namespace daybrook::test
