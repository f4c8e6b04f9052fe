#pragma once

#include <QAbstractSpinBox>
#include <QTime>

namespace daybrook {

// A time-of-day picker showing its time as "7:07 PM". It edits as a text
// box: what the user types is the time taken when the box is left or Enter
// is pressed ("10:00 AM", "10:00am", "1030AM", "7 pm", "10.30", "22:30",
// "1030"; without AM or PM the hours are those of a 24-hour clock), and a
// text that is no time gives the time back as it was. The arrow keys, Page
// Up and Page Down and the wheel step the part under the cursor: the hour,
// the minute or the half of the day, never past the day's ends.
class TimePicker : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TimePicker(QWidget* parent = nullptr);

    QTime time() const { return time_; }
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

private:
    void takeTyped();

    QTime time_;
};

}  // namespace daybrook
