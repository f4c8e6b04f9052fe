#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "almanor/views/modDiaryLauncher.h"
#include "common/TestEnv.h"

namespace daybrook::test {
namespace {

class DiaryLauncherTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        setDiaryToolStarter([this](const std::string& command, std::int16_t minimized) {
            started.emplace_back(command, minimized);
        });
    }
    void TearDown() override
    {
        setDiaryToolStarter({});
        TestEnv::TearDown();
    }
    void makeProgram(const std::string& name)
    {
        writeFile(path(name), "#!/bin/sh\n");
        std::filesystem::permissions(path(name), std::filesystem::perms::owner_all);
    }

    std::vector<std::pair<std::string, std::int16_t>> started;
};

TEST_F(DiaryLauncherTest, CompletesTheNameAndStartsThePresentProgram)
{
    makeProgram("traceword");
    makeProgram("talliant");
    makeProgram("report.bak.exe");  // only the longer name stands there
    struct Case {
        std::string name, completed;
    };
    const std::vector<Case> cases = {
        {"Traceword", "Traceword.exe"},   {"Traceword.exe", "Traceword.exe"},
        {"TALLIANT.EXE", "TALLIANT.EXE"}, {"talliant.Exe", "talliant.Exe"},
        {"report.bak", "report.bak.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        started.clear();
        std::string name = c.name;
        LaunchDiaryTool(name);
        EXPECT_EQ(name, c.completed);  // the caller's variable is completed
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].first, folder() + "/" + c.completed);
        EXPECT_EQ(started[0].second, 0);  // a normal window with the focus
    }
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(DiaryLauncherTest, MissingProgramShowsTheCompletedNameAndStartsNothing)
{
    // A folder of that name is not a program, nor is a differently named file.
    std::filesystem::create_directory(path("keddle"));
    makeProgram("keddle.sh");
    std::string name = "Keddle";
    LaunchDiaryTool(name);

    EXPECT_TRUE(started.empty());
    ASSERT_EQ(prompt->records().size(), 1u);
    const PromptRecord& box = prompt->records()[0];
    EXPECT_EQ(box.kind, "msgbox");
    EXPECT_EQ(box.title, "Cant find the Diary Tool Keddle.exe");
    EXPECT_EQ(box.text, "Cant find the diary tool 'Keddle.exe'");
    EXPECT_EQ(box.icon, PromptIcon::Information);
    EXPECT_EQ(box.buttons, PromptButtons::OK);
}

}  // namespace
}  // namespace daybrook::test
