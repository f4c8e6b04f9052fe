/*
 * Carries an event's reminder along when the event is moved. keepReminderLead reads the dates as
 * yyyymmdd days and the times as hhmm minutes, then shifts the reminder's absolute minute by the
 * span of the event's move. If the result would land in another month, it pulls the reminder back
 * to the event's day. Each case it cannot read is logged and leaves the affected field as it was.
 */
#include "almanor/views/ReminderLead.h"

#include <QDate>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "diary_store/StoreText.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

constexpr std::int64_t MinutesPerDay = 24 * 60;

bool allDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A "yyyymmdd" text as a day, read as the store files a record: nothing
// rolls over, so a damaged text is never read as some other day.
QDate dayOf(const std::string& text)
{
    QDate day;
    return parseRecordDate(text, day) ? day : QDate();
}

// An "hhmm" text as minutes after midnight: four digits that name a time of
// day.
std::optional<std::int64_t> minutesOf(const std::string& text)
{
    // Anything but exactly four digits, such as the empty time of an untimed task, gives no
    // minutes.
    if (text.size() != 4 || !allDigits(text)) return std::nullopt;
    const int hours = std::stoi(text.substr(0, 2));
    const int minutes = std::stoi(text.substr(2, 2));
    // Four digits can still name no time, as 2460 does.
    if (hours > 23 || minutes > 59) return std::nullopt;
    return hours * 60 + minutes;
}

void logReminder(const EventRecord& before, const EventRecord& moved, const std::string& what)
{
    WriteLog("Moving the event '" + before.details + "' to " + moved.DateEvent + " " +
                 moved.TimeEvent + " - its reminder '" + before.DateRemind + " " +
                 before.TimeRemind + "' " + what,
             0);
}

}  // namespace

bool eventHasReminder(const EventRecord& record)
{
    return Val(record.DateRemind.substr(0, 4)) != 0;
}

void keepReminderLead(const EventRecord& before, EventRecord& moved)
{
    if (!eventHasReminder(before)) return;
    // These are copied first so that each early return below leaves the old reminder in moved.
    moved.DateRemind = before.DateRemind;
    moved.TimeRemind = before.TimeRemind;
    const QDate remindDay = dayOf(before.DateRemind);
    const QDate eventDay = dayOf(moved.DateEvent);
    if (!remindDay.isValid() || !eventDay.isValid()) {
        logReminder(before, moved,
                    !remindDay.isValid() ? "is not a date - it was left as it was"
                                         : "stays as it was: the event's new date is not a date");
        return;
    }
    const std::optional<std::int64_t> remindAt = minutesOf(before.TimeRemind);
    const std::optional<std::int64_t> fromAt = minutesOf(before.TimeEvent);
    const std::optional<std::int64_t> toAt = minutesOf(moved.TimeEvent);
    if (!remindAt)
        logReminder(before, moved,
                    "has no time of day as hhmm - it moves by whole days and keeps its time text");

    // The span of the move; in whole days where a time is not known.
    std::int64_t span = 0;
    const QDate fromDay = dayOf(before.DateEvent);
    if (fromDay.isValid()) {
        // For a move one day and 30 minutes later, span is 1440 + 30 = 1470. The time part is
        // added only when all three times are hhmm; otherwise the move counts in whole days.
        span = fromDay.daysTo(eventDay) * MinutesPerDay;
        if (remindAt && fromAt && toAt) span += *toAt - *fromAt;
    } else {
        logReminder(before, moved,
                    "keeps its day where the event's month allows: the event's old date '" +
                        before.DateEvent + "' is not a date");
    }

    // Counting minutes from Julian day zero lets the span roll over midnight and month ends: a
    // reminder at 0945 (585) plus 1470 gives 2055, which is the next day at 1015.
    const std::int64_t at = remindDay.toJulianDay() * MinutesPerDay + remindAt.value_or(0) + span;
    QDate day = QDate::fromJulianDay(at / MinutesPerDay);
    std::int64_t minutes = at % MinutesPerDay;
    // Comparing the year-and-month texts catches a reminder carried into another month. The cap to
    // the event's time applies only when its new time is known.
    if (FormatDate(day, "yyyymm") != FormatDate(eventDay, "yyyymm")) {
        day = eventDay;
        if (toAt) minutes = std::min(minutes, *toAt);
    }
    moved.DateRemind = FormatDate(day, "yyyymmdd");
    if (remindAt)
        moved.TimeRemind = FormatTimeHHMM(static_cast<std::int16_t>(minutes / 60),
                                          static_cast<std::int16_t>(minutes % 60));
}

}  // namespace daybrook
