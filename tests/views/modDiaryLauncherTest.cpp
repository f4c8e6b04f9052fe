/*
 * Tests LaunchDiaryTool with a recording program starter and desktop opener installed in the test
 * environment, so no real process starts and nothing is opened. Each test writes small executable
 * scripts into the test folder, calls LaunchDiaryTool with a name, and then checks the recorded
 * starts and prompt records. The first test covers adding ".exe" to the name, matching the name
 * without regard to case, and finding a file whose own name ends in ".exe". The second covers a
 * name that matches no program: a message box appears and nothing starts.
 */
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "almanor/views/modDiaryLauncher.h"
#include "common/RecordingDesktopOpen.h"
#include "common/RecordingProgramStarter.h"
#include "common/TestEnv.h"
#include "foundation/ProgramStarter.h"
#include "platform/DesktopOpen.h"

namespace daybrook::test {
namespace {

class DiaryLauncherTest : public TestEnv {
protected:
    // The recorders are installed after the base setup, so every launch in a test reaches them.
    void SetUp() override
    {
        TestEnv::SetUp();
        setProgramStarter(starter);
        setDesktopOpen(opener);
    }
    // Both recorders are cleared before the base teardown, so a later test never sees this test's
    // starts or opener.
    void TearDown() override
    {
        programStarterState().reset();
        setDesktopOpen(nullptr);
        TestEnv::TearDown();
    }
    // The permission set replaces any earlier one, leaving the script readable, writable and
    // runnable by its owner only.
    void makeProgram(const std::string& name)
    {
        writeFile(path(name), "#!/bin/sh\n");
        std::filesystem::permissions(path(name), std::filesystem::perms::owner_all);
    }

    std::shared_ptr<RecordingProgramStarter> starter = std::make_shared<RecordingProgramStarter>();
    std::shared_ptr<RecordingDesktopOpen> opener = std::make_shared<RecordingDesktopOpen>();
    // This binds to the starter's own list, which `starter` (declared above) has already made.
    std::vector<RecordingProgramStarter::Start>& started = starter->starts;
};

TEST_F(DiaryLauncherTest, CompletesTheNameAndStartsThePresentProgram)
{
    makeProgram("traceword");
    makeProgram("talliant");
    makeProgram("report.bak.exe");  // only the longer name stands there
    struct Case {
        std::string name, completed, executable;
    };
    const std::vector<Case> cases = {
        {"Traceword", "Traceword.exe", "traceword"},
        {"Traceword.exe", "Traceword.exe", "traceword"},
        {"TALLIANT.EXE", "TALLIANT.EXE", "talliant"},
        {"talliant.Exe", "talliant.Exe", "talliant"},
        {"report.bak", "report.bak.exe", "report.bak.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts build up across calls, so each case empties the list first.
        started.clear();
        std::string name = c.name;
        LaunchDiaryTool(name);
        EXPECT_EQ(name, c.completed);  // the caller's variable is completed
        ASSERT_EQ(started.size(), 1u);
        // For example, "TALLIANT.EXE" finds the file "talliant" and starts folder()/talliant.
        EXPECT_EQ(started[0].program, folder() + "/" + c.executable);
        EXPECT_TRUE(started[0].arguments.empty());
        EXPECT_FALSE(started[0].waited);
    }
    // None of the cases shows a prompt or asks the desktop to open a file.
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_TRUE(opener->opened().empty());
}

TEST_F(DiaryLauncherTest, MissingProgramShowsTheCompletedNameAndStartsNothing)
{
    // A folder of that name is not a program, nor is a differently named file.
    std::filesystem::create_directory(path("keddle"));
    // This file's name, with its ".sh" ending, does not match "Keddle.exe".
    makeProgram("keddle.sh");
    std::string name = "Keddle";
    LaunchDiaryTool(name);

    EXPECT_TRUE(started.empty());
    ASSERT_EQ(prompt->records().size(), 1u);
    const PromptRecord& box = prompt->records()[0];
    EXPECT_EQ(box.kind, "msgbox");
    // Both the title and the text show the completed name, not the name as typed.
    EXPECT_EQ(box.title, "Cant find the Diary Tool Keddle.exe");
    EXPECT_EQ(box.text, "Cant find the diary tool 'Keddle.exe'");
    EXPECT_EQ(box.icon, PromptIcon::Information);
    EXPECT_EQ(box.buttons, PromptButtons::OK);
}

}  // namespace
}  // namespace daybrook::test
