#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>

namespace daybrook::test {

// A key pressed and let go in a control, as the user presses it.
inline void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Text typed into a control key by key.
inline void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) pressKey(target, c.toUpper().unicode(), Qt::NoModifier, c);
}

// A time typed into a time box as the user types it: over its whole text
// (Ctrl+A) or with the cursor on its minutes (End).
inline void typeTime(QWidget* box, const QString& time, bool overWhole)
{
    box->setFocus(Qt::MouseFocusReason);
    if (overWhole)
        pressKey(box, Qt::Key_A, Qt::ControlModifier);
    else
        pressKey(box, Qt::Key_End);
    typeText(box, time);
}

}  // namespace daybrook::test
