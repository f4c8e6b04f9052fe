/*
 * Tests for the prompt layer: a scripted prompt that answers dialogs from a list and writes a
 * transcript, the program-ender seam and its ordered end steps, which prompt thePrompt hands out,
 * and how message boxes are declined unseen while a termination signal is being handled. The
 * scripted answers are used in call order, and once they run out each dialog takes its default.
 * Each test that swaps a process-wide hook (ender, prompt factory, signal handler, log writer)
 * puts it back before it ends, so later tests see the usual setup.
 */
#include <csignal>
#include <string>
#include <vector>

#include "common/TestEnv.h"
#include "platform/LogLine.h"
#include "platform/Prompt.h"
#include "platform/Signals.h"

namespace daybrook::test {
namespace {

class PromptTest : public TestEnv {};

TEST_F(PromptTest, ScriptedAnswersThenDefaultsAndTranscript)
{
    // The answers are used one per dialog in call order; "<cancel>" makes the second input box
    // come back empty.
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

    // There is one record per call, the folder browse included: three message boxes, three input
    // boxes and one browse.
    ASSERT_EQ(p.records().size(), 7u);
    EXPECT_FALSE(p.records()[0].tookDefault);
    EXPECT_TRUE(p.records()[3].tookDefault);
    EXPECT_TRUE(p.records()[4].tookDefault);
    const std::string transcript = readFile(path("transcript.txt"));
    // A transcript line is kind, title, text, buttons, icon and answer joined by '|'; the CR LF in
    // the text is written as the four characters \r\n so the line stays whole.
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
    // An input box given no position records none, and its transcript line ends in "default"
    // rather than "at x,y".
    EXPECT_FALSE(p.records()[1].position);
    EXPECT_EQ(readFile(path("transcript.txt")),
              "inputbox|T|Name|OKCancel|none|typed|at 120,45\n"
              "inputbox|T|Name|OKCancel|none|proposed|default\n");
}

TEST_F(PromptTest, EndingTheProgramIsASeam)
{
    // The recorder takes the place of the real ending, so endProgram returns and the test process
    // keeps running.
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
    // The id is declared before the lambda so the lambda, capturing by reference, sees the value
    // assigned at 572 and can take itself out.
    int second = 0;
    const int first = addProgramEndStep([&] { seen.push_back("first"); });
    second = addProgramEndStep([&] {
        seen.push_back("second");
        removeProgramEndStep(second);
    });
    // The first end runs first, second (which takes itself out) and then the ender; the second end
    // runs first and the ender; after 578 only the ender is left.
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
    // A prompt set with setPrompt is handed out ahead of the factory's; once it is cleared, the
    // factory's prompt is used.
    EXPECT_EQ(&thePrompt(), scripted.get());
    setPrompt(nullptr);
    EXPECT_EQ(&thePrompt(), real.get());
    setRealPromptFactory(nullptr);
}

// From a termination signal until its end has run, a message box would hold
// the log-off: it is logged and takes the answer that changes nothing,
// whatever its default (the callers' boxes default to their first button,
// Yes of a delete's question). What only the user can answer is still
// asked, and once the end has run boxes show again.
TEST_F(PromptTest, OnTheWayOutOfASignalAQuestionIsDeclinedUnseen)
{
    const struct {
        PromptButtons buttons;
        PromptAnswer unseen;
    } cases[] = {
        {PromptButtons::OK, PromptAnswer::OK},
        {PromptButtons::OKCancel, PromptAnswer::Cancel},
        {PromptButtons::YesNo, PromptAnswer::No},
        {PromptButtons::YesNoCancel, PromptAnswer::Cancel},
        {PromptButtons::AbortRetryIgnore, PromptAnswer::Abort},
    };
    std::vector<std::string> logged;
    auto logWriter =
        setLogLineWriter([&logged](const std::string& text) { logged.push_back(text); });
    // The input box is still shown during the signal, so it needs an answer queued here.
    prompt->addAnswer("typed");
    std::vector<PromptAnswer> answers;
    std::optional<std::string> typed;
    onTerminationSignal([&] {
        for (const auto& c : cases)
            for (int defaultButton : {0, 1})
                answers.push_back(
                    thePrompt().messageBox("An error occurred appending to file\r\nDEAD.TXT",
                                           c.buttons, PromptIcon::None, "", defaultButton));
        typed = thePrompt().inputBox("Name", "T", "proposed");
    });
    std::raise(SIGTERM);
    // The handler runs after raise returns, so the test keeps waiting until the input box inside
    // it has been answered.
    EXPECT_TRUE(waitFor([&] { return typed.has_value(); }, 5000));
    // There are two default buttons per case, so answers[i] belongs to cases[i / 2].
    ASSERT_EQ(answers.size(), 2 * std::size(cases));
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(promptAnswerName(answers[i]), std::string(promptAnswerName(cases[i / 2].unseen)))
            << "buttons " << static_cast<int>(cases[i / 2].buttons) << ", default " << i % 2;
    EXPECT_EQ(typed, std::optional<std::string>("typed"));
    // Each declined box adds one log line; the input box adds none.
    ASSERT_EQ(logged.size(), answers.size());
    EXPECT_EQ(logged[0],
              "Ending on a signal - a box not shown: An error "
              "occurred appending to file\\r\\nDEAD.TXT");
    thePrompt().messageBox("Shown again", PromptButtons::OK, PromptIcon::None, "");
    // The declined boxes left no records, so only the input box and the box shown after the
    // handler are there.
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].kind, "inputbox");
    EXPECT_EQ(prompt->records()[1].text, "Shown again");

    // These lines reset the handler, both signals and the log writer, so that later tests do not
    // inherit them.
    onTerminationSignal(nullptr);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    setLogLineWriter(std::move(logWriter));
}

}  // namespace
}  // namespace daybrook::test
