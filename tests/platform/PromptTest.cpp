#include "common/TestEnv.h"
#include "platform/Prompt.h"

namespace daybrook::test {
namespace {

class PromptTest : public TestEnv {};

TEST_F(PromptTest, ScriptedAnswersThenDefaultsAndTranscript)
{
    ScriptedPrompt p({"No", "typed", "<cancel>", "Maybe"}, path("transcript.txt"));
    EXPECT_EQ(p.messageBox("Save?\r\nNow", PromptButtons::YesNo, PromptIcon::Question, "Diary"),
              PromptAnswer::No);
    EXPECT_EQ(p.inputBox("Name", "T", "proposed"), std::optional<std::string>("typed"));
    EXPECT_EQ(p.inputBox("Name", "T", "proposed"), std::nullopt);
    // Not one of the buttons: the default is taken and the record says so.
    EXPECT_EQ(p.messageBox("x", PromptButtons::AbortRetryIgnore, PromptIcon::Critical, "", 1),
              PromptAnswer::Retry);
    // Nothing left: default button, proposed text, cancelled dialog.
    EXPECT_EQ(p.messageBox("x", PromptButtons::YesNoCancel, PromptIcon::None, "", 2),
              PromptAnswer::Cancel);
    EXPECT_EQ(p.inputBox("Name", "T", "proposed"), std::optional<std::string>("proposed"));
    EXPECT_EQ(p.browseForFolder("Pick", "/"), std::nullopt);

    ASSERT_EQ(p.records().size(), 7u);
    EXPECT_FALSE(p.records()[0].tookDefault);
    EXPECT_TRUE(p.records()[3].tookDefault);
    EXPECT_TRUE(p.records()[4].tookDefault);
    const std::string transcript = readFile(path("transcript.txt"));
    EXPECT_EQ(transcript.substr(0, transcript.find('\n')),
              "msgbox|Diary|Save?\\r\\nNow|YesNo|question|No");
}

TEST_F(PromptTest, AnInputBoxPlacedByItsCallerRecordsWhere)
{
    ScriptedPrompt p({"typed"}, path("transcript.txt"));
    EXPECT_EQ(p.inputBox("Name", "T", "", PromptPosition{120, 45}),
              std::optional<std::string>("typed"));
    EXPECT_EQ(p.inputBox("Name", "T", "proposed"), std::optional<std::string>("proposed"));
    ASSERT_EQ(p.records().size(), 2u);
    EXPECT_EQ(p.records()[0].position, (PromptPosition{120, 45}));
    EXPECT_FALSE(p.records()[1].position);
    EXPECT_EQ(readFile(path("transcript.txt")),
              "inputbox|T|Name|OKCancel|none|typed|at 120,45\n"
              "inputbox|T|Name|OKCancel|none|proposed|default\n");
}

TEST_F(PromptTest, EndingTheProgramIsASeam)
{
    struct Recorder : ProgramEnder {
        int code = -1;
        void endProgram(int c) override { code = c; }
    };
    auto r = std::make_shared<Recorder>();
    setProgramEnder(r);
    endProgram(3);
    EXPECT_EQ(r->code, 3);
    setProgramEnder(nullptr);
}

TEST_F(PromptTest, EndStepsRunInOrderBeforeTheEndUntilTakenOut)
{
    std::vector<std::string> seen;
    struct Recorder : ProgramEnder {
        std::vector<std::string>* seen = nullptr;
        void endProgram(int) override { seen->push_back("end"); }
    };
    auto r = std::make_shared<Recorder>();
    r->seen = &seen;
    setProgramEnder(r);
    int second = 0;
    const int first = addProgramEndStep([&] { seen.push_back("first"); });
    second = addProgramEndStep([&] {
        seen.push_back("second");
        removeProgramEndStep(second);
    });
    endProgram(0);
    endProgram(0);
    removeProgramEndStep(first);
    endProgram(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "end", "first", "end", "end"}));
    setProgramEnder(nullptr);
}

TEST_F(PromptTest, TheWindowLayerKeepsAScriptedPromptSetBeforeIt)
{
    auto scripted = std::make_shared<ScriptedPrompt>(std::vector<std::string>{"No"}, "");
    setPrompt(scripted);
    auto real = std::make_shared<ScriptedPrompt>(std::vector<std::string>{}, "");
    setRealPromptFactory([real] { return real; });
    EXPECT_EQ(&thePrompt(), scripted.get());
    setPrompt(nullptr);
    EXPECT_EQ(&thePrompt(), real.get());
    setRealPromptFactory(nullptr);
}

}  // namespace
}  // namespace daybrook::test
