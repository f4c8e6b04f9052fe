/*
 * Checks CalcDateRange against a table of cases. Each case starts from the same settings, a start
 * of Monday 6 January 2025 and a finish three days later, then applies its own setter. The small
 * builders afterRunning, onDate and from compose those setters: from sets the start and then runs
 * another setter. A result is compared either as the whole list, or as its count together with its
 * first and last date.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "almanor/modDateGenerator.h"

namespace daybrook::test {
namespace {

QDate d(int year, int month, int day)
{
    return QDate(year, month, day);
}

TEST(DateRangeTest, CalcDateRangeFollowsTheIntervalAndTheFinishingRule)
{
    // The whole list, or how many with the last one.
    struct Expect {
        std::vector<QDate> dates;
        int count;
        QDate last;
    };
    // A count of -1 marks an expectation compared as the full list.
    auto list = [](std::vector<QDate> dates) { return Expect{std::move(dates), -1, QDate()}; };
    auto many = [](int count, QDate last) { return Expect{{}, count, last}; };
    struct Case {
        const char* name;
        std::function<void(DateRangeSettings&)> set;
        Expect expect;
    };
    // A finish after a count of units: the count is text, so a number, a word or nothing can be
    // tried.
    auto afterRunning = [](const char* interval, const char* count, const char* unit) {
        return [=](DateRangeSettings& s) {
            s.interval = interval;
            s.count = count;
            s.unit = unit;
        };
    };
    // A finish on a given date, which counts as included.
    auto onDate = [](const char* interval, QDate finish) {
        return [=](DateRangeSettings& s) {
            s.interval = interval;
            s.finishOnDate = true;
            s.finish = finish;
        };
    };
    // The start is set before the inner setter runs, so the inner setter sees the new start.
    auto from = [](QDate start, std::function<void(DateRangeSettings&)> then) {
        return [=](DateRangeSettings& s) {
            s.start = start;
            then(s);
        };
    };
    // The weekly case's last date is 6 January plus 6 × 7 days, 17 February. The fortnightly
    // case's last is 6 January plus 13 × 14 days, 7 July. Sixty daily dates end at 6 January plus
    // 59 days, 6 March. The 727 dates for two years end at 6 January 2025 plus 726 days, 2 January
    // 2027.
    const Case cases[] = {
        {"defaults: Day after 5 days", [](DateRangeSettings&) {},
         list({d(2025, 1, 6), d(2025, 1, 7), d(2025, 1, 8), d(2025, 1, 9), d(2025, 1, 10)})},
        {"Day on this date, finish included", onDate("Day", d(2025, 1, 9)),
         list({d(2025, 1, 6), d(2025, 1, 7), d(2025, 1, 8), d(2025, 1, 9)})},
        {"Week for 3 weeks", afterRunning("Week", "3", "weeks"),
         list({d(2025, 1, 6), d(2025, 1, 13), d(2025, 1, 20)})},
        {"Week for 8 weeks gives 7", afterRunning("Week", "8", "weeks"), many(7, d(2025, 2, 17))},
        {"Fortnight for 15 fortnights gives 14", afterRunning("Fortnight", "15", "fortnights"),
         many(14, d(2025, 7, 7))},
        {"Month on this date never looks at the finish", onDate("Month", d(2025, 3, 6)),
         list({d(2025, 1, 6), d(2025, 2, 6)})},
        {"Month for 5 months skips months without the day",
         from(d(2025, 1, 31), afterRunning("Month", "5", "months")),
         list({d(2025, 1, 31), d(2025, 3, 31), d(2025, 5, 31)})},
        {"Quarter for 5 from the 15th",
         from(d(2025, 1, 15), afterRunning("Quarter", "5", "quarters")),
         list({d(2025, 1, 15), d(2025, 4, 15), d(2025, 7, 15), d(2025, 10, 15), d(2026, 1, 15)})},
        {"Quarter for 4 from the 31st counts only months with the day",
         from(d(2025, 1, 31), afterRunning("Quarter", "4", "quarters")),
         list({d(2025, 1, 31), d(2025, 7, 31), d(2025, 12, 31)})},
        {"Year for 5 from 29 February", from(d(2024, 2, 29), afterRunning("Year", "5", "years")),
         list({d(2024, 2, 29), d(2028, 2, 29)})},
        {"Month after 5 days: the start only", afterRunning("Month", "5", "days"),
         list({d(2025, 1, 6)})},
        {"Day for 2 months: 60 dates", afterRunning("Day", "2", "months"), many(60, d(2025, 3, 6))},
        // 2 x 364.25 - 2 = 726.5: a half goes to the even 726, not up.
        {"Day for 2 years rounds the span half to even", afterRunning("Day", "2", "years"),
         many(727, d(2027, 1, 2))},
        {"N of 0 days: nothing", afterRunning("Day", "0", "days"), list({})},
        {"text days: nothing", afterRunning("Day", "abc", "days"), list({})},
        {"N of 0 weeks by Day: the start", afterRunning("Day", "0", "weeks"),
         list({d(2025, 1, 6)})},
        {"text months by Fortnight: the start", afterRunning("Fortnight", "x", "months"),
         list({d(2025, 1, 6)})},
        {"N of 0 months by Month: nothing", afterRunning("Month", "0", "months"), list({})},
        {"no text, years by Quarter: nothing", afterRunning("Quarter", "", "years"), list({})},
        {"Day: start after the finish", onDate("Day", d(2025, 1, 5)), list({})},
        {"Year: start after the finish", onDate("Year", d(2024, 1, 5)), list({})},
        {"Saturday and Sunday unticked",
         [](DateRangeSettings& s) {
             // Eight days, Monday 6 to Monday 13 January, from which Saturday 11 and Sunday 12
             // drop out, leaving six dates.
             s.count = "8";
             s.weekdays[5] = s.weekdays[6] = false;
         },
         list({d(2025, 1, 6), d(2025, 1, 7), d(2025, 1, 8), d(2025, 1, 9), d(2025, 1, 10),
               d(2025, 1, 13)})},
        {"an unknown unit: nothing", afterRunning("Day", "5", "eons"), list({})},
        {"9e9 days: no more than 999", afterRunning("Day", "9e9", "days"),
         many(999, d(2027, 10, 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DateRangeSettings s;
        s.start = d(2025, 1, 6);
        // Defaults first: the setter runs after them and may replace the start or the finish. The
        // finish here is 9 January.
        s.finish = s.start.addDays(3);
        c.set(s);
        const std::vector<QDate> dates = CalcDateRange(s);
        if (c.expect.count < 0) {
            EXPECT_EQ(dates, c.expect.dates);
            continue;
        }
        ASSERT_EQ(int(dates.size()), c.expect.count);
        // The first date is the start as the case left it, for example 31 January in the month
        // case.
        EXPECT_EQ(dates.front(), s.start);
        EXPECT_EQ(dates.back(), c.expect.last);
    }
}

}  // namespace
}  // namespace daybrook::test
