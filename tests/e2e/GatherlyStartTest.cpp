// Almanor's "Plan a Meeting with other users" and Tidewire's Network >
// Gatherly start the real gatherly of the program folder through the
// system's program starter, as the menu items do ("Gatherly.exe" and
// "Gatherly.EXE"). The settings are in local mode, so the started program
// shows its local-mode box in the transcript and stays up until it is ended.
#include <sys/types.h>
#include <unistd.h>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <optional>

#include "almanor/AlmanorEnv.h"
#include "common/ProcessFinder.h"
#include "foundation/ProgramStarter.h"
#include "platform/Files.h"
#include "tidewire/ToolbarEnv.h"

namespace daybrook::test {
namespace {

// Puts gatherly into the program folder, runs the menu item with the
// system's starter and the transcript of the started program pointed into
// the folder, finds the program by its file and ends it by its id.
void expectGatherlyStarts(const std::string& programFolder, const std::function<void()>& item)
{
    const std::string gatherly = joinPath(programFolder, "gatherly");
    linkProgram(DAYBROOK_BIN_DIR "/gatherly", gatherly);
    const std::string transcript = joinPath(programFolder, "gatherly-transcript.txt");
    setProgramStarter(nullptr);  // the system's starter
    qputenv("DAYBROOK_TEST_TRANSCRIPT", QByteArray::fromStdString(transcript));
    item();
    qunsetenv("DAYBROOK_TEST_TRANSCRIPT");

    const std::string exe =
        QFileInfo(QString::fromStdString(gatherly)).canonicalFilePath().toStdString();
    std::optional<pid_t> started;
    ASSERT_TRUE(waitFor([&] { return (started = findProcessByExe(exe)).has_value(); }, 20000));
    EXPECT_TRUE(waitFor(
        [&] {
            return readFile(transcript).find("Running Local Mode without Data") !=
                   std::string::npos;
        },
        20000));
    EXPECT_EQ(findProcessByExe(exe), started);
    ASSERT_EQ(::kill(*started, SIGTERM), 0);
    EXPECT_TRUE(waitFor([&] { return !findProcessByExe(exe); }, 20000));
}

class GatherlyFromAlmanor : public AlmanorEnv {
protected:
    void TearDown() override
    {
        setProgramStarter(nullptr);
        AlmanorEnv::TearDown();
    }
};

TEST_F(GatherlyFromAlmanor, PlanAMeetingStartsTheProgramFoldersGatherly)
{
    EXPECT_TRUE(WriteINI("Network", "runLocalModeOnly", "1", glbIniFile));
    frmClientDiaryMain& w = load();
    expectGatherlyStarts(folder(), [&] { w.menuItem("mnuAppPlanMeeting")->trigger(); });
    EXPECT_TRUE(prompt->records().empty());
}

class GatherlyFromTidewire : public ToolbarEnv {};

TEST_F(GatherlyFromTidewire, NetworkGatherlyStartsTheProgramFoldersGatherly)
{
    frmNetToolbarMain& w = loadStill();
    w.mnuNetworkPlanMeeting->setEnabled(true);  // as with a server
    expectGatherlyStarts(folder(), [&] { w.mnuNetworkPlanMeeting->trigger(); });
    EXPECT_TRUE(prompt->records().empty());
}

}  // namespace
}  // namespace daybrook::test
