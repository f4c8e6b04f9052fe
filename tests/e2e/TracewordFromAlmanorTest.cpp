// Almanor's "Scan Hard drive for Files Used", answered Yes, starts the real
// traceword of the program folder through the system's program starter; its
// window waits for START, having touched no list file.

#include <sys/types.h>
#include <unistd.h>
#include <QFileInfo>
#include <csignal>
#include <optional>

#include "almanor/frmClientDiaryMain.h"
#include "common/ProcessFinder.h"
#include "common/TestEnv.h"
#include "foundation/ProgramStarter.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

class TracewordFromAlmanorTest : public TestEnv {
protected:
    void TearDown() override
    {
        if (started) ::kill(*started, SIGKILL);
        setProgramStarter(nullptr);
        TestEnv::TearDown();
    }
    std::optional<pid_t> started;
};

TEST_F(TracewordFromAlmanorTest, TheMenuStartsTheProgramFoldersTracewordWhichWaitsForStart)
{
    linkProgram(DAYBROOK_BIN_DIR "/traceword", path("traceword"));
    writeFile(path("daybrook.ini"), "[Diary]\r\ndataPath=" + folder() + "/\r\n");
    setProgramStarter(nullptr);  // the system's starter

    frmClientDiaryMain almanor;
    prompt->addAnswer("Yes");
    almanor.mnuPopupFileGather_Click();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Scan Hard drive for Files Used");

    const std::string exe =
        QFileInfo(QString::fromStdString(path("traceword"))).canonicalFilePath().toStdString();
    ASSERT_TRUE(waitFor([&] { return (started = findProcessByExe(exe)).has_value(); }, 20000));
    const std::string line =
        "Starting Traceword :glbIniFile  " + path("daybrook.ini") + " datapath=" + folder() + "/";
    ASSERT_TRUE(waitFor(
        [&] { return readFile(path("traceword.log")).find(line) != std::string::npos; }, 20000));
    EXPECT_FALSE(fileExists(path("all-paths.txt")));
    EXPECT_FALSE(fileExists(path("all-files.txt")));
    EXPECT_EQ(findProcessByExe(exe), started);

    ASSERT_EQ(::kill(*started, SIGTERM), 0);
    EXPECT_TRUE(waitFor([&] { return !findProcessByExe(exe); }, 20000));
    started.reset();
}

}  // namespace
}  // namespace daybrook::test
