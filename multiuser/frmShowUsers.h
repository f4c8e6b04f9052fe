#pragma once

#include "multiuser/UserAppointmentsWindow.h"

namespace daybrook {

class MeetingPlanner;

// Gatherly's "Browse User Appointments": the attendees that the booking
// window ticked, side by side, for its booking date or a run of days.
// "Return to Gatherly" hands the chosen day and the current row's slot time
// back to the booking window. Closing it saves its place in [frmShowUsers].
// The booking window outlives it (it closes this window when it goes).
class frmShowUsers : public UserAppointmentsWindow {
    Q_OBJECT
public:
    explicit frmShowUsers(MeetingPlanner& planner, QWidget* parent = nullptr);
    ~frmShowUsers() override;

    // The start-up: settings, the booking date, the results file, the
    // window's place, the lists and the ticked attendees, the display
    // update; then the window shows and the refresh runs.
    void Form_Load();
    // "Return to Gatherly": the booking window takes the day of the current
    // row (on a grid of one day the chosen date) and the row's slot time
    // (00:00 for a row without one); then this window closes.
    void cmdClose_Click();

private:
    MeetingPlanner& planner_;
};

// The browse window while it is open, otherwise nullptr.
frmShowUsers* LoadedShowUsersWindow();

// "Check Attendees Availability" of the booking window, after it set
// glbAttendeeList: the first time the window is made and started (its
// refresh asks the server); while it is open it takes the booking date,
// comes forward and draws its grid at that date by the display update (which
// asks the server first where the local results do not hold that day and
// the users ticked in it). Its user list stays as it is.
frmShowUsers* OpenShowUsersWindow(MeetingPlanner& planner);

}  // namespace daybrook
