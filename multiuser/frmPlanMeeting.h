#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "multiuser/MeetingPlanner.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;
class QTreeWidget;

namespace daybrook {

class TimePicker;
class cDiaryRecord;

// Gatherly's "Book a Meeting", its start-up window: what the meeting is
// about, its date, start time, length, location and reminder, and the
// attendees ticked in the user list. "Book Meeting" leaves one request line
// per attendee in the user's network folder for the diary server; "Check
// Attendees Availability" opens the browse window on the attendees' diaries.
class frmPlanMeeting : public QDialog, public MeetingPlanner {
    Q_OBJECT
public:
    explicit frmPlanMeeting(QWidget* parent = nullptr);
    ~frmPlanMeeting() override;

    QTextEdit* txtDetails = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QDateTimeEdit* dtPickDate = nullptr;
    std::array<QLabel*, 2> Label1{};  // (1) "until": never shown
    std::array<TimePicker*, 2> dtPickTime{};
    std::array<QPushButton*, 2> cmdFavTime{};
    std::array<QLabel*, 4> lbl{};  // (2) and (3)
    QLineEdit* txtLength = nullptr;
    QComboBox* cmbLengthUnits = nullptr;
    QPushButton* cmdCheckAvailibility = nullptr;
    QComboBox* cmbLocation = nullptr;
    QCheckBox* chkRemind = nullptr;
    QDateTimeEdit* DTPicker1 = nullptr;
    QDateTimeEdit* DTPicker2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTreeWidget* lvUsers = nullptr;
    QLineEdit* txtUsers = nullptr;  // never visible: the attendee text
    QMenu* mnuPopUpTime = nullptr;
    std::array<QAction*, 10> mnuPopUpTimeSlot{};

    // The Load event: the settings file and the network folder, the local
    // mode notice, the data folder, the defaults (now, 1 hour, "Lunch
    // Room", reminder ticked), every user ticked, the locations; the window
    // shows and the attendee text is made.
    void Form_Load();
    // "Book Meeting". True when the booking was handed over (the window has
    // then closed).
    bool cmdOK_Click();
    // Cancel ends the program at once.
    void cmdCancel_Click();
    void cmdCheckAvailibility_Click();
    // The preset-time pop-up at the pointer; a chosen time becomes the
    // start time, and the reminder time follows the start time.
    void cmdFavTime_Click(int index);
    void mnuPopUpTimeSlot_Click(int index);
    // The attendee text from the ticks, each ticked name followed by ", ".
    void lvUsers_Click();

    // The booking record of the window's fields; its length only when the
    // length is one a record can hold.
    cDiaryRecord bookingRecord(bool& lengthValid) const;

    // The booking interface of the browse window.
    QDate bookingDate() const override;
    std::vector<MultiUser> tickedAttendees() const override;
    void setBookingDate(const QDate& date) override;
    void setFirstTime(const QTime& time) override;

    // Escape is Cancel.
    void reject() override;

protected:
    // Closed by its frame, it takes the browse window along.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectControls();

    // The chosen preset: -99 while the pop-up is open, 0 to 9 once one was
    // chosen.
    std::int16_t presetIndex_ = -99;
};

// The program's start: the booking window made and loaded.
frmPlanMeeting* StartGatherly();

}  // namespace daybrook
