#include "platform/Prompt.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "platform/LogLine.h"
#include "platform/Signals.h"

namespace daybrook {

namespace {

std::shared_ptr<Prompt>& currentPrompt()
{
    static std::shared_ptr<Prompt> prompt;
    return prompt;
}

bool& currentPromptIsStandIn()
{
    static bool standIn = false;
    return standIn;
}

std::function<std::shared_ptr<Prompt>()>& realPromptFactory()
{
    static std::function<std::shared_ptr<Prompt>()> factory;
    return factory;
}

std::shared_ptr<ProgramEnder>& currentEnder()
{
    static std::shared_ptr<ProgramEnder> ender;
    return ender;
}

const char* buttonsName(PromptButtons b)
{
    switch (b) {
        case PromptButtons::OK:
            return "OK";
        case PromptButtons::OKCancel:
            return "OKCancel";
        case PromptButtons::YesNo:
            return "YesNo";
        case PromptButtons::YesNoCancel:
            return "YesNoCancel";
        case PromptButtons::AbortRetryIgnore:
            return "AbortRetryIgnore";
    }
    return "OK";
}

const char* iconName(PromptIcon i)
{
    switch (i) {
        case PromptIcon::None:
            return "none";
        case PromptIcon::Information:
            return "information";
        case PromptIcon::Question:
            return "question";
        case PromptIcon::Warning:
            return "warning";
        case PromptIcon::Critical:
            return "critical";
    }
    return "none";
}

std::vector<PromptAnswer> buttonsOf(PromptButtons b)
{
    switch (b) {
        case PromptButtons::OK:
            return {PromptAnswer::OK};
        case PromptButtons::OKCancel:
            return {PromptAnswer::OK, PromptAnswer::Cancel};
        case PromptButtons::YesNo:
            return {PromptAnswer::Yes, PromptAnswer::No};
        case PromptButtons::YesNoCancel:
            return {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Cancel};
        case PromptButtons::AbortRetryIgnore:
            return {PromptAnswer::Abort, PromptAnswer::Retry, PromptAnswer::Ignore};
    }
    return {PromptAnswer::OK};
}

// One transcript line per box; CR and LF inside texts are written as \r and
// \n so that a box stays one line.
std::string escaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

constexpr const char* Cancelled = "<cancel>";

// The button a box takes when nobody answers it.
PromptAnswer defaultAnswer(PromptButtons buttons, int defaultButton)
{
    const auto choices = buttonsOf(buttons);
    return choices.at(
        defaultButton >= 0 && defaultButton < static_cast<int>(choices.size()) ? defaultButton : 0);
}

// The answer to a box nobody saw: the one that changes nothing. A question
// is declined (No, or Cancel where there is one: a Yes/No/Cancel box's No
// still acts, adding or choosing); a warning that asks OK or Cancel is
// cancelled; a failed step asking Abort, Retry or Ignore is abandoned, which
// leaves its files as they were, where Retry could ask again without end
// and Ignore go on with what was not read. A box with only OK is read.
PromptAnswer unseenAnswer(PromptButtons buttons)
{
    switch (buttons) {
        case PromptButtons::OK:
            return PromptAnswer::OK;
        case PromptButtons::OKCancel:
        case PromptButtons::YesNoCancel:
            return PromptAnswer::Cancel;
        case PromptButtons::YesNo:
            return PromptAnswer::No;
        case PromptButtons::AbortRetryIgnore:
            return PromptAnswer::Abort;
    }
    return PromptAnswer::OK;
}

// A message box met on the way out after a termination signal (a log-off)
// would hold the end until someone clicks: its text goes to the log and it
// takes the answer that changes nothing, whatever its default: nobody
// agreed to a delete or an overwrite. The other prompts ask for what only
// the user can give; their own event loop takes the signal and ends the
// program.
class UnseenBoxes : public Prompt {
public:
    void showOthersWith(std::shared_ptr<Prompt> shown) { shown_ = std::move(shown); }

    PromptAnswer messageBox(const std::string& text, PromptButtons buttons, PromptIcon,
                            const std::string&, int) override
    {
        writeLogLine("Ending on a signal - a box not shown: " + escaped(text));
        return unseenAnswer(buttons);
    }
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& proposed,
                                        const std::optional<PromptPosition>& position) override
    {
        return shown_->inputBox(prompt, title, proposed, position);
    }
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override
    {
        return shown_->chooseColour(initial);
    }
    std::optional<std::string> openFileName(const std::string& title, const std::string& folder,
                                            const std::string& filter) override
    {
        return shown_->openFileName(title, folder, filter);
    }
    std::optional<std::string> saveFileName(const std::string& title, const std::string& folder,
                                            const std::string& filter) override
    {
        return shown_->saveFileName(title, folder, filter);
    }
    std::optional<std::string> browseForFolder(const std::string& title,
                                               const std::string& start) override
    {
        return shown_->browseForFolder(title, start);
    }

private:
    std::shared_ptr<Prompt> shown_;
};

}  // namespace

const char* promptAnswerName(PromptAnswer a)
{
    switch (a) {
        case PromptAnswer::OK:
            return "OK";
        case PromptAnswer::Cancel:
            return "Cancel";
        case PromptAnswer::Yes:
            return "Yes";
        case PromptAnswer::No:
            return "No";
        case PromptAnswer::Abort:
            return "Abort";
        case PromptAnswer::Retry:
            return "Retry";
        case PromptAnswer::Ignore:
            return "Ignore";
    }
    return "OK";
}

Prompt& thePrompt()
{
    auto& p = currentPrompt();
    if (!p) {
        // Without a window system a box takes its default button, unseen.
        auto& factory = realPromptFactory();
        p = factory ? factory() : std::make_shared<ScriptedPrompt>(std::vector<std::string>{}, "");
        currentPromptIsStandIn() = !factory;
    }
    if (terminationSignalled()) {
        static UnseenBoxes unseen;
        unseen.showOthersWith(p);
        return unseen;
    }
    return *p;
}

void setPrompt(std::shared_ptr<Prompt> prompt)
{
    currentPrompt() = std::move(prompt);
    currentPromptIsStandIn() = false;
}

void setRealPromptFactory(std::function<std::shared_ptr<Prompt>()> factory)
{
    realPromptFactory() = std::move(factory);
    // A prompt set by hand (the scripted one a test run names) stays; only
    // the unseen stand-in made before the window layer existed is replaced.
    if (currentPromptIsStandIn()) currentPrompt().reset();
}

ScriptedPrompt::ScriptedPrompt(std::vector<std::string> answers, std::string transcriptPath)
    : answers_(std::move(answers)), transcriptPath_(std::move(transcriptPath))
{
}

void ScriptedPrompt::addAnswer(const std::string& answer)
{
    answers_.push_back(answer);
}

std::optional<std::string> ScriptedPrompt::next()
{
    if (nextAnswer_ >= answers_.size()) return std::nullopt;
    return answers_[nextAnswer_++];
}

void ScriptedPrompt::record(PromptRecord r)
{
    if (!transcriptPath_.empty()) {
        std::ofstream out(transcriptPath_, std::ios::app | std::ios::binary);
        out << r.kind << '|' << escaped(r.title) << '|' << escaped(r.text) << '|'
            << buttonsName(r.buttons) << '|' << iconName(r.icon) << '|' << escaped(r.answer)
            << (r.tookDefault ? "|default" : "");
        if (r.position) out << "|at " << r.position->left << ',' << r.position->top;
        out << '\n';
    }
    records_.push_back(std::move(r));
}

PromptAnswer ScriptedPrompt::messageBox(const std::string& text, PromptButtons buttons,
                                        PromptIcon icon, const std::string& title,
                                        int defaultButton)
{
    const auto choices = buttonsOf(buttons);
    PromptRecord r{"msgbox", title, text, buttons, icon, {}, false};
    PromptAnswer answer = defaultAnswer(buttons, defaultButton);
    if (auto scripted = next()) {
        bool matched = false;
        for (auto c : choices) {
            if (*scripted == promptAnswerName(c)) {
                answer = c;
                matched = true;
            }
        }
        // An answer that is not one of the box's buttons is a broken script:
        // take the default and say so in the record.
        r.tookDefault = !matched;
    } else {
        r.tookDefault = true;
    }
    r.answer = promptAnswerName(answer);
    record(r);
    return answer;
}

std::optional<std::string> ScriptedPrompt::inputBox(const std::string& prompt,
                                                    const std::string& title,
                                                    const std::string& proposed,
                                                    const std::optional<PromptPosition>& position)
{
    PromptRecord r{"inputbox", title, prompt, PromptButtons::OKCancel, PromptIcon::None, {}, false};
    r.position = position;
    std::optional<std::string> result;
    if (auto scripted = next()) {
        if (*scripted != Cancelled) result = *scripted;
    } else {
        r.tookDefault = true;
        result = proposed;
    }
    r.answer = result ? *result : Cancelled;
    record(r);
    return result;
}

std::optional<std::string> ScriptedPrompt::dialog(const char* kind, const std::string& title,
                                                  const std::string& text)
{
    PromptRecord r{kind, title, text, PromptButtons::OKCancel, PromptIcon::None, {}, false};
    std::optional<std::string> result;
    if (auto scripted = next()) {
        if (*scripted != Cancelled) result = *scripted;
    } else {
        r.tookDefault = true;
    }
    r.answer = result ? *result : Cancelled;
    record(r);
    return result;
}

std::optional<std::uint32_t> ScriptedPrompt::chooseColour(std::uint32_t initial)
{
    auto answer = dialog("colour", {}, std::to_string(initial));
    if (!answer) return std::nullopt;
    return static_cast<std::uint32_t>(std::strtoul(answer->c_str(), nullptr, 0));
}

std::optional<std::string> ScriptedPrompt::openFileName(const std::string& title,
                                                        const std::string& folder,
                                                        const std::string& filter)
{
    return dialog("openfile", title, folder + "|" + filter);
}

std::optional<std::string> ScriptedPrompt::saveFileName(const std::string& title,
                                                        const std::string& folder,
                                                        const std::string& filter)
{
    return dialog("savefile", title, folder + "|" + filter);
}

std::optional<std::string> ScriptedPrompt::browseForFolder(const std::string& title,
                                                           const std::string& start)
{
    return dialog("folder", title, start);
}

namespace {
class ExitEnder : public ProgramEnder {
public:
    void endProgram(int exitCode) override { std::exit(exitCode); }
};
}  // namespace

void setProgramEnder(std::shared_ptr<ProgramEnder> ender)
{
    currentEnder() = std::move(ender);
}

namespace {
struct EndStep {
    int id;
    std::function<void()> run;
};
std::vector<EndStep>& endSteps()
{
    static std::vector<EndStep> steps;
    return steps;
}
}  // namespace

int addProgramEndStep(std::function<void()> step)
{
    static int lastId = 0;
    endSteps().push_back({++lastId, std::move(step)});
    return lastId;
}

void removeProgramEndStep(int id)
{
    auto& steps = endSteps();
    std::erase_if(steps, [id](const EndStep& s) { return s.id == id; });
}

void endProgram(int exitCode)
{
    // A copy: a step may take itself out while it runs.
    const std::vector<EndStep> steps = endSteps();
    for (const EndStep& step : steps) step.run();
    auto& e = currentEnder();
    if (!e) e = std::make_shared<ExitEnder>();
    e->endProgram(exitCode);
}

}  // namespace daybrook
