#include "foundation/TimePicker.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

namespace daybrook {

namespace {

constexpr int MinutesPerDay = 24 * 60;

QString shownText(const QTime& time)
{
    return time.toString(QStringLiteral("h:mm AP"));
}

// What may stand in the box while a time is being typed: up to four digits,
// a separator and two more, then AM or PM or their first letter.
const QRegularExpression& typingPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*\d{0,4}(?:[:.]\d{0,2})?\s*(?:[AaPp][Mm]?)?\s*$)"));
    return pattern;
}

const QRegularExpression& timePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(?:(\d{1,2})[:.](\d{2})|(\d{1,4}))\s*(?:([AaPp])[Mm]?)?\s*$)"));
    return pattern;
}

// Where the minutes stand in a shown time: after its separator and before
// AM or PM.
bool onMinutes(const QString& text, int at)
{
    const int colon = text.indexOf(QRegularExpression(QStringLiteral("[:.]")));
    const int letter = text.indexOf(QRegularExpression(QStringLiteral("[AaPp]")));
    return colon >= 0 && at > colon && (letter < 0 || at <= letter);
}

}  // namespace

bool TypedTime::starts(const QKeyEvent* event)
{
    const QString text = event->text();
    return text.size() == 1 && text[0].isDigit() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

TypedTime TypedTime::begin(const QLineEdit* box, const QTime& held)
{
    const int at = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    return {held, onMinutes(box->text(), at)};
}

QTime TypedTime::taken(const QString& text) const
{
    static const QRegularExpression minutes(QStringLiteral(R"(^\s*(\d{1,2})\s*$)"));
    const QRegularExpressionMatch m = minutes.match(text);
    if (onMinutes_ && m.hasMatch()) {
        const int minute = m.captured(1).toInt();
        return minute < 60 ? QTime(held_.hour(), minute) : held_;
    }
    const QTime typed = TimePicker::timeOfText(text);
    return typed.isValid() ? typed : held_;
}

QValidator::State TypedTime::state(const QString& text)
{
    if (TimePicker::timeOfText(text).isValid()) return QValidator::Acceptable;
    return typingPattern().match(text).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

TimePicker::TimePicker(QWidget* parent) : QAbstractSpinBox(parent), time_(0, 0)
{
    lineEdit()->setText(shownText(time_));
    // Left by Tab or a click elsewhere, or Enter pressed.
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { takeTyped(); });
}

QTime TimePicker::time() const
{
    return typing_ ? typing_->taken(lineEdit()->text()) : time_;
}

void TimePicker::setTime(const QTime& time)
{
    if (!time.isValid()) return;
    typing_.reset();
    const QTime minute(time.hour(), time.minute());
    const bool changed = minute != time_;
    time_ = minute;
    lineEdit()->setText(shownText(time_));
    if (changed) emit timeChanged(time_);
}

QTime TimePicker::timeOfText(const QString& text)
{
    const QRegularExpressionMatch m = timePattern().match(text);
    if (!m.hasMatch()) return {};
    int hour = 0;
    int minute = 0;
    if (m.capturedLength(3) > 0) {
        // Digits alone: hours, or hours and the last two as minutes.
        const QString digits = m.captured(3);
        if (digits.size() <= 2) {
            hour = digits.toInt();
        } else {
            hour = digits.left(digits.size() - 2).toInt();
            minute = digits.right(2).toInt();
        }
    } else {
        hour = m.captured(1).toInt();
        minute = m.captured(2).toInt();
    }
    if (minute > 59) return {};
    const QString half = m.captured(4).toUpper();
    if (half.isEmpty()) {
        if (hour > 23) return {};
    } else {
        // 12 AM is the first hour of the day, 12 PM noon.
        if (hour < 1 || hour > 12) return {};
        hour %= 12;
        if (half == QLatin1String("P")) hour += 12;
    }
    return QTime(hour, minute);
}

QValidator::State TimePicker::validate(QString& input, int& /*pos*/) const
{
    return TypedTime::state(input);
}

void TimePicker::keyPressEvent(QKeyEvent* event)
{
    if (!typing_ && TypedTime::starts(event)) {
        typing_ = TypedTime::begin(lineEdit(), time_);
        lineEdit()->selectAll();
    }
    const QString before = lineEdit()->text();
    QAbstractSpinBox::keyPressEvent(event);
    // Any other edit of the text shown is an edit of the whole time.
    if (!typing_ && lineEdit()->text() != before) typing_ = TypedTime(time_);
}

void TimePicker::takeTyped()
{
    // A text that is no time shows the time as it was.
    setTime(typing_ ? time() : TypedTime(time_).taken(lineEdit()->text()));
}

void TimePicker::stepBy(int steps)
{
    const QString text = lineEdit()->text();
    const int at = lineEdit()->cursorPosition();
    const QTime from = time();

    // The part under the cursor, as the text shows it.
    const int colon = text.indexOf(QRegularExpression(QStringLiteral("[:.]")));
    const int letter = text.indexOf(QRegularExpression(QStringLiteral("[AaPp]")));
    int unit = 60;
    if (letter >= 0 && at >= letter)
        unit = 12 * 60;
    else if (colon >= 0 && at > colon)
        unit = 1;

    int minutes = from.hour() * 60 + from.minute() + steps * unit;
    // AM and PM step only into the other half of the same day.
    if (unit == 12 * 60 && (minutes < 0 || minutes >= MinutesPerDay)) minutes -= steps * unit;
    minutes = std::clamp(minutes, 0, MinutesPerDay - 1);
    setTime(QTime(minutes / 60, minutes % 60));
    lineEdit()->setCursorPosition(std::min(at, int(lineEdit()->text().size())));
}

QAbstractSpinBox::StepEnabled TimePicker::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

}  // namespace daybrook
