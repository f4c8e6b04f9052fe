/*
 * A reminder that has come due opens a pop-up note, kept above other windows and centred. OK or a
 * double click in the note closes it. "Remind me again later" copies the text into a quick add
 * dialog set for tomorrow with Remind checked, runs it through the hook or exec, and then closes
 * the note.
 */
#include "tidewire/frmStickyNote.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QTextEdit>

#include "foundation/modConfig.h"
#include "platform/Clock.h"
#include "platform/ProgramInfo.h"
#include "tidewire/frmQuickAdd.h"

namespace daybrook {

namespace {

constexpr int NoteTop = 360;

frmStickyNote::ShowQuickAdd& showHook()
{
    // Null means cmdRemindLater_Click runs the dialog's own exec.
    static frmStickyNote::ShowQuickAdd hook = nullptr;
    return hook;
}

}  // namespace

void frmStickyNote::setShowQuickAdd(ShowQuickAdd show)
{
    showHook() = show;
}

frmStickyNote::frmStickyNote(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmStickyNote");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Sticky Note");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    resize(twipsToPixels(4560), twipsToPixels(1935));
    Command1 = new QPushButton("OK", this);
    Command1->setGeometry(0, 0, twipsToPixels(1725), twipsToPixels(375));
    cmdRemindLater = new QPushButton("Remind me again later", this);
    cmdRemindLater->setGeometry(twipsToPixels(1710), 0, twipsToPixels(2805), twipsToPixels(375));
    txtNote = new QTextEdit(this);
    txtNote->viewport()->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &frmStickyNote::Command1_Click);
    connect(cmdRemindLater, &QPushButton::clicked, this, &frmStickyNote::cmdRemindLater_Click);
    Form_Load();
}

void frmStickyNote::Form_Load()
{
    SetAlwaysOnTop(this, true);
    centreOnScreen(this);
}

void frmStickyNote::resizeEvent(QResizeEvent* event)
{
    // The note keeps its top below the buttons and takes the whole inner
    // area's width and height, so its lower edge runs past the window's.
    txtNote->setGeometry(0, twipsToPixels(NoteTop), width(), height());
    QWidget::resizeEvent(event);
}

void frmStickyNote::Command1_Click()
{
    close();
}

void frmStickyNote::cmdRemindLater_Click()
{
    frmQuickAdd dialog;
    dialog.txtDetails->setPlainText(txtNote->toPlainText());
    dialog.chkRemind->setChecked(true);
    // setChecked emits no clicked signal, so the caption update is called directly. The date and
    // the title set after it take the place of what it wrote.
    dialog.chkRemind_Click();
    dialog.dtPickDate->setSelectedDate(clockNow().date().addDays(1));
    dialog.setWindowTitle("Remind me again...");
    if (showHook())
        showHook()(dialog);
    else
        dialog.exec();
    // The note closes whether the reminder was added or the dialog was cancelled.
    close();
}

bool frmStickyNote::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtNote->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        close();
        // The double click is consumed, so the text box does not select a word in a widget that is
        // being closed.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace daybrook
