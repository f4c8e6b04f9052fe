#pragma once

#include <QDate>
#include <QTime>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "almanor/views/RecordDialog.h"
#include "diary_store/modPIM_Interface.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimeEdit;
class QTreeWidget;

namespace daybrook {

// What the multiple-day event dialog's controls hold when OK is clicked.
struct MultipleDayValues {
    std::string details;
    std::vector<std::string> dates;  // "yyyymmdd", in list order
    QTime start;
    QTime end;
    bool remindDaily = false;
    QTime dailyRemind;
    bool remindOnce = false;
    QDate onceRemindDate;  // none: the first event's own date
    QTime onceRemind;
    std::string action;
    std::string reference;
    std::string contact;
    std::string url;
    std::string status;
    std::string actionToPerform;
};

// One new record per listed date, in list order, without identifiers. The
// daily reminder lies on each event's own day; the once-only reminder then
// replaces it on the first, at the date and time its pickers show. False,
// with the reason, when the end lies before the start or the span passes 999
// minutes: the record reader would turn such a length into 30.
bool multipleDayRecords(const MultipleDayValues& values, std::vector<EventRecord>& records,
                        std::string& reason);

// Whether the once-only reminder lies in the first event's month, the one
// file where it is looked for. True without a once-only reminder or without
// a listed date.
bool onceReminderInFirstMonth(const MultipleDayValues& values);

struct MultipleDayOutcome {
    std::int32_t added = 0;
    std::int32_t alreadyThere = 0;  // the same date, time and details stood in the file
    std::int32_t failed = 0;        // neither added nor there
};

// Appends the records in one batch (identifiers given on the way) and
// leaves one change mark on each month file that gained lines.
MultipleDayOutcome addMultipleDayEvents(std::vector<EventRecord>& records);

// Types one event once and adds it on every date of a list chosen with the
// date-list generator. OK writes straight to the month files; Cancel sets
// gBoolEditCancelled and discards the generator; the close box does
// neither.
class frmEventMultiple : public RecordDialog {
    Q_OBJECT
public:
    explicit frmEventMultiple(QWidget* parent = nullptr);

    QTextEdit* txtDetails;
    QPushButton* cmdPickDates;
    QTreeWidget* lvDateList;
    QTimeEdit* dtPickTime;
    QTimeEdit* dtPickEndTime;
    QCheckBox* chkRemindOnce;
    QDateEdit* dtPickFirstRemindDate;
    QTimeEdit* dtPickFirstRemindTime;
    QCheckBox* chkRemind;
    QTimeEdit* DTPicker2;
    QPushButton* cmdCancel;
    QPushButton* cmdOK;
    QPushButton* cmdDetails;
    QLineEdit* txtURL;
    QLineEdit* txtContact;
    QLineEdit* txtReference;
    QComboBox* cmbAction;
    QLineEdit* txtStatus;
    QLineEdit* txtActionToPerform;
    std::array<QLabel*, 13> lbl{};

    void Form_Load();
    void cmbAction_Click();
    void chkRemind_Click();
    void chkRemindOnce_Click();
    void cmdDetails_Click();
    void lvDateList_Click();
    void cmdPickDates_Click();
    // The list becomes a copy of the chosen dates, and the once-only
    // reminder's date the first of them.
    void takeDates(QTreeWidget* chosen);
    void cmdOK_Click() override;
    void cmdCancel_Click() override;

    // The controls' values as OK reads them.
    MultipleDayValues values() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    QCheckBox* wrappedCheckBox(const char* caption, int top);
    void placeDetails(bool wide);
    void buildLeftPart();
    void buildRightPart();
    // A quarter of an hour before the start, never before its midnight.
    QTime quarterBeforeStart() const;

    std::vector<std::pair<QLabel*, QCheckBox*>> captions_;
    bool adding_ = false;
};

// The menu's way in: shows the dialog modally with gBoolEditCancelled
// cleared first. True when the diary should be redrawn (not cancelled).
bool ShowEventMultiple(QWidget* parent = nullptr);

}  // namespace daybrook
