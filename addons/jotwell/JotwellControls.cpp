/*
 * Turns Return or Enter in a watched field into a click on one button, and supplies two helpers
 * that build pick-list combo boxes and shrink a window's font. watch installs the filter on each
 * field separately, so a field that is never watched keeps its normal Enter behaviour.
 */
#include "addons/jotwell/JotwellControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace daybrook::modDiaryJotwell {

EnterPressesButton::EnterPressesButton(QAbstractButton* button, QObject* parent)
    : QObject(parent), button_(button)
{
}

void EnterPressesButton::watch(QWidget* field)
{
    auto* combo = qobject_cast<QComboBox*>(field);
    if (combo && combo->lineEdit()) field = combo->lineEdit();
    field->installEventFilter(this);
}

bool EnterPressesButton::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled here; every other event goes on to the base filter.
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Any other key returns false and is not eaten, so the field handles it itself.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // With Ctrl held, only a plain-text box gets a newline from this filter; in any other field
    // Ctrl+Enter passes through untouched.
    if (key->modifiers() & Qt::ControlModifier) {
        if (auto* box = qobject_cast<QPlainTextEdit*>(watched)) {
            box->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        return false;
    }
    // The key is eaten even when the button is disabled, so plain Enter never reaches the field or
    // the dialog's own default-button handling.
    if (button_->isEnabled()) button_->click();
    return true;
}

QComboBox* pickBox(QWidget* parent, const QRect& place)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(place);
    return box;
}

void useSmallFont(QWidget* window)
{
    QFont small = window->font();
    // The size becomes 8 points whatever it was, while family and style stay as the window had
    // them.
    small.setPointSize(8);
    window->setFont(small);
}

}  // namespace daybrook::modDiaryJotwell
