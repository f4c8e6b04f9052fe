/*
 * Edits glbTaskRecord in a dialog of two widths. The narrow part holds date, time, details,
 * status, priority, action and completion date; the wide part, shown by the Details button, holds
 * the address, IDs, reference and record ID. The constructor places the controls in twips,
 * fitNarrowPart widens the narrow part to its texts, and Form_Load fills every control from the
 * record, taking the new or existing path by gBoolEditExisting. OK checks the completion month,
 * takes or makes the ID, writes each control back into glbTaskRecord and sets gBoolEditChanged and
 * gBoolEditCancelled for the caller; Cancel only sets the flags.
 */
#include "almanor/views/frmEditTask.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimeEdit>
#include <algorithm>
#include <utility>

#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/EventDialogs.h"
#include "almanor/views/TimeSlotTable.h"
#include "almanor/views/modTasks.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/TypedTimeEdit.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "foundation/modString.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// All sizes are in twips: the narrow dialog's least width, the wide width, and the height both
// share.
constexpr int NarrowWidth = 4085;
constexpr int WideWidth = 9000;
constexpr int DialogHeight = 3695;
// Where the controls of the wide dialog begin.
constexpr int WideParts = 4410;

std::string text(const QLineEdit* box)
{
    // The line edit's text as typed, passed through fromTyped.
    return fromTyped(box->text());
}

}  // namespace

// narrowWidth_ holds the design width until fitNarrowPart measures the controls.
frmEditTask::frmEditTask(QWidget* parent) : RecordDialog(parent), narrowWidth_(NarrowWidth)
{
    setWindowTitle(QStringLiteral("Edit Task"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    dtPickDate = new QDateEdit(this);
    dtPickDate->setLocale(pickerLocale());
    dtPickDate->setDisplayFormat(QStringLiteral("dddd, MMM-dd, yyyy"));
    placeTwips(dtPickDate, 180, 90, 2265, 285);
    dtPickTime = new TypedTimeEdit(this);
    dtPickTime->setDisplayFormat(QStringLiteral("HH:mm"));
    placeTwips(dtPickTime, 2520, 90, 1365, 285);
    txtDetails = new QTextEdit(this);
    txtDetails->setAcceptRichText(false);
    placeTwips(txtDetails, 180, 450, 3705, 825);
    watchDetails(txtDetails);

    lbl[9] = twipsLabel(this, "Status", 180, 1260);
    txtStatus = twipsTextBox(this, 180, 1440, 825, 285);
    lbl[8] = twipsLabel(this, "Priority", 1440, 1260);
    cmbPriority = new QComboBox(this);
    cmbPriority->setEditable(true);
    // Priorities 1 to 5 are offered, but the box is editable, so other text can be typed and
    // saved.
    for (const char* p : {"1", "2", "3", "4", "5"}) cmbPriority->addItem(QString::fromUtf8(p));
    placeTwips(cmbPriority, 1440, 1440, 645, 315);
    lbl[4] = twipsLabel(this, "Action (type of event)", 2250, 1260);
    cmbAction = new QComboBox(this);
    cmbAction->setEditable(true);
    placeTwips(cmbAction, 2250, 1440, 1545, 315);

    chkRemind = new QCheckBox(QStringLiteral("Must be completed by"), this);
    placeTwips(chkRemind, 1440, 1980, 2355, 195);
    lbl[2] = twipsLabel(this, "Length", 180, 1980);
    lbl[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtLength = twipsTextBox(this, 360, 2250, 555, 285);
    DTPicker1 = new QDateEdit(this);
    DTPicker1->setLocale(pickerLocale());
    DTPicker1->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    placeTwips(DTPicker1, 1260, 2250, 1275, 285);
    DTPicker2 = new TypedTimeEdit(this);
    DTPicker2->setDisplayFormat(QStringLiteral("HH:mm"));
    placeTwips(DTPicker2, 2610, 2250, 1275, 285);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    placeTwips(cmdCancel, 270, 2700, 1005, 375);
    cmdCancel->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    placeTwips(cmdOK, 1530, 2700, 1095, 375);
    cmdOK->setDefault(true);
    cmdDetails = new QPushButton(QStringLiteral("Details >>"), this);
    placeTwips(cmdDetails, 2880, 2700, 1005, 375);
    cmdDetails->setAutoDefault(false);

    // The wide part of the dialog.
    lbl[0] = twipsLabel(this, "Full Filename or website address for this event", 4410, 90);
    txtURL = new QPlainTextEdit(this);
    placeTwips(txtURL, 4410, 270, 4155, 465);
    lbl[1] = twipsLabel(this, "ContactID", 4410, 810);
    txtContact = twipsTextBox(this, 4410, 990, 2085, 285);
    lbl[5] = twipsLabel(this, "Job to Do ID", 6660, 810);
    txtJobToDo = twipsTextBox(this, 6660, 990, 1905, 285);
    lbl[3] = twipsLabel(this, "Reference", 4410, 1440);
    txtReference = twipsTextBox(this, 4410, 1620, 2085, 285);
    lbl[7] = twipsLabel(this, "Action to Perform", 6660, 1440);
    txtActionToPerform = twipsTextBox(this, 6660, 1620, 1905, 285);
    lbl[6] = twipsLabel(this, "ID#", 6660, 2070);
    lblID = new QLabel(this);
    lblID->setTextFormat(Qt::PlainText);
    lblID->setFrameShape(QFrame::Box);
    lblID->setStyleSheet(QStringLiteral("color: #000080;"));
    placeTwips(lblID, 6660, 2250, 1905, 285);

    // Runs after every control exists, because it measures the narrow ones.
    fitNarrowPart();
    connect(chkRemind, &QCheckBox::clicked, this, [this]() { chkRemind_Click(); });
    connect(cmdDetails, &QPushButton::clicked, this, [this]() { cmdDetails_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });

    Form_Load();
}

void frmEditTask::fitNarrowPart()
{
    // A date needs more than the design's room at the desktop's font: the
    // date picker grows, and the time picker beside it gives up room, keeping
    // its right edge while it holds its time.
    for (auto [date, time] : {std::pair<QDateEdit*, QTimeEdit*>{dtPickDate, dtPickTime},
                              std::pair<QDateEdit*, QTimeEdit*>{DTPicker1, DTPicker2}}) {
        const QRect was = time->geometry();
        widenToText(date);
        // For example, with the time picker spanning pixels 168 to 257 and the date picker grown
        // to end at 170, the new left is 171 + 5 = 176 (75 twips at 15 twips a pixel), and the
        // width is 82 unless the picker's size hint needs more.
        const int left = std::max(was.left(), date->geometry().right() + 1 + twipsToPixels(75));
        time->setGeometry(left, was.top(),
                          std::max(was.right() + 1 - left, time->sizeHint().width()), was.height());
    }
    widenToText(cmdDetails);
    widenToText(chkRemind);
    // The narrow dialog takes in what grew, short of the wide part.
    int right = 0;
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             dtPickTime, lbl[4], cmbAction, chkRemind, DTPicker2, cmdDetails, txtDetails})
        right = std::max(right, w->geometry().right() + 1);
    // Controls reaching 4200 twips give 4380; 4300 would give 4480, clamped to 4395, so the narrow
    // dialog never reaches the wide part at 4410.
    narrowWidth_ = std::clamp(pixelsToTwips(right) + 180, NarrowWidth, WideParts - 15);
}

void frmEditTask::Form_Load()
{
    txtDetails->clear();
    // The dialog always opens narrow, at the fitted width.
    setFixedSize(twipsToPixels(narrowWidth_), twipsToPixels(DialogHeight));

    const EventRecord& task = glbTaskRecord;
    // An existing record's date or time that does not parse leaves that picker as it was; a new
    // task takes the current time to the minute.
    if (gBoolEditExisting) {
        setWindowTitle(QStringLiteral("Editing Task Details"));
        const QDate date = ParseDateText(task.DateEvent);
        if (date.isValid()) dtPickDate->setDate(date);
        const QTime time = timeOfHHMM(task.TimeEvent);
        if (time.isValid()) dtPickTime->setTime(time);
    } else {
        setWindowTitle(QStringLiteral("Adding Task"));
        const QDateTime now = clockNow();
        dtPickDate->setDate(now.date());
        dtPickTime->setTime(QTime(now.time().hour(), now.time().minute()));
    }

    setCaption(lblID, task.id);
    txtDetails->setPlainText(toDisplay(task.details));
    txtURL->setPlainText(toDisplay(task.url));
    txtContact->setText(toDisplay(task.ContactID));
    // An empty length becomes one slot in minutes: 4 slots an hour give "15", and a count below 1
    // counts as 1, giving "60".
    txtLength->setText(toDisplay(
        !task.length.empty() ? task.length
                             : std::to_string(60 / std::max<int>(glbTimeSlots.SlotsPerHour, 1))));
    txtReference->setText(toDisplay(task.Reference));
    txtJobToDo->setText(toDisplay(task.JobToDoID));
    txtActionToPerform->setText(toDisplay(task.ActionToPerform));
    txtStatus->setText(toDisplay(task.status));
    cmbPriority->setEditText(toDisplay(task.Priority));

    cmbAction->clear();
    LoadFileToListBox(cmbAction, joinPath(glbDiaryDatapath, "common_references.txt"), 0);
    // The eight built-in actions are used only when the file gives none; the record's action is
    // then set as edit text, so it need not be in the list.
    if (cmbAction->count() == 0)
        for (const char* a : {"View", "Edit", "Phone", "Email", "Website", "Visit", "Work", "Idea"})
            cmbAction->addItem(QString::fromUtf8(a));
    cmbAction->setEditText(toDisplay(task.Action));

    // The completion date counts as set when its first four characters read as a nonzero number;
    // an empty text leaves the box unticked.
    if (Val(task.DateRemind.substr(0, 4)) != 0) {
        chkRemind->setChecked(true);
        const QDate remind = ParseDateText(task.DateRemind);
        if (remind.isValid()) DTPicker1->setDate(remind);
        const QTime at = timeOfHHMM(task.TimeRemind);
        if (at.isValid()) DTPicker2->setTime(at);
        DTPicker1->show();
        DTPicker2->show();
    } else {
        // Unticked, the hidden pickers copy the event's date and time, so OK's month check passes.
        chkRemind->setChecked(false);
        DTPicker1->setDate(dtPickDate->date());
        DTPicker2->setTime(dtPickTime->time());
        DTPicker1->hide();
        DTPicker2->hide();
    }

    QTextCursor caret = txtDetails->textCursor();
    caret.movePosition(QTextCursor::Start);
    // The caret goes to the start so that a long text opens at its beginning.
    txtDetails->setTextCursor(caret);
}

void frmEditTask::chkRemind_Click()
{
    proposeReminder(chkRemind->isChecked(), dtPickDate, dtPickTime, DTPicker1, DTPicker2);
}

void frmEditTask::cmdDetails_Click()
{
    // The narrow width passed is the fitted one, so going back to narrow keeps the widened
    // controls in view.
    toggleDetails(cmdDetails, narrowWidth_, WideWidth, DialogHeight);
}

void frmEditTask::cmdOK_Click()
{
    const QDate date = dtPickDate->date();
    // Checked ticked or not: unticked, the completion date is the one the
    // dialog gave it at load or at the last tick.
    if (FormatDate(DTPicker1->date(), "yyyymm") != FormatDate(date, "yyyymm")) {
        thePrompt().messageBox(
            "The remind date must be within the same month as the date of the "
            "event",
            PromptButtons::OK, PromptIcon::None, "");
        return;
    }

    std::string id;
    if (gBoolEditExisting) {
        // An existing record keeps the ID shown in lblID; an empty one is reported, and the save
        // goes on with it.
        id = captionOf(lblID);
        if (id.empty())
            thePrompt().messageBox("ID missing ?", PromptButtons::OK, PromptIcon::None, "");
    } else {
        // A new ID comes from the diary file of the event date, with line breaks removed and a
        // single trailing record separator dropped.
        id = StripLineBreaks(
            GetUniqueID(GetDiaryFileNameForDate(date), date, std::string(1, RecordSeparator)));
        if (!id.empty() && id.back() == RecordSeparator) id.pop_back();
    }

    EventRecord& task = glbTaskRecord;
    task.id = id;
    task.DateEvent = FormatDate(date, "yyyymmdd");
    const QTime time = dtPickTime->time();
    task.TimeEvent = FormatTimeHHMM(std::int16_t(time.hour()), std::int16_t(time.minute()));
    // The details lose their line breaks; the address keeps its own.
    task.details = StripLineBreaks(fromTyped(txtDetails->toPlainText()));
    task.url = fromTyped(txtURL->toPlainText());
    task.ContactID = text(txtContact);
    task.length = text(txtLength);
    task.Reference = text(txtReference);
    task.JobToDoID = text(txtJobToDo);
    task.ActionToPerform = text(txtActionToPerform);
    task.status = text(txtStatus);
    task.Action = fromTyped(cmbAction->currentText());
    task.Priority = fromTyped(cmbPriority->currentText());
    // Ticked, the completion date and time are written; unticked, both are cleared.
    if (chkRemind->isChecked()) {
        task.DateRemind = FormatDate(DTPicker1->date(), "yyyymmdd");
        const QTime at = DTPicker2->time();
        task.TimeRemind = FormatTimeHHMM(std::int16_t(at.hour()), std::int16_t(at.minute()));
    } else {
        task.DateRemind.clear();
        task.TimeRemind.clear();
    }
    // The caller reads these flags, not only the dialog's result, to learn whether glbTaskRecord
    // was changed.
    gBoolEditChanged = true;
    gBoolEditCancelled = false;
    done(QDialog::Accepted);
}

void frmEditTask::cmdCancel_Click()
{
    // The record is left untouched; only the flags and the result say it was cancelled.
    gBoolEditChanged = false;
    gBoolEditCancelled = true;
    done(QDialog::Rejected);
}

}  // namespace daybrook
