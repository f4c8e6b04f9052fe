#pragma once

#include <QDate>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// Dialogs that end as a script says, for tests: each showing takes the next
// step queued for that dialog. With none left the dialog is closed by its
// window frame (the flags stay as they are) and the record of the showing
// says so.
class ScriptedEventDialogs : public EventDialogs {
public:
    using Step = std::function<void()>;

    struct Showing {
        std::string dialog;  // "frmEditEvent", "frmRescheduleEvent", "frmEditTask"
        bool editExisting = false;
        std::int32_t current = -1;  // gintcur when shown
        EventRecord record;         // the record the dialog was given
        bool scripted = true;
    };

    void addEditEvent(Step step) { editEvent_.push_back(std::move(step)); }
    void addReschedule(Step step) { reschedule_.push_back(std::move(step)); }
    void addEditTask(Step step) { editTask_.push_back(std::move(step)); }
    const std::vector<Showing>& showings() const { return showings_; }

    void frmEditEvent() override;
    void frmRescheduleEvent() override;
    void frmEditTask() override;

    // The event dialog's OK: the change is made to the record at gintcur;
    // a new record then gets an identifier for its (possibly new) date.
    static Step editEventOK(std::function<void(EventRecord&)> change = {});
    static Step editEventCancel();
    // The reschedule dialog's OK for a chosen date, time ("hhmm") and text.
    // Showing a date of another month, or of a month file changed on disk,
    // loads that month and leaves no current event, as the dialog does.
    static Step rescheduleOK(const QDate& date, const std::string& time,
                             const std::string& details);
    static Step rescheduleCancel();
    // The task dialog's OK after the change is made to glbTaskRecord.
    static Step editTaskOK(std::function<void(EventRecord&)> change = {});
    static Step editTaskCancel();

private:
    void show(const char* dialog, std::deque<Step>& steps, const EventRecord& record);

    std::deque<Step> editEvent_;
    std::deque<Step> reschedule_;
    std::deque<Step> editTask_;
    std::vector<Showing> showings_;
};

}  // namespace daybrook
