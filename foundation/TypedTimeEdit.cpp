#include "foundation/TypedTimeEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace daybrook {

TypedTimeEdit::TypedTimeEdit(QWidget* parent) : TypedTimeEdit(QTime(0, 0), parent) {}

TypedTimeEdit::TypedTimeEdit(const QTime& time, QWidget* parent) : QTimeEdit(time, parent)
{
    // A click in the box ends the typing: it places the cursor on a part of
    // the time shown.
    lineEdit()->installEventFilter(this);
}

bool TypedTimeEdit::typingShown()
{
    // A time set from outside shows in the display format and ends the
    // typing.
    if (typing_ && lineEdit()->text() != typed_) typing_.reset();
    return typing_.has_value();
}

QValidator::State TypedTimeEdit::validate(QString& input, int& pos) const
{
    if (!typing_) return QTimeEdit::validate(input, pos);
    // Never a text the time box would read by its display format: where it
    // reads the text anyway, it keeps the time taken from the typing.
    const QValidator::State state = TypedTime::state(input);
    return state == QValidator::Acceptable ? QValidator::Intermediate : state;
}

void TypedTimeEdit::keyPressEvent(QKeyEvent* event)
{
    if (!typingShown() && !isReadOnly() && TypedTime::starts(event)) {
        typing_ = TypedTime::begin(lineEdit(), time());
        // The digit replaces the whole text.
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->selectAll();
    }
    if (!typing_) {
        QTimeEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            endTyping();
            QTimeEdit::keyPressEvent(event);
            return;
        default:
            break;
    }
    // The box edits as a text box while a time is typed: the time box, which
    // would read the text as parts of its display format, does not see it.
    const QString before = lineEdit()->text();
    {
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->event(event);
    }
    if (lineEdit()->text() != before) takeTyped();
}

void TypedTimeEdit::takeTyped()
{
    typed_ = lineEdit()->text();
    const int at = lineEdit()->cursorPosition();
    setTime(typing_->taken(typed_));
    // Setting the time showed it in the display format; the text typed
    // stays until the typing ends.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(typed_);
    lineEdit()->setCursorPosition(at);
}

void TypedTimeEdit::endTyping()
{
    if (!typingShown()) return;
    const QTime typed = typing_->taken(typed_);
    typing_.reset();
    setTime(typed);
    // The time shows in the display format even where it did not change.
    const QString shown = textFromDateTime(dateTime());
    if (lineEdit()->text() != shown) lineEdit()->setText(shown);
}

bool TypedTimeEdit::focusNextPrevChild(bool next)
{
    if (!typingShown()) return QTimeEdit::focusNextPrevChild(next);
    // Tab leaves the box after a time typed, as it leaves a text box, rather
    // than moving to the next part of the time.
    endTyping();
    return QWidget::focusNextPrevChild(next);
}

void TypedTimeEdit::stepBy(int steps)
{
    endTyping();
    QTimeEdit::stepBy(steps);
}

void TypedTimeEdit::focusOutEvent(QFocusEvent* event)
{
    endTyping();
    QTimeEdit::focusOutEvent(event);
}

bool TypedTimeEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && typing_ &&
        (event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::ContextMenu))
        endTyping();
    return QTimeEdit::eventFilter(watched, event);
}

}  // namespace daybrook
