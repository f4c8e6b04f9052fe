#pragma once

#include <QDate>
#include <QTime>
#include <array>

#include <memory>
#include <string>
#include "almanor/views/RecordDialog.h"

#include "almanor/views/EventDialogs.h"
#include "diary_store/modPIM_Interface.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QTimeEdit;

namespace daybrook {

// What the event dialog's controls hold when OK is clicked.
struct EventDialogValues {
    std::string id;  // the caption of lblID
    QDate date;
    QTime time;
    bool isPrivate = false;
    std::string details;
    std::string url;
    std::string contact;
    std::string length;
    std::string lengthUnits = "min";  // "min" or "hrs"
    std::string action;
    std::string reference;
    std::string jobToDo;
    std::string actionToPerform;
    std::string priority;
    bool remind = false;
    QDate remindDate;
    QTime remindTime;
};

// Reminders are looked for only in the month file of the day they fall on:
// a reminder date outside its event's month would never be shown.
bool remindInEventMonth(const QDate& remind, const QDate& event);
// The box that refuses such a reminder date; the dialog that shows it stays
// open for the user to set another.
void refuseRemindOutsideMonth();

enum class EventDialogCheck {
    Ok,           // the record holds the controls' values
    RemindMonth,  // the reminder lies in another month than the event
    Refused,      // the reason says why; the record is as it was
};

// OK's mapping of the controls onto the record. A new event (editExisting
// False) is numbered in the month file of its chosen date. A length outside
// 0..999 minutes and a new event that gets no identifier are refused: the
// record reader would turn the one into 30 and the other could not be found
// again. Anything but Ok leaves the record untouched.
EventDialogCheck recordFromEventDialog(const EventDialogValues& values, bool editExisting,
                                       EventRecord& record, std::string& reason);

// The modal dialog for one event of the loaded month: it shows
// glbDiaryEvents(gintcur) and, on OK, writes every field back into it and
// sets gBoolEditChanged (Cancel: gBoolEditCancelled). It writes no file.
// It opens narrow with the main fields and widens on "Details >>".
class frmEditEvent : public RecordDialog {
    Q_OBJECT
public:
    explicit frmEditEvent(QWidget* parent = nullptr);

    QDateEdit* dtPickDate;
    QTimeEdit* dtPickTime;
    QCheckBox* chkPrivate;
    QTextEdit* txtDetails;
    QLineEdit* txtLength;
    QComboBox* cmbLengthUnits;
    QCheckBox* chkRemind;
    QDateEdit* DTPicker1;  // reminder date
    QTimeEdit* DTPicker2;  // reminder time
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdDetails;
    QPlainTextEdit* txtURL;
    QPushButton* cmdLaunch;
    QComboBox* cmbActionToPerform;
    QLineEdit* txtJobToDo;
    QComboBox* cmbReference;
    QLineEdit* txtContact;
    QComboBox* cmbAction;
    QComboBox* cmbPriority;
    QLineEdit* txtStatus;
    QLabel* lblID;
    std::array<QLabel*, 10> lbl{};

    void Form_Load();
    void chkRemind_Click();
    void cmdDetails_Click();
    void cmdLaunch_Click();
    void cmdOK_Click() override;
    void cmdCancel_Click() override;

    // The controls' values as OK reads them.
    EventDialogValues values() const;

private:
    void buildRightPart();
};

// Almanor's dialogs: this event dialog, the reschedule dialog over the main
// window, and the task dialog of the views.
std::shared_ptr<EventDialogs> almanorEventDialogs();

}  // namespace daybrook
