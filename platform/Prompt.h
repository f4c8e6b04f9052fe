#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace daybrook {

// Message boxes, input boxes and the common dialogs all pass through here, so
// that tests can answer them and see exactly what a user would have seen.
enum class PromptIcon { None, Information, Question, Warning, Critical };
enum class PromptButtons { OK, OKCancel, YesNo, YesNoCancel, AbortRetryIgnore };
enum class PromptAnswer { OK, Cancel, Yes, No, Abort, Retry, Ignore };

// Where a box's top-left corner goes on the screen, in pixels; a box given
// none is centred as the system likes.
struct PromptPosition {
    int left = 0;
    int top = 0;
    bool operator==(const PromptPosition&) const = default;
};

class Prompt {
public:
    virtual ~Prompt() = default;

    // An empty title shows the program name. defaultButton counts from 0 in
    // the order of the button set (Yes/No: 0 is Yes).
    virtual PromptAnswer messageBox(const std::string& text, PromptButtons buttons, PromptIcon icon,
                                    const std::string& title, int defaultButton = 0) = 0;
    // The typed text, or nothing when the user cancelled.
    virtual std::optional<std::string> inputBox(
        const std::string& prompt, const std::string& title, const std::string& proposed,
        const std::optional<PromptPosition>& position = std::nullopt) = 0;
    // Colours are 0x00BBGGRR, as stored in the settings file.
    virtual std::optional<std::uint32_t> chooseColour(std::uint32_t initial) = 0;
    virtual std::optional<std::string> openFileName(const std::string& title,
                                                    const std::string& folder,
                                                    const std::string& filter) = 0;
    virtual std::optional<std::string> saveFileName(const std::string& title,
                                                    const std::string& folder,
                                                    const std::string& filter) = 0;
    virtual std::optional<std::string> browseForFolder(const std::string& title,
                                                       const std::string& start) = 0;
};

// The program's prompt; setPrompt(nullptr) goes back to real dialogs: those
// the window layer installed with setRealPromptFactory (installGuiSeams), or,
// in a program without windows, boxes that take their default button unseen.
// From a termination signal until its handler has run (terminationSignalled)
// a message box is not shown, since a box on the way out of a log-off would
// hold it: its text goes to the log and it takes the answer that changes
// nothing, whatever its default (OK of an OK box, Cancel where the box has
// one, No of a Yes/No box, Abort of Abort/Retry/Ignore).
Prompt& thePrompt();
void setPrompt(std::shared_ptr<Prompt> prompt);
void setRealPromptFactory(std::function<std::shared_ptr<Prompt>()> factory);

// What a scripted prompt saw of one box or dialog.
struct PromptRecord {
    std::string kind;  // "msgbox", "inputbox", "colour", "openfile", "savefile", "folder"
    std::string title;
    std::string text;
    PromptButtons buttons = PromptButtons::OK;
    PromptIcon icon = PromptIcon::None;
    std::string answer;                        // as scripted, or the default taken
    bool tookDefault = false;                  // no scripted answer was left
    std::optional<PromptPosition> position{};  // where an input box was asked to stand
};

// Answers from a queue of texts, one per box, in order. For a message box the
// answer is the button's name ("OK", "Cancel", "Yes", "No", "Abort", "Retry",
// "Ignore"); for an input box or dialog it is the text, or "<cancel>". With no
// answer left a message box takes its default button, an input box its
// proposed text, a dialog is cancelled, and the record says so.
class ScriptedPrompt : public Prompt {
public:
    explicit ScriptedPrompt(std::vector<std::string> answers = {}, std::string transcriptPath = {});

    void addAnswer(const std::string& answer);
    const std::vector<PromptRecord>& records() const { return records_; }
    void clearRecords() { records_.clear(); }

    PromptAnswer messageBox(const std::string& text, PromptButtons buttons, PromptIcon icon,
                            const std::string& title, int defaultButton = 0) override;
    std::optional<std::string> inputBox(
        const std::string& prompt, const std::string& title, const std::string& proposed,
        const std::optional<PromptPosition>& position = std::nullopt) override;
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override;
    std::optional<std::string> openFileName(const std::string& title, const std::string& folder,
                                            const std::string& filter) override;
    std::optional<std::string> saveFileName(const std::string& title, const std::string& folder,
                                            const std::string& filter) override;
    std::optional<std::string> browseForFolder(const std::string& title,
                                               const std::string& start) override;

private:
    std::optional<std::string> next();
    std::optional<std::string> dialog(const char* kind, const std::string& title,
                                      const std::string& text);
    void record(PromptRecord r);

    std::vector<std::string> answers_;
    std::size_t nextAnswer_ = 0;
    std::string transcriptPath_;
    std::vector<PromptRecord> records_;
};

const char* promptAnswerName(PromptAnswer a);

// Ending the program at once ("end the toolbar at once") goes through here, so
// an in-process test can see it happen instead of losing its process.
class ProgramEnder {
public:
    virtual ~ProgramEnder() = default;
    virtual void endProgram(int exitCode) = 0;
};
void setProgramEnder(std::shared_ptr<ProgramEnder> ender);
// Runs every step added below, in the order added, then ends the program.
void endProgram(int exitCode = 0);

// Work that must not be lost when the program ends at once (an open window
// holding typed text) is added here by whoever holds it, and taken out again
// with its id once it is safe. A step runs once per endProgram and must not
// end the program itself.
int addProgramEndStep(std::function<void()> step);
void removeProgramEndStep(int id);

}  // namespace daybrook
