/*
 * Finds the INI file in the program folder and then chooses the run mode. With no command-line
 * text it opens the main window. With text, it adds that text as a diary event and ends the
 * program with a status. Before a batch add the user is asked unless the INI's Jotwell section
 * already holds OkToRunBatchMode=YES; answering Yes stores that, so later batch runs go in without
 * a question.
 */
#include <QDateTime>

#include "addons/jotwell/frmJotwell.h"
#include "addons/jotwell/modDiaryJotwell.h"
#include "foundation/modConfig.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook::modDiaryJotwell {

namespace {

// The question shown before a batch add, with the event text quoted in it; the three answers match
// the box's Yes, No and Cancel buttons.
std::string batchQuestion(const std::string& text)
{
    return "You have started the Jotwell command line information."
           "This is the default way to add 'batch' events to the diary without user "
           "intervention."
           "You are adding '" +
           text + "' as an event to the diary database." + CRLF +
           "    Press YES to add this record and allow further Batch entries without prompting" +
           CRLF +
           "    Press NO to add this entry, but continue to prompt me when other Batch entries "
           "are added" +
           CRLF + "    Press CANCEL to forget the whole thing";
}

// The command-line text as one event of today, now. The exit status tells a
// failed add (its box has been shown) from an event added or already there.
int runBatchEntry(const std::string& text)
{
    if (ReadINI(glbIniFile, "Jotwell", "OkToRunBatchMode") != "YES") {
        const PromptAnswer answer =
            thePrompt().messageBox(batchQuestion(text), PromptButtons::YesNoCancel,
                                   PromptIcon::None, "Adding Batch Diary Entry for the First Time");
        // Cancel adds nothing, but the program still exits with 0.
        if (answer == PromptAnswer::Cancel) return 0;
        // A choice not written is shown; this entry goes in all the same.
        if (answer == PromptAnswer::Yes)
            (void)writeSettingsReported({{"Jotwell", "OkToRunBatchMode", "YES"}}, glbIniFile);
    }
    // Date and time come from one clock reading, as yyyyMMdd and HHmm; 2:05 pm, for example, gives
    // TimeEvent 1405.
    const QDateTime now = clockNow();
    EventRecord record;
    record.DateEvent = now.date().toString("yyyyMMdd").toStdString();
    record.TimeEvent = now.time().toString("HHmm").toStdString();
    record.Reference = "Batch Entry";
    record.Action = "Jotwell";
    record.details = text;
    return AddDiaryRecordOutcome(record) == AddOutcome::Failed ? 1 : 0;
}

}  // namespace

std::string CommandLineText(int argc, const char* const* argv)
{
    return commandLineText(argc, argv);
}

bool StartJotwell(const std::string& commandLine)
{
    glbQuickAddFile = joinPath(programFolder(), "quickadd.dat");
    // daybrook.ini is preferred; diary.ini is tried only when no file of the first name, in any
    // letter case, is found.
    std::optional<std::string> ini = findFileNoCase(programFolder(), "daybrook.ini");
    if (!ini) ini = findFileNoCase(programFolder(), "diary.ini");
    if (!ini) {
        thePrompt().messageBox("Cant find INI file in " + programFolder() + CRLF +
                                   "You should run this program from the directory where "
                                   "Corvane Softwares Diary is installed",
                               PromptButtons::OK, PromptIcon::None, "");
        // The program is ended before false is returned; the caller gets true only when the window
        // has been left open.
        endProgram(1);
        return false;
    }
    glbIniFile = *ini;
    if (commandLine.empty()) {
        // The window deletes itself when closed, so no pointer to it is kept here.
        auto* window = new frmJotwell;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return true;
    }
    endProgram(runBatchEntry(commandLine));
    return false;
}

}  // namespace daybrook::modDiaryJotwell
