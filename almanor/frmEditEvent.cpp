/*
 * Adds or edits one diary event, working on the entry of the global event list that gintcur
 * indexes. Form_Load copies that record into the controls; values() gathers the controls into
 * EventDialogValues. recordFromEventDialog checks the reminder month and the length, gives a new
 * event an ID from its month's file, and overwrites the record only when every check passes. OK
 * sets the edit flags and accepts the dialog; Cancel sets them the other way. The Details button
 * widens the window to show the right-hand fields. AlmanorEventDialogs hands out this dialog and
 * its companions through the EventDialogs interface.
 */
#include "almanor/frmEditEvent.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimeEdit>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "almanor/frmClientDiaryMain.h"
#include "almanor/frmRescheduleEvent.h"
#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/PickLists.h"
#include "almanor/views/ReminderLead.h"
#include "almanor/views/frmEditTask.h"
#include "foundation/TypedTimeEdit.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Clock.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// Widths and height are in twips. The right-hand fields start beyond NarrowWidth, so they appear
// only at WideWidth.
constexpr int NarrowWidth = 4230;
constexpr int WideWidth = 9000;
constexpr int DialogHeight = 3695;
// The largest length, in minutes, that a record may hold.
constexpr int MaxLengthMinutes = 999;

// A one-character string holding RecordSeparator; it is used to read IDs from a file and to format
// the log line on OK.
const std::string Separator(1, RecordSeparator);

// editable decides whether the user may type text that is not in the list; the box is placed in
// twips.
QComboBox* comboBox(QWidget* parent, bool editable, int left, int top, int width, int height)
{
    auto* c = new QComboBox(parent);
    c->setEditable(editable);
    placeTwips(c, left, top, width, height);
    return c;
}

std::string hhmm(const QTime& time)
{
    // Only the hour and minute are kept; seconds are dropped.
    return FormatTimeHHMM(std::int16_t(time.hour()), std::int16_t(time.minute()));
}

std::string text(const QLineEdit* box)
{
    return fromTyped(box->text());
}

std::string text(const QComboBox* box)
{
    return fromTyped(box->currentText());
}

bool digitsOnly(const std::string& text)
{
    // An empty string passes, because all_of is true for an empty range; callers that need a digit
    // check for emptiness themselves.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Digits, with at most one decimal point among them.
bool decimalNumber(const std::string& text)
{
    // Traced cases: "1.5", ".5" and "2." pass; "." and "" fail; in "1.2.3" the part after the
    // first point is "2.3", which holds a point, so it fails.
    const auto point = text.find('.');
    if (point == std::string::npos) return !text.empty() && digitsOnly(text);
    const std::string whole = text.substr(0, point);
    const std::string part = text.substr(point + 1);
    return digitsOnly(whole) && digitsOnly(part) && !(whole.empty() && part.empty());
}

// The length as stored: whole minutes as typed, or hours turned into whole
// minutes; blanks around the number do not count. Empty when the text is no
// such number (letters kept in the record would read as no time at all) or
// lies outside what a record can hold. An empty box leaves the length empty:
// an event with no length given, as the views know it.
std::optional<std::string> lengthInMinutes(const EventDialogValues& values)
{
    // Blanks around the number are trimmed before any test.
    const std::string typed = trim(values.length);
    if (values.lengthUnits == "hrs") {
        // With hours, "1.5" becomes 90 minutes and "16.65" becomes 999, which is kept; "17"
        // becomes 1020, which is refused.
        if (!typed.empty() && !decimalNumber(typed)) return std::nullopt;
        const std::int64_t minutes = roundHalfEven(Val(typed) * 60);
        if (minutes < 0 || minutes > MaxLengthMinutes) return std::nullopt;
        return std::to_string(minutes);
    }
    // Minutes must be bare digits no larger than 999; an empty box passes the digit test and is
    // returned as it is.
    if (!digitsOnly(typed) || Val(typed) > MaxLengthMinutes) return std::nullopt;
    return typed;
}

}  // namespace

bool remindInEventMonth(const QDate& remind, const QDate& event)
{
    // Only the year and month are compared, so a reminder on the 28th of the month before an event
    // on the 2nd fails.
    return FormatDate(remind, "yyyymm") == FormatDate(event, "yyyymm");
}

void refuseRemindOutsideMonth()
{
    thePrompt().messageBox("The remind date must be within the same month as the date of the event",
                           PromptButtons::OK, PromptIcon::None, "");
}

EventDialogCheck recordFromEventDialog(const EventDialogValues& values, bool editExisting,
                                       EventRecord& record, std::string& reason)
{
    // The reminder month is checked first, so a bad reminder is reported before a bad length.
    if (values.remind && !remindInEventMonth(values.remindDate, values.date))
        return EventDialogCheck::RemindMonth;

    const std::optional<std::string> length = lengthInMinutes(values);
    if (!length) {
        // The reason is left for the caller to log and show; the record itself is untouched.
        reason = "the length '" + values.length + "' " + values.lengthUnits +
                 " is not from 0 to 999 minutes";
        return EventDialogCheck::Refused;
    }

    // Work is done on a copy, and record is assigned only at the end, so any refusal leaves the
    // caller's record as it was.
    EventRecord result = record;
    if (editExisting) {
        // An existing event keeps the ID held in the hidden ID label.
        result.id = values.id;
    } else {
        const std::string file = GetDiaryFileNameForDate(values.date);
        // A month without a file yet starts its dates at the first number,
        // as its first append will; only a file that stands is read.
        std::error_code error;
        const bool standing = std::filesystem::symlink_status(file, error).type() !=
                              std::filesystem::file_type::not_found;
        // A month whose file stands gets an ID read from that file; otherwise createNextID starts
        // the month's numbering.
        result.id =
            standing ? GetUniqueID(file, values.date, Separator) : createNextID(values.date, "");
        // An event with no ID is refused instead of being stored.
        if (result.id.empty()) {
            reason = "no identifier could be given to the event in " + file;
            return EventDialogCheck::Refused;
        }
    }
    result.status = values.isPrivate ? "Private" : "";
    // Dates are stored as yyyymmdd and times as HHMM.
    result.DateEvent = FormatDate(values.date, "yyyymmdd");
    result.TimeEvent = hhmm(values.time);
    // The details lose their line breaks before they are stored.
    result.details = StripLineBreaks(values.details);
    result.url = values.url;
    result.ContactID = values.contact;
    result.length = *length;
    result.Action = values.action;
    result.Reference = values.reference;
    result.JobToDoID = values.jobToDo;
    result.ActionToPerform = values.actionToPerform;
    result.Priority = values.priority;
    // With the reminder unticked, both reminder fields are stored empty, whatever the pickers
    // hold.
    result.DateRemind = values.remind ? FormatDate(values.remindDate, "yyyymmdd") : "";
    result.TimeRemind = values.remind ? hhmm(values.remindTime) : "";
    record = result;
    return EventDialogCheck::Ok;
}

frmEditEvent::frmEditEvent(QWidget* parent) : RecordDialog(parent)
{
    // A fixed-size dialog with a title, system menu and close box, and no minimize or maximize
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    dtPickDate = new QDateEdit(clockNow().date(), this);
    dtPickDate->setLocale(pickerLocale());
    dtPickDate->setDisplayFormat(QStringLiteral("dddd, MMM-dd, yyyy"));
    // placeTwips positions each control in twips, the same units as the width constants.
    placeTwips(dtPickDate, 120, 90, 2850, 315);
    dtPickTime = new TypedTimeEdit(QTime(0, 0), this);
    dtPickTime->setDisplayFormat(QStringLiteral("HH:mm"));
    placeTwips(dtPickTime, 3030, 90, 1065, 315);
    chkPrivate = new QCheckBox(QStringLiteral("This event is Private"), this);
    placeTwips(chkPrivate, 120, 480, 3975, 270);
    txtDetails = new QTextEdit(this);
    txtDetails->setAcceptRichText(false);
    placeTwips(txtDetails, 120, 780, 3975, 1080);
    watchDetails(txtDetails);

    lbl[2] = twipsLabel(this, "Length", 120, 2010);
    txtLength = twipsTextBox(this, 810, 1950, 495, 315);
    // Three characters cover lengths up to 999.
    txtLength->setMaxLength(3);
    cmbLengthUnits = comboBox(this, false, 1350, 1950, 735, 315);
    cmbLengthUnits->addItem(QStringLiteral("min"));
    cmbLengthUnits->addItem(QStringLiteral("hrs"));
    chkRemind = new QCheckBox(QStringLiteral("Remind Me on"), this);
    placeTwips(chkRemind, 2160, 1980, 1935, 270);
    DTPicker1 = new QDateEdit(this);
    DTPicker1->setLocale(pickerLocale());
    DTPicker1->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    placeTwips(DTPicker1, 1260, 2370, 1695, 315);
    DTPicker2 = new TypedTimeEdit(this);
    DTPicker2->setDisplayFormat(QStringLiteral("HH:mm"));
    placeTwips(DTPicker2, 3030, 2370, 1065, 315);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    placeTwips(cmdCancel, 120, 2880, 1215, 420);
    cmdCancel->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    placeTwips(cmdOK, 1500, 2880, 1215, 420);
    cmdOK->setDefault(true);
    cmdDetails = new QPushButton(QStringLiteral("Details >>"), this);
    placeTwips(cmdDetails, 2880, 2880, 1215, 420);
    cmdDetails->setAutoDefault(false);

    // Built before the connections below, because cmdLaunch must exist to be connected.
    buildRightPart();

    connect(chkRemind, &QCheckBox::clicked, this, [this]() { chkRemind_Click(); });
    connect(cmdDetails, &QPushButton::clicked, this, [this]() { cmdDetails_Click(); });
    connect(cmdLaunch, &QPushButton::clicked, this, [this]() { cmdLaunch_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });

    // Runs last, once every control it fills exists.
    Form_Load();
}

void frmEditEvent::buildRightPart()
{
    // Every right-hand control starts at 4350 twips, past NarrowWidth's 4230, so they stay clipped
    // until Details widens the window.
    lbl[0] = twipsLabel(this, "Full Filename or website address for this event", 4350, 90);
    txtURL = new QPlainTextEdit(this);
    placeTwips(txtURL, 4350, 330, 3435, 555);
    cmdLaunch = new QPushButton(QStringLiteral("Run file"), this);
    cmdLaunch->setToolTip(QStringLiteral("Launch this file or URL"));
    cmdLaunch->setAutoDefault(false);
    placeTwips(cmdLaunch, 7860, 330, 975, 555);

    lbl[7] = twipsLabel(this, "Location / Action to Perform", 4350, 990);
    cmbActionToPerform = comboBox(this, true, 4350, 1230, 3285, 315);
    lbl[8] = twipsLabel(this, "Priority", 7755, 990);
    cmbPriority = comboBox(this, true, 7755, 1230, 1080, 315);
    for (const char* p : {"1", "2", "3", "4", "5"}) cmbPriority->addItem(QString::fromUtf8(p));

    lbl[5] = twipsLabel(this, "Job to Do ID", 4350, 1650);
    txtJobToDo = twipsTextBox(this, 4350, 1890, 2145, 315);
    lbl[3] = twipsLabel(this, "Reference", 6615, 1650);
    cmbReference = comboBox(this, true, 6615, 1890, 2220, 315);

    lbl[1] = twipsLabel(this, "ContactID", 4350, 2310);
    txtContact = twipsTextBox(this, 4350, 2550, 2145, 315);
    lbl[4] = twipsLabel(this, "Action (type of event)", 6615, 2310);
    cmbAction = comboBox(this, true, 6615, 2550, 2220, 315);

    // Held for OK, never shown.
    lbl[9] = twipsLabel(this, "Status", 4350, 2970);
    txtStatus = twipsTextBox(this, 4350, 3180, 1000, 315);
    lbl[6] = twipsLabel(this, "ID#", 6615, 2970);
    lblID = new QLabel(this);
    lblID->setTextFormat(Qt::PlainText);
    placeTwips(lblID, 6615, 3180, 2220, 315);
    // The casts give the list a single element type, QWidget*.
    for (QWidget* hidden : {static_cast<QWidget*>(lbl[9]), static_cast<QWidget*>(txtStatus),
                            static_cast<QWidget*>(lbl[6]), static_cast<QWidget*>(lblID)})
        hidden->hide();
}

void frmEditEvent::Form_Load()
{
    // Lengths default to minutes; the stored length is a count of minutes.
    cmbLengthUnits->setCurrentIndex(0);
    txtDetails->clear();
    // Each load opens narrow, with the right-hand fields hidden.
    setFixedSize(twipsToPixels(NarrowWidth), twipsToPixels(DialogHeight));
    setWindowTitle(gBoolEditExisting ? QStringLiteral("Editing event in Diary")
                                     : QStringLiteral("Adding event to Diary"));

    // When gintcur does not index an entry, the controls fill from an empty record.
    const bool shown = gintcur >= 0 && static_cast<std::size_t>(gintcur) < glbDiaryEvents.size();
    const EventRecord record = shown ? glbDiaryEvents[std::size_t(gintcur)] : EventRecord{};
    setCaption(lblID, record.id);
    // A field that forms no date or time leaves its picker as it was.
    const QDate date = ParseDateText(record.DateEvent);
    if (date.isValid()) dtPickDate->setDate(date);
    const QTime time = timeOfHHMM(record.TimeEvent);
    if (time.isValid()) dtPickTime->setTime(time);
    txtDetails->setPlainText(toDisplay(record.details));
    txtURL->setPlainText(toDisplay(record.url));
    txtContact->setText(toDisplay(record.ContactID));
    txtLength->setText(toDisplay(record.length));
    txtJobToDo->setText(toDisplay(record.JobToDoID));
    chkPrivate->setChecked(record.status == "Private");
    txtStatus->setText(toDisplay(record.status));
    cmbPriority->setEditText(toDisplay(record.Priority));

    // The action list is refilled on each load so its items are not added twice. The saved texts
    // are set after all the lists are loaded, so loading cannot replace them.
    cmbAction->clear();
    for (const char* a : {"View", "Edit", "Phone", "Email", "Website", "Visit", "Work", "Idea"})
        cmbAction->addItem(QString::fromUtf8(a));
    LoadReferenceLists(cmbReference);
    LoadLocationLists(cmbActionToPerform);
    cmbReference->setEditText(toDisplay(record.Reference));
    cmbActionToPerform->setEditText(toDisplay(record.ActionToPerform));
    cmbAction->setEditText(toDisplay(record.Action));

    // The reminder pickers fall back to the event's own date and time when there is no reminder or
    // its fields do not parse.
    const bool remind = eventHasReminder(record);
    chkRemind->setChecked(remind);
    const QDate remindDate = remind ? ParseDateText(record.DateRemind) : QDate();
    const QTime remindTime = remind ? timeOfHHMM(record.TimeRemind) : QTime();
    DTPicker1->setDate(remindDate.isValid() ? remindDate : dtPickDate->date());
    DTPicker2->setTime(remindTime.isValid() ? remindTime : dtPickTime->time());
    // The reminder pickers show only while the reminder is ticked.
    DTPicker1->setVisible(remind);
    DTPicker2->setVisible(remind);

    // The caret goes to the start of the details, and focus goes there for typing.
    QTextCursor caret = txtDetails->textCursor();
    caret.movePosition(QTextCursor::Start);
    txtDetails->setTextCursor(caret);
    txtDetails->setFocus();
}

void frmEditEvent::chkRemind_Click()
{
    // Connected to clicked, which fires after the box has toggled, so isChecked is the new state.
    proposeReminder(chkRemind->isChecked(), dtPickDate, dtPickTime, DTPicker1, DTPicker2);
}

void frmEditEvent::cmdDetails_Click()
{
    // Switches the window between the narrow and the wide width at the same height.
    toggleDetails(cmdDetails, NarrowWidth, WideWidth, DialogHeight);
}

void frmEditEvent::cmdLaunch_Click()
{
    const std::string target = fromTyped(txtURL->toPlainText());
    // An empty address launches nothing.
    if (target.empty()) return;
    StartProgram(target, 0);
}

EventDialogValues frmEditEvent::values() const
{
    EventDialogValues v;
    // The ID comes from the hidden label that Form_Load filled.
    v.id = captionOf(lblID);
    v.date = dtPickDate->date();
    v.time = dtPickTime->time();
    v.isPrivate = chkPrivate->isChecked();
    v.details = fromTyped(txtDetails->toPlainText());
    v.url = fromTyped(txtURL->toPlainText());
    v.contact = text(txtContact);
    v.length = text(txtLength);
    v.lengthUnits = text(cmbLengthUnits);
    v.action = text(cmbAction);
    v.reference = text(cmbReference);
    v.jobToDo = text(txtJobToDo);
    v.actionToPerform = text(cmbActionToPerform);
    v.priority = text(cmbPriority);
    v.remind = chkRemind->isChecked();
    v.remindDate = DTPicker1->date();
    v.remindTime = DTPicker2->time();
    return v;
}

void frmEditEvent::cmdOK_Click()
{
    // With no valid entry at gintcur, OK does nothing and the dialog stays open.
    if (gintcur < 0 || static_cast<std::size_t>(gintcur) >= glbDiaryEvents.size()) return;
    const EventDialogValues v = values();
    // The typed text turns CR and LF into blanks itself; the status box
    // carries what OK stores.
    txtStatus->setText(v.isPrivate ? QStringLiteral("Private") : QString());
    // A reference into the global list; recordFromEventDialog overwrites it only when it returns
    // Ok.
    EventRecord& record = glbDiaryEvents[std::size_t(gintcur)];
    std::string reason;
    switch (recordFromEventDialog(v, gBoolEditExisting, record, reason)) {
        case EventDialogCheck::RemindMonth:
            // A refusal returns without closing, so the user can correct the fields and press OK
            // again.
            refuseRemindOutsideMonth();
            return;
        case EventDialogCheck::Refused:
            WriteLog("Error clicking OK in EditEvent form - " + reason, 0);
            thePrompt().messageBox("Cant save this information - " + reason, PromptButtons::OK,
                                   PromptIcon::None, "");
            return;
        case EventDialogCheck::Ok:
            break;
    }
    // This is only a warning: the edit is still accepted.
    if (gBoolEditExisting && record.id.empty())
        thePrompt().messageBox("ID missing ?", PromptButtons::OK, PromptIcon::None, "");
    // The caller reads these two flags to learn whether the record changed.
    gBoolEditChanged = true;
    gBoolEditCancelled = false;
    WriteLog("Edit form: cmdOK_Click - final record = " + FormatRecordLine(record, Separator, ""),
             0);
    done(QDialog::Accepted);
}

void frmEditEvent::cmdCancel_Click()
{
    // The record is left unchanged; the flags tell the caller so.
    gBoolEditChanged = false;
    gBoolEditCancelled = true;
    WriteLog("User clicked cancel in frmEditEvent", 3);
    done(QDialog::Rejected);
}

namespace {

// Each method builds its dialog on the stack and runs it modally; the dialog is destroyed when the
// method returns, so results travel through the globals it sets.
class AlmanorEventDialogs : public EventDialogs {
public:
    void frmEditEvent() override
    {
        daybrook::frmEditEvent dialog;
        dialog.exec();
    }
    void frmRescheduleEvent() override
    {
        // The dialog shows the diary around the chosen date in the main
        // window; without one there is nothing to reschedule against.
        frmClientDiaryMain* main = theDiaryMainWindow();
        if (!main) {
            // Without a main window, the built-in reschedule dialog is used instead.
            builtInEventDialogs().frmRescheduleEvent();
            return;
        }
        daybrook::frmRescheduleEvent dialog(*main, main);
        dialog.exec();
    }
    void frmEditTask() override
    {
        daybrook::frmEditTask dialog;
        dialog.exec();
    }
};

}  // namespace

std::shared_ptr<EventDialogs> almanorEventDialogs()
{
    // Each call returns a new instance.
    return std::make_shared<AlmanorEventDialogs>();
}

}  // namespace daybrook
