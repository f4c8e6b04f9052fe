#pragma once

#include <QDate>
#include <cstdint>
#include <memory>
#include <string>

#include "diary_store/modPIM_Interface.h"

namespace daybrook {

// What the event operations and the task list share with the modal dialogs
// that edit a record. The caller sets the record and the flags, shows the
// dialog, and reads the flags afterwards; the dialogs never save.

// True while a dialog edits an existing record, False while it completes a
// new one.
extern bool gBoolEditExisting;
// True after Cancel, False after OK; a dialog closed by its window frame
// leaves it alone.
extern bool gBoolEditCancelled;
// True after OK, False after Cancel and again once the record is saved.
extern bool gBoolEditChanged;
// The event being rescheduled; the reschedule dialog changes its date, time
// and details.
extern EventRecord glbRescheduleRecord;

// Shows the dialogs modally. The event dialog edits glbDiaryEvents(gintcur)
// in place, the reschedule dialog glbRescheduleRecord, the task dialog
// glbTaskRecord.
class EventDialogs {
public:
    virtual ~EventDialogs() = default;
    virtual void frmEditEvent() = 0;
    virtual void frmRescheduleEvent() = 0;
    virtual void frmEditTask() = 0;
};

// The program's dialogs; setEventDialogs(nullptr) goes back to the built-in
// ones. Until a program installs its event and reschedule dialogs, showing
// one logs that it is missing and counts as cancelled.
EventDialogs& theEventDialogs();
void setEventDialogs(std::shared_ptr<EventDialogs> dialogs);
// The built-in dialogs, for a program that installs only some of its own.
EventDialogs& builtInEventDialogs();

// What this module keeps between calls (the installed dialogs), in one
// object so that a test can put it back as a program starts with it.
struct EventDialogsState {
    std::shared_ptr<EventDialogs> installed;  // none: the built-in dialogs
    void reset() { *this = EventDialogsState{}; }
};
EventDialogsState& eventDialogsState();

}  // namespace daybrook
