/*
 * Builds the quick add dialog at fixed twip positions, widens the calendar to what it needs and
 * shifts everything beside it, then Form_Load fills in the present date and time. OK gathers the
 * seven values and passes them to the hook set by setAddNote, or to AddQuickNote when none is set.
 * A note that is added accepts the dialog. One that is refused brings the same dialog back with
 * its values, because exec keeps re-entering QDialog::exec while cmdOK_Click has asked for that.
 * Enter in the details box runs OK.
 */
#include "tidewire/frmQuickAdd.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimeEdit>
#include <algorithm>

#include "almanor/views/PickLists.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/TypedTimeEdit.h"
#include "foundation/modConfig.h"
#include "foundation/modControlHandling.h"
#include "platform/Clock.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"
#include "tidewire/frmNetToolbarMain.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

namespace {

// Empty until setAddNote gives it a function, and an empty hook makes cmdOK_Click fall back to
// AddQuickNote.
frmQuickAdd::AddNote& addNoteHook()
{
    static frmQuickAdd::AddNote hook;
    return hook;
}

// Takes each coordinate in twips and converts it on its own. It returns the widget so that
// creating and placing it fit on one line.
template <class W>
W* place(W* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                   twipsToPixels(height));
    return w;
}

// Only an item that is both current and selected counts. No current row, or a current row the user
// deselected, gives an empty string.
std::string listChoice(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text().toStdString() : std::string();
}

}  // namespace

void frmQuickAdd::setAddNote(AddNote addNote)
{
    // Affects every dialog made after this call. Passing an empty function brings back
    // AddQuickNote.
    addNoteHook() = std::move(addNote);
}

frmQuickAdd::frmQuickAdd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmQuickAdd");
    // Callers build this dialog on the stack, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(true);
    setFixedSize(twipsToPixels(5655), twipsToPixels(3510));
    // The places are laid out for a small dialog font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    lbl2 = place(new QLabel("Type in your note here, and  press enter", this), 180, 0, 3075, 195);
    txtDetails = place(new QTextEdit(this), 90, 240, 5475, 915);
    txtDetails->setAcceptRichText(false);
    // Lets eventFilter turn Enter in the details into OK.
    txtDetails->installEventFilter(this);
    dtPickDate = place(new QCalendarWidget(this), 120, 1320, 2385, 2070);
    dtPickDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    dtPickDate->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    dtTime = place(new TypedTimeEdit(this), 2520, 1320, 1335, 375);
    dtTime->setDisplayFormat("HH:mm");
    chkRemind = place(new QCheckBox("Remind Me", this), 2640, 1800, 1185, 285);
    chkPrivate = place(new QCheckBox("Private", this), 2640, 2160, 975, 255);
    cmdOK = place(new QPushButton("OK", this), 2640, 2520, 1005, 375);
    cmdOK->setDefault(true);
    cmdCancel = place(new QPushButton("Cancel", this), 2640, 3000, 1005, 375);
    Label1_1 = place(new QLabel("Reference", this), 3960, 1320, 1575, 240);
    lstType = place(new QListWidget(this), 3960, 1560, 1575, 840);
    lstType->addItems({"Note", "Task", "Reminder", "Phone Call"});
    Label1_0 = place(new QLabel("Location", this), 3960, 2520, 1575, 240);
    lstLocation = place(new QListWidget(this), 3960, 2760, 1575, 645);
    lstLocation->addItems({"Work", "Home", "Meeting Room"});

    // Captions keep their place but take the width their text needs.
    for (QWidget* w : std::initializer_list<QWidget*>{lbl2, chkRemind, chkPrivate}) widenToText(w);
    // The month's six weeks and seven days show whole: the calendar takes
    // the size it needs, what stands beside it moves right by what it grew,
    // and the dialog grows with it.
    const QSize needs = dtPickDate->sizeHint();
    // For example, a calendar placed 160 pixels wide whose size hint is 200 grows by 40.
    // Everything beside it moves 40 to the right, and the details box and the dialog widen by 40.
    // A hint narrower than the placed width gives 0.
    const int grown = std::max(0, needs.width() - dtPickDate->width());
    dtPickDate->resize(dtPickDate->width() + grown, std::max(dtPickDate->height(), needs.height()));
    for (QWidget* beside :
         std::initializer_list<QWidget*>{dtTime, chkRemind, chkPrivate, cmdOK, cmdCancel, Label1_1,
                                         lstType, Label1_0, lstLocation})
        beside->move(beside->x() + grown, beside->y());
    txtDetails->resize(txtDetails->width() + grown, txtDetails->height());
    // The height only grows: at least the calendar's new bottom plus a 120-twip margin.
    setFixedSize(width() + grown,
                 std::max(height(), dtPickDate->geometry().bottom() + 1 + twipsToPixels(120)));

    connect(cmdOK, &QPushButton::clicked, this, &frmQuickAdd::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQuickAdd::cmdCancel_Click);
    connect(chkRemind, &QCheckBox::clicked, this, &frmQuickAdd::chkRemind_Click);
    connect(dtPickDate, &QCalendarWidget::clicked, this, &frmQuickAdd::dtPickDate_DateClick);
    // Runs last, once every widget exists and is connected.
    Form_Load();
}

void frmQuickAdd::setCaptionFor(bool reminder, const QDate& date)
{
    const std::string lead = reminder ? "Addding Reminder for " : "Addding Note for ";
    setWindowTitle(QString::fromStdString(lead + FormatDate(date, "d-mmm-yy")));
}

void frmQuickAdd::Form_Load()
{
    // Read once, so that the caption, the time and the calendar all show the same moment.
    const QDateTime now = clockNow();
    txtDetails->clear();
    setCaptionFor(false, now.date());
    // Row 0, the first designed reference, is the default.
    lstType->setCurrentRow(0);
    dtTime->setTime(now.time());
    dtPickDate->setSelectedDate(now.date());
    chkRemind->setChecked(false);
    txtDetails->moveCursor(QTextCursor::Start);
    // A list file that exists replaces the designed entries, and with them
    // the selection.
    LoadLocationLists(lstLocation);
    LoadReferenceLists(lstType);
    // Pops one level of the application's override cursor.
    QApplication::restoreOverrideCursor();
    // Without a toolbar window the dialog keeps its own position.
    if (frmNetToolbarMain* toolbar = toolbarWindow()) PlaceFormBesideToolbar(toolbar, this);
}

void frmQuickAdd::chkRemind_Click()
{
    // Calling setChecked from code emits no clicked signal, so a caller that sets the box itself
    // runs this by hand.
    setCaptionFor(chkRemind->isChecked(), dtPickDate->selectedDate());
}

void frmQuickAdd::dtPickDate_DateClick(const QDate& date)
{
    // A clicked date carries no time of day, so only tomorrow or later lies
    // after the present moment.
    const bool later = QDateTime(date, QTime(0, 0)) > clockNow();
    // At 10:00 today, clicking today gives midnight today, which is earlier, so Remind is cleared.
    // Clicking tomorrow sets it.
    chkRemind->setChecked(later);
    setCaptionFor(later, date);
}

void frmQuickAdd::cmdOK_Click()
{
    // Hiding also ends a running QDialog::exec. processEvents lets the hide take effect before the
    // note is added.
    hide();
    QApplication::processEvents();
    const QDate date = dtPickDate->selectedDate();
    const std::string details = txtDetails->toPlainText().toStdString();
    const bool remind = chkRemind->isChecked();
    const QTime t = dtTime->time();
    // Only hour and minute are kept, and seconds are dropped.
    const std::string time =
        FormatTimeHHMM(static_cast<std::int16_t>(t.hour()), static_cast<std::int16_t>(t.minute()));
    const std::string reference = listChoice(lstType);
    const std::string location = listChoice(lstLocation);
    // Passed as 1 or 0, not as a bool.
    const std::int16_t isPrivate = chkPrivate->isChecked() ? 1 : 0;
    const bool added =
        addNoteHook() ? addNoteHook()(date, details, remind, time, reference, location, isPrivate)
                      : AddQuickNote(date, details, remind, time, reference, location, isPrivate);
    if (added) {
        // Ends the modal run with Accepted, and showAgain_ stays false, so exec returns.
        accept();
        return;
    }
    // The note the diary did not take stays in the dialog with all its
    // values, for the user to try again or cancel. Hiding ended a modal run:
    // exec shows the dialog again.
    if (execRunning_)
        showAgain_ = true;
    else
        show();
}

int frmQuickAdd::exec()
{
    // showAgain_ is reset before every run. Cancel, closing and accept all leave it false, and
    // only a refused OK sets it. The result returned is the one from the last run.
    execRunning_ = true;
    int result = QDialog::Rejected;
    do {
        showAgain_ = false;
        result = QDialog::exec();
    } while (showAgain_);
    execRunning_ = false;
    return result;
}

void frmQuickAdd::cmdCancel_Click()
{
    reject();
}

bool frmQuickAdd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtDetails && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Modifiers are not checked, so Shift+Enter also runs OK. The key is consumed, so the
        // details never receive a line break from the keyboard.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace daybrook
