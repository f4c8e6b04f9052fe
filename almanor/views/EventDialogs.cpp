/*
 * Holds the edit flags and reschedule record shared with the dialogs, and picks the dialogs to
 * show: the installed set if there is one, else built-in ones that show only the task dialog and
 * treat the event and reschedule dialogs as cancelled.
 */
#include "almanor/views/EventDialogs.h"

#include "almanor/views/frmEditTask.h"
#include "foundation/modLog.h"

namespace daybrook {

bool gBoolEditExisting = false;
bool gBoolEditCancelled = false;
bool gBoolEditChanged = false;
EventRecord glbRescheduleRecord;

namespace {

// The task dialog is part of this library; the event and reschedule dialogs
// belong to the program that installs them.
class BuiltInEventDialogs : public EventDialogs {
public:
    void frmEditEvent() override { missing("frmEditEvent"); }
    void frmRescheduleEvent() override { missing("frmRescheduleEvent"); }
    void frmEditTask() override
    {
        daybrook::frmEditTask dialog;
        dialog.exec();
    }

private:
    static void missing(const std::string& name)
    {
        WriteLog(name + " is not installed in this program - nothing was changed", 0);
        // Callers read these flags after the dialog closes, so a missing dialog must look like
        // Cancel, not a change.
        gBoolEditChanged = false;
        gBoolEditCancelled = true;
    }
};

}  // namespace

EventDialogsState& eventDialogsState()
{
    // Made on the first call, so the state exists before any dialog is installed.
    static EventDialogsState state;
    return state;
}

EventDialogs& builtInEventDialogs()
{
    static BuiltInEventDialogs builtIn;
    return builtIn;
}

EventDialogs& theEventDialogs()
{
    // Checked on every call, so setEventDialogs(nullptr) takes effect at once.
    if (const auto& installed = eventDialogsState().installed) return *installed;
    return builtInEventDialogs();
}

void setEventDialogs(std::shared_ptr<EventDialogs> dialogs)
{
    eventDialogsState().installed = std::move(dialogs);
}

}  // namespace daybrook
