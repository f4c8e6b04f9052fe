/*
 * Provides shared behaviour for the record dialogs and helpers for placing controls given in
 * twips. Enter in the watched details box acts as OK, Escape cancels, and the dialog centres
 * itself each time it is shown. A ticked reminder is proposed 15 minutes before the record's time
 * on the same day.
 */
#include "almanor/views/RecordDialog.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include "foundation/modConfig.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

RecordDialog::RecordDialog(QWidget* parent) : QDialog(parent) {}

void RecordDialog::txtDetails_KeyDown(int keyCode)
{
    // 13 is the Return code that eventFilter passes for both Return and Enter.
    if (keyCode == 13) cmdOK_Click();
}

void RecordDialog::proposeReminder(bool ticked, const QDateTimeEdit* date,
                                   const QDateTimeEdit* time, QDateTimeEdit* remindDate,
                                   QDateTimeEdit* remindTime)
{
    if (ticked) {
        // The proposed reminder must stay on the record's own day.
        const QTime at = time->time();
        remindDate->setDate(date->date());
        // The reminder is 15 minutes earlier, held at midnight: 09:30 gives 09:15 and 00:10 gives
        // 00:00.
        remindTime->setTime(at < QTime(0, 15) ? QTime(0, 0) : at.addSecs(-15 * 60));
    }
    // Unticking only hides the reminder fields; their values stay.
    remindDate->setVisible(ticked);
    remindTime->setVisible(ticked);
}

void RecordDialog::toggleDetails(QPushButton* button, int narrowWidth, int wideWidth, int height)
{
    // The state is read from the caption, so any text other than "Details >>" narrows the dialog.
    const bool widen = button->text() == QStringLiteral("Details >>");
    button->setText(widen ? QStringLiteral("Details <<") : QStringLiteral("Details >>"));
    setFixedSize(twipsToPixels(widen ? wideWidth : narrowWidth), twipsToPixels(height));
}

void RecordDialog::watchDetails(QTextEdit* details)
{
    details_ = details;
    details->installEventFilter(this);
}

bool RecordDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == details_ && details_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtDetails_KeyDown(13);
            // The key is consumed, so the text box never inserts a line break for it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RecordDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape goes to cmdCancel_Click instead of QDialog's own reject.
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RecordDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred after the base show, once the dialog is about to appear.
    centreOnScreen(this);
}

void placeTwips(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                         twipsToPixels(height));
}

QLabel* twipsLabel(QWidget* parent, const char* caption, int left, int top)
{
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setTextFormat(Qt::PlainText);
    l->move(twipsToPixels(left), twipsToPixels(top));
    // Sized for its text at the desktop's font, which may be wider than the
    // one the dialogs were drawn for.
    l->adjustSize();
    return l;
}

QLineEdit* twipsTextBox(QWidget* parent, int left, int top, int width, int height)
{
    auto* t = new QLineEdit(parent);
    placeTwips(t, left, top, width, height);
    return t;
}

const QLocale& pickerLocale()
{
    // A fixed English (US) locale, whatever the system's, built once on first use.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english;
}

QTime timeOfHHMM(const std::string& text)
{
    // The first two characters give the hours and the last two the minutes: "0930" gives 09:30.
    const int hours = static_cast<int>(Val(text.substr(0, 2)));
    const int minutes =
        static_cast<int>(Val(text.size() >= 2 ? text.substr(text.size() - 2) : text));
    return QTime(hours, minutes);
}

}  // namespace daybrook
