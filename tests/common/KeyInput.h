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

}  // namespace daybrook::test
