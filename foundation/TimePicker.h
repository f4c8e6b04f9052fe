#pragma once

#include <QAbstractSpinBox>
#include <QTime>
#include <optional>

class QKeyEvent;
class QLineEdit;

namespace daybrook {

// A time being typed into a time box. The typing starts afresh with its
// first digit, wherever the cursor stood and whatever was selected, so a
// whole time typed is the time taken ("14:30", "1430", "2:30 pm"). One or two
// digits typed with the cursor on the minutes are the minutes, the hour
// staying, as the box took them before; any other text that is no time gives
// back the time the box held when the typing began.
class TypedTime {
public:
    // Whether the key starts a time: a digit, typed without Ctrl or Alt.
    static bool starts(const QKeyEvent* event);
    // The typing that begins in the box, which shows held, at its cursor.
    static TypedTime begin(const QLineEdit* box, const QTime& held);
    // An edit of the box's whole text, which shows held.
    explicit TypedTime(const QTime& held) : held_(held), onMinutes_(false) {}

    // The time the text typed so far stands for.
    QTime taken(const QString& text) const;

    // How far a text is a time: a time, one still being typed, or neither.
    static QValidator::State state(const QString& text);

private:
    TypedTime(const QTime& held, bool onMinutes) : held_(held), onMinutes_(onMinutes) {}

    QTime held_;
    bool onMinutes_;
};

// A time-of-day picker showing its time as "7:07 PM". It edits as a text
// box: what the user types is the time taken when the box is left or Enter
// is pressed ("10:00 AM", "10:00am", "1030AM", "7 pm", "10.30", "22:30",
// "1030"; without AM or PM the hours are those of a 24-hour clock), and a
// text that is no time gives the time back as it was. A digit typed where
// no time is being typed starts the text afresh (TypedTime). The arrow keys,
// Page Up and Page Down and the wheel step the part under the cursor: the
// hour, the minute or the half of the day, never past the day's ends.
class TimePicker : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TimePicker(QWidget* parent = nullptr);

    // The time shown, or the one being typed.
    QTime time() const;
    // Seconds are dropped; an invalid time is ignored.
    void setTime(const QTime& time);

    // The time a typed text stands for, an invalid time when it stands for
    // none.
    static QTime timeOfText(const QString& text);

    void stepBy(int steps) override;

signals:
    void timeChanged(QTime time);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void takeTyped();

    QTime time_;
    std::optional<TypedTime> typing_;
};

}  // namespace daybrook
