/*
 * These tests check FilterEvents, which copies the loaded events of one date, in load order, into
 * the caller's vector and returns how many it copied. It can leave out events whose Reference
 * marks file usage, and it can keep only events whose details contain a search text in either
 * case. The vector loses its old content and always ends with two empty records after the matches.
 * A DayIndex built once over the loaded events must give the same results as the plain scan.
 */
#include <gmock/gmock.h>

#include "ViewsEnv.h"
#include "almanor/views/DayFilter.h"

namespace daybrook::test {
namespace {

using ::testing::HasSubstr;

class DayFilterTest : public ViewsEnv {};

// Reads the details of the first n records, with n taken from FilterEvents' return value.
std::vector<std::string> detailsOf(const std::vector<EventRecord>& result, std::int64_t n)
{
    std::vector<std::string> d;
    for (std::int64_t i = 0; i < n; ++i) d.push_back(result[std::size_t(i)].details);
    return d;
}

TEST_F(DayFilterTest, ChoosesTheDateKeepsTheOrderAndLeavesTwoEmptySlots)
{
    loadEvents({eventOf("20011205", "1000", "Budget"), eventOf("20011206", "0900", "Other day"),
                eventOf("20011205", "0900", "Call BACK Fred"),
                eventOf("20011205", "1100", "saved file", "5", "PCFile"),
                eventOf("20011205", "1200", "edited", "5", "Edit"),
                eventOf("20011205", "1300", "viewed", "5", "View")});
    glbDiaryEvents[0].Action = "PCFile";  // only the Reference counts as usage

    std::vector<EventRecord> result{eventOf("19990101", "0000", "stale")};
    // The stale record is replaced, leaving five matches and the two empty slots.
    EXPECT_EQ(FilterEvents(QDate(2001, 12, 5), result, false, ""), 5);
    EXPECT_THAT(detailsOf(result, 5), ::testing::ElementsAre("Budget", "Call BACK Fred",
                                                             "saved file", "edited", "viewed"));
    ASSERT_EQ(result.size(), 7u);
    EXPECT_EQ(result[5], EventRecord{});
    EXPECT_EQ(result[6], EventRecord{});

    // Leaving out usage drops the three events whose Reference is PCFile, Edit or View.
    EXPECT_EQ(FilterEvents(QDate(2001, 12, 5), result, true, ""), 2);
    EXPECT_THAT(detailsOf(result, 2), ::testing::ElementsAre("Budget", "Call BACK Fred"));

    // Search: either case; blanks only select everything; a trailing blank counts.
    const std::pair<const char*, std::int64_t> searches[] = {
        {"call back", 1}, {"   ", 5}, {"Fred ", 0}, {"back ", 1}, {"e", 5}};
    for (const auto& [text, n] : searches)
        EXPECT_EQ(FilterEvents(QDate(2001, 12, 5), result, false, text), n) << "'" << text << "'";

    EXPECT_EQ(FilterEvents(QDate(2001, 12, 7), result, false, ""), 0);
    // With no match, only the two empty slots remain.
    EXPECT_EQ(result.size(), 2u);
}

TEST_F(DayFilterTest, NothingLoadedIsLoggedAndGivesNone)
{
    std::vector<EventRecord> result;
    EXPECT_EQ(FilterEvents(QDate(2001, 12, 5), result, false, ""), 0);
    EXPECT_THAT(logText(), HasSubstr("errorFilterEvents: no events loaded"));
    // A DayIndex built with nothing loaded also gives none.
    const DayIndex days;
    EXPECT_EQ(FilterEvents(days, QDate(2001, 12, 5), result, false, ""), 0);
}

TEST_F(DayFilterTest, GroupedByDateOnceGivesTheSameDays)
{
    std::vector<EventRecord> month;
    for (int i = 0; i < 300; ++i) {
        // Multiplying by 7 modulo 31 spreads the 300 events over all 31 days of the month.
        const QDate d(2001, 12, 1 + (i * 7) % 31);
        month.push_back(eventOf(d.toString("yyyyMMdd").toStdString(),
                                "0" + std::to_string(800 + i % 100), "event " + std::to_string(i),
                                "30", i % 5 == 0 ? "PCFile" : "general"));
    }
    loadEvents(month);
    const DayIndex days;
    // The last two of the 33 dates fall past the month's end, where neither path should find
    // events.
    for (int d = 0; d < 33; ++d) {
        const QDate date = QDate(2001, 12, 1).addDays(d);
        for (bool withoutUsage : {false, true}) {
            std::vector<EventRecord> one;
            std::vector<EventRecord> grouped;
            // Only details containing a "1" are kept; every fifth event is a usage event.
            const auto n = FilterEvents(date, one, withoutUsage, "1");
            EXPECT_EQ(FilterEvents(days, date, grouped, withoutUsage, "1"), n);
            EXPECT_EQ(grouped, one) << date.toString().toStdString();
        }
    }
}

}  // namespace
}  // namespace daybrook::test
