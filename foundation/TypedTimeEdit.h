#pragma once

#include <QTimeEdit>
#include <optional>

#include "foundation/TimePicker.h"

namespace daybrook {

// A time box that shows its time in its display format ("HH:mm") and steps
// the part under the cursor with the arrow keys, Page Up and Page Down and
// the wheel, as any time box does, but takes a time typed in it as a
// TimePicker does: a digit typed where no time is being typed starts the text
// afresh, wherever the cursor stood and whatever was selected, the box then
// edits as a text box, and its time follows the text typed at each key, so
// the time read at once (OK pressed without leaving the box) is the one
// typed. Leaving the box, Enter, Esc, a step or a click in it ends the
// typing and shows the time in the display format again.
class TypedTimeEdit : public QTimeEdit {
    Q_OBJECT
public:
    explicit TypedTimeEdit(QWidget* parent = nullptr);
    explicit TypedTimeEdit(const QTime& time, QWidget* parent = nullptr);

    void stepBy(int steps) override;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool typingShown();
    void takeTyped();
    void endTyping();

    std::optional<TypedTime> typing_;
    // The text typed, as the box shows it while the typing goes on.
    QString typed_;
};

}  // namespace daybrook
