/*
 * Tests keepReminderLead, which takes an event's record before and after a move and sets the moved
 * record's reminder date and time. It keeps the reminder's distance from the event where that
 * stays inside the event's month, and otherwise puts the reminder on the event's new day.
 * Incomplete or damaged reminders are kept as text and reported in the log. A second test checks
 * that reminder dates which do not count as a reminder are left exactly as they were.
 */
#include <string>

#include "ViewsEnv.h"
#include "almanor/views/ReminderLead.h"

namespace daybrook::test {
namespace {

class ReminderLeadTest : public ViewsEnv {};

TEST_F(ReminderLeadTest, AMovedReminderKeepsItsLeadInsideTheEventsMonth)
{
    struct Case {
        const char* name;
        const char* date;  // the event before the move, and its reminder
        const char* time;
        const char* remindDate;
        const char* remindTime;
        const char* toDate;  // where the event goes
        const char* toTime;
        const char* expectDate;  // where the reminder then lies
        const char* expectTime;
        bool logged;  // an incomplete or damaged reminder is logged
    };
    // Worked case, "the day before, in the next month": the reminder is 1 day 15 minutes before
    // 20261222 1000. Moving the event to 20270119 1000 puts the reminder at 20270118 0945. In
    // "carried past the month end", the same lead from 20261230 1000 would reach January, so the
    // reminder stays on 20261230 at the shifted time, 0945.
    const Case cases[] = {
        {"into the next month on the day", "20261229", "1100", "20261229", "1045", "20270105",
         "1100", "20270105", "1045", false},
        {"back within the month", "20261228", "1400", "20261228", "1345", "20261219", "1400",
         "20261219", "1345", false},
        {"the day before, in the next month", "20261222", "1000", "20261221", "0945", "20270119",
         "1000", "20270118", "0945", false},
        {"an early reminder to another month", "20261215", "1730", "20261215", "0628", "20270102",
         "1730", "20270102", "0628", false},
        {"the same day in the morning", "20261222", "1300", "20261222", "1300", "20261222", "0900",
         "20261222", "0900", false},
        {"a task's completion after it", "20261215", "0900", "20261218", "0845", "20270101", "1100",
         "20270104", "1045", false},
        {"a task without a time moves by days", "20261215", "", "20261218", "0845", "20270101",
         "1100", "20270104", "0845", false},
        {"back over midnight", "20261229", "0015", "20261228", "2345", "20261229", "0900",
         "20261229", "0830", false},
        {"forward over midnight", "20261210", "0800", "20261209", "2330", "20261215", "1000",
         "20261215", "0130", false},
        {"the lead kept where the month allows", "20270101", "1000", "20261231", "0945", "20270102",
         "1000", "20270101", "0945", false},
        // Out of the event's month: its day, at its own time or the event's.
        {"left behind, earlier than the event", "20270101", "1000", "20261231", "0945", "20270101",
         "1100", "20270101", "1045", false},
        {"left behind, later than the event", "20270101", "0900", "20261231", "1700", "20270101",
         "1000", "20270101", "1000", false},
        {"carried past the month end", "20261215", "0900", "20261218", "0845", "20261230", "1000",
         "20261230", "0945", false},
        {"into another year's same month", "20250110", "0900", "20250110", "0845", "20260110",
         "0900", "20260110", "0845", false},
        // Incomplete or damaged.
        {"a date without a time moves by days", "20261228", "1400", "20261228", "", "20261219",
         "1500", "20261219", "", true},
        {"a date without a time to another month", "20261228", "1400", "20261227", "", "20270101",
         "1400", "20270101", "", true},
        {"a time that is not hhmm keeps its text", "20261228", "1400", "20261228", "9:45",
         "20261229", "0900", "20261229", "9:45", true},
        {"a date that is no day stays", "20261228", "1400", "20261232", "0945", "20270105", "1400",
         "20261232", "0945", true},
        {"a short date stays", "20261228", "1400", "2026122", "0945", "20261219", "1400", "2026122",
         "0945", true},
        {"a task without a date", "", "0900", "20261218", "0845", "20270101", "1100", "20270101",
         "0845", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t logBefore = logText().size();
        EventRecord before = eventOf(c.date, c.time, "Planning workshop");
        before.DateRemind = c.remindDate;
        before.TimeRemind = c.remindTime;
        EventRecord moved = before;
        moved.DateEvent = c.toDate;
        moved.TimeEvent = c.toTime;
        // Only the reminder follows: whatever the record held before.
        moved.TimeRemind = "junk";
        keepReminderLead(before, moved);

        // Starting from before means only the event and reminder dates and times may differ; every
        // other field must come through unchanged.
        EventRecord expected = before;
        expected.DateEvent = c.toDate;
        expected.TimeEvent = c.toTime;
        expected.DateRemind = c.expectDate;
        expected.TimeRemind = c.expectTime;
        EXPECT_EQ(moved, expected);
        // The line quotes the reminder as it was before the move. It is searched for only in log
        // text written since logBefore, so an earlier case's line cannot satisfy a later one.
        const std::string line = "Moving the event 'Planning workshop' to " +
                                 std::string(c.toDate) + " " + c.toTime + " - its reminder '" +
                                 c.remindDate + " " + c.remindTime + "' ";
        EXPECT_EQ(logText().find(line, logBefore) != std::string::npos, c.logged);
    }
}

TEST_F(ReminderLeadTest, AnEventWithoutAReminderStaysWithoutOne)
{
    // An empty date, "0000", "00001229" and blanks all count as no reminder. The move must leave
    // each one, and its time, untouched.
    for (const char* remindDate : {"", "0000", "00001229", "  "}) {
        SCOPED_TRACE(remindDate);
        EventRecord before = eventOf("20261229", "1100", "Planning workshop");
        before.DateRemind = remindDate;
        before.TimeRemind = "1045";
        EventRecord moved = before;
        moved.DateEvent = "20270105";
        keepReminderLead(before, moved);
        EXPECT_EQ(moved.DateRemind, remindDate);
        EXPECT_EQ(moved.TimeRemind, "1045");
        EXPECT_FALSE(eventHasReminder(moved));
    }
}

}  // namespace
}  // namespace daybrook::test
