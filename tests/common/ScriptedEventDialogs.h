#pragma once

#include <QDate>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "almanor/views/EventDialogs.h"

namespace daybrook::test {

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

}  // namespace daybrook::test
