// The timesheet of a month from its month file's bytes.

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TalliantEnv.h"
#include "diary_store/StoreText.h"
#include "foundation/modConfig.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

class TalliantBuilderTest : public TalliantEnv {
protected:
    static TimesheetBuild build(const std::string& bytes, std::int16_t year, std::int16_t month,
                                const std::string& filter = "",
                                const std::string& breakText = "Screen Saver")
    {
        return timesheetRows(bytes, filter, breakText, year, month);
    }
    // The days of the month after which a weekly row stands.
    static std::vector<int> weeklyRowsAfter(const TimesheetBuild& b)
    {
        std::vector<int> after;
        int day = 0;
        for (const TimesheetRow& row : b.rows) {
            if (row.kind == TimesheetRowKind::Day) ++day;
            if (row.kind == TimesheetRowKind::WeekTotal) after.push_back(day);
        }
        return after;
    }
};

TEST_F(TalliantBuilderTest, TheWorkedDayAndAnEmptyDay)
{
    const std::string bytes = recordLine("20010507", "0905", 30, "Editor - letter.txt") +
                              recordLine("20010507", "1210", 45, "Screen Saver") +
                              recordLine("20010507", "1730", 5, "Mail");
    const TimesheetBuild b = build(bytes, 2001, 5);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(joined(dayRowOf(b, 7)),
              "20010507|Mon|35 min  |3|80|1 hr 20 min  |0905|1730|45 min  ");
    EXPECT_EQ(joined(dayRowOf(b, 1)), "20010501|Tue|0 min  |0|0|0 min  |2359|0000|0 min  ");
}

// Lines ended by a lone CR, and two records run together on one line: each
// record counts, as the diary shows them.
TEST_F(TalliantBuilderTest, EveryRecordCountsWhateverEndsItsLine)
{
    const auto bare = [](const std::string& line) { return line.substr(0, line.size() - 2); };
    const std::string bytes = bare(recordLine("20010507", "0905", 30, "Editor - letter.txt")) +
                              "\r" + bare(recordLine("20010507", "1210", 45, "Screen Saver")) +
                              recordLine("20010507", "1730", 5, "Mail");
    const TimesheetBuild b = build(bytes, 2001, 5);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(joined(dayRowOf(b, 7)),
              "20010507|Mon|35 min  |3|80|1 hr 20 min  |0905|1730|45 min  ");
}

// Five days of 480 minutes from Monday 7 May 2001, the weekend blank.
TEST_F(TalliantBuilderTest, WeeklyAndMonthlyTotalsWithTheirAverages)
{
    std::string bytes;
    for (const char* day : {"07", "08", "09", "10", "11"})
        bytes += recordLine(std::string("200105") + day, "0900", 480, "Editor");
    const TimesheetBuild b = build(bytes, 2001, 5);
    ASSERT_TRUE(b.ok);
    ASSERT_EQ(b.rows.size(), 31u + 4u + 1u);
    // Days 1 to 6 (Tuesday to Sunday), then the week of the 7th to the 13th.
    EXPECT_EQ(joined(b.rows[6]),
              "Weekly Total||0 min   (0 min   wkday)|0 min   7 day week average");
    EXPECT_EQ(joined(b.rows[14]),
              "Weekly Total||40 hr 0 min   (8 hr 0 min   wkday)|5 hr 43 min   7 day week average");
    EXPECT_EQ(b.rows[14].kind, TimesheetRowKind::WeekTotal);
    // The month always divides by 29 and by 31: 2400 / 29 = 82.8, 2400 / 31 = 77.4.
    EXPECT_EQ(b.rows.back().kind, TimesheetRowKind::MonthTotal);
    EXPECT_EQ(
        joined(b.rows.back()),
        "|Monthly Total|40 hr 0 min   (1 hr 23 min   wkday)|1 hr 17 min   7 day week average");
}

TEST_F(TalliantBuilderTest, AlwaysThirtyOneDaysWithAWeeklyRowAfterEverySunday)
{
    const struct {
        std::int16_t year, month;
        std::vector<int> weeklyAfter;
        std::vector<std::string> lastDays;  // days 29 to 31
    } months[] = {
        // 29 to 31 February are 1 to 3 March.
        {2001, 2, {4, 11, 18, 25}, {"20010229|Thu", "20010230|Fri", "20010231|Sat"}},
        // 31 June is Sunday 1 July.
        {2001, 6, {3, 10, 17, 24, 31}, {"20010629|Fri", "20010630|Sat", "20010631|Sun"}},
        // Begins on a Sunday: a week of one day first.
        {2001, 7, {1, 8, 15, 22, 29}, {"20010729|Sun", "20010730|Mon", "20010731|Tue"}},
    };
    for (const auto& m : months) {
        const TimesheetBuild b = build("", m.year, m.month);
        ASSERT_TRUE(b.ok);
        EXPECT_EQ(weeklyRowsAfter(b), m.weeklyAfter) << m.month;
        EXPECT_EQ(b.rows.size(), 31u + m.weeklyAfter.size() + 1u) << m.month;
        for (int d = 29; d <= 31; ++d)
            EXPECT_EQ(joined(dayRowOf(b, d)).substr(0, 12), m.lastDays[d - 29]) << m.month;
    }
    // A week of one or two days has no working-day average.
    const TimesheetBuild july = build(recordLine("20010701", "1000", 90, "Editor"), 2001, 7);
    EXPECT_EQ(joined(july.rows[1]), "Weekly Total||1 hr 30 min  |1 hr 30 min   7 day week average");
}

TEST_F(TalliantBuilderTest, WhatCountsOnADay)
{
    const std::string sep(1, RecordSeparator);
    const std::string bytes =
        recordLine("20010507", "0800", 10, "Editor") +
        recordLine("20010507", "0700", 20, "Editor", "usage") +    // not "Usage"
        recordLine("20010507", "0600", 20, "Editor", "Meeting") +  // not a usage event
        recordLine("20010508", "0500", 20, "Editor") +             // counts on its own date
        recordLine("200105070", "0500", 20, "Editor") +            // no date of the month
        "   \r\n\r\n" + recordLine("20010509", "", 15, "") +       // an empty time and details
        recordLine("20010509", "1100", 15, "Mail") +
        recordLineWithLength("20010510", "0900", " 1", "Editor") +
        recordLineWithLength("20010510", "0901", "2.5", "Editor");  // 3.5 rounds to 4

    TimesheetBuild b = build(bytes, 2001, 5);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(joined(dayRowOf(b, 7)), "20010507|Mon|10 min  |1|10|10 min  |0800|0800|0 min  ");
    EXPECT_EQ(joined(dayRowOf(b, 8)), "20010508|Tue|20 min  |1|20|20 min  |0500|0500|0 min  ");
    // The empty time sorts first.
    EXPECT_EQ(joined(dayRowOf(b, 9)), "20010509|Wed|30 min  |2|30|30 min  ||1100|0 min  ");
    EXPECT_EQ(dayRowOf(b, 10).cells[4], "4");

    // An empty break text makes every event with empty details a break.
    b = build(bytes, 2001, 5, "", "");
    EXPECT_EQ(joined(dayRowOf(b, 9)), "20010509|Wed|15 min  |2|30|30 min  ||1100|15 min  ");

    // The filter looks at the raw line, across the field separators too.
    b = build(bytes, 2001, 5, "0901" + sep + "2.5");
    EXPECT_EQ(dayRowOf(b, 10).cells[3], "1");
    EXPECT_EQ(dayRowOf(b, 9).cells[3], "0");
    b = build(bytes, 2001, 5, "Mail");
    EXPECT_EQ(joined(dayRowOf(b, 9)), "20010509|Wed|15 min  |1|15|15 min  |1100|1100|0 min  ");
    EXPECT_EQ(dayRowOf(b, 7).cells[3], "0");
}

TEST_F(TalliantBuilderTest, SumsPastSixteenBitsBuild)
{
    std::string bytes;
    for (int i = 0; i < 40; ++i) bytes += recordLine("20010502", "0900", 999, "Editor");
    TimesheetBuild b = build(bytes, 2001, 5);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(dayRowOf(b, 2).cells[4], "39960");
    EXPECT_EQ(dayRowOf(b, 2).cells[2], "666 hr 0 min  ");
    EXPECT_EQ(b.rows.back().cells[2].substr(0, 15), "666 hr 0 min   ");
}

// A day's sums worked out the plain way: every line split into its fields,
// each length read as the diary reads it (30 when negative or longer than
// three characters, else by Val) and added as a rounded double.
struct PlainDay {
    std::int64_t count = 0, minutes = 0, breaks = 0;
    std::string start = "2359", stop = "0000";
};
std::optional<std::vector<PlainDay>> plainDays(const std::string& bytes, const std::string& filter,
                                               const std::string& breakText,
                                               const std::string& prefix)
{
    std::vector<PlainDay> days(31);
    bool ok = true;
    forEachRecordLine(bytes, [&](std::string_view line) {
        if (!filter.empty() && line.find(filter) == std::string_view::npos) return;
        std::vector<std::string_view> fields;
        for (std::size_t i = 0, start = 0; i < line.size() && fields.size() < 15; ++i)
            if (line[i] == RecordSeparator) {
                fields.push_back(line.substr(start, i - start));
                start = i + 1;
            }
        const auto field = [&](std::size_t n) {
            return n < fields.size() ? fields[n] : std::string_view();
        };
        const std::string_view date = field(1);
        if (field(5) != "Usage" || date.size() != 8 || date.substr(0, 6) != prefix) return;
        if (date[6] < '0' || date[6] > '9' || date[7] < '0' || date[7] > '9') return;
        const int d = (date[6] - '0') * 10 + (date[7] - '0') - 1;
        if (d < 0 || d >= 31) return;
        PlainDay& day = days[std::size_t(d)];
        const std::string lengthText(field(4));
        const bool repaired = lengthText.size() > 3 ||
                              (lengthText.find('-') != std::string::npos && Val(lengthText) < 0);
        const double length = repaired ? 30 : Val(lengthText);
        const auto add = [&](std::int64_t& sum) {
            const double total = static_cast<double>(sum) + length;
            if (!std::isfinite(total) || std::fabs(total) >= 9.2e18)
                ok = false;
            else
                sum = roundHalfEven(total);
        };
        add(day.minutes);
        if (field(14) == breakText) add(day.breaks);
        ++day.count;
        if (field(3) < day.start) day.start = field(3);
        if (field(3) > day.stop) day.stop = field(3);
    });
    if (!ok) return std::nullopt;
    return days;
}

// Month files of odd lines: too few or too many fields, "Usage" in other
// fields, long first fields and long details, lengths Val must read and
// lengths the diary repairs, LF or CR LF or no line end.
TEST_F(TalliantBuilderTest, OddLinesSumAsWhenEveryLineIsSplit)
{
    std::mt19937 random(12);
    const auto pick = [&](std::initializer_list<const char*> texts) {
        return std::string(texts.begin()[random() % texts.size()]);
    };
    const std::string sep(1, RecordSeparator);
    for (int round = 0; round < 40; ++round) {
        std::string bytes;
        for (int i = 0; i < 300; ++i) {
            std::vector<std::string> fields(15);
            fields[0] = random() % 8 ? "D200105070001" : std::string(40 + random() % 40, 'D');
            fields[1] = pick({"20010507", "20010507", "20010507", "20010531", "20010501", "2001050",
                              "200105070", "20010532", "20010500", "20010607", "2001051x"});
            fields[2] = pick({"PCFile", "Usage", ""});
            fields[3] =
                pick({"0905", "1210", "", "9", "09050", "\xe9t\xe9", "0000", "2359", "0859"});
            fields[4] =
                pick({" 30", "30", " 2.5", "7e1", "-3", "abc", " 12 ", "", "  7", "999999999999999",
                      "999999999999999", "999999999999999", "1234567890123457", " 0.5", " 1.5"});
            fields[5] = pick({"Usage", "Usage", "Usage", "usage", "Meeting", "", "Usage "});
            fields[6] = "jsmith";
            fields[14] = pick({"Screen Saver", "Editor", "", "Usage", "Screen Saver ",
                               std::string(100 + random() % 150, 'w').c_str()});
            fields.resize(random() % 4 ? 15 : random() % 20);
            std::string line;
            for (std::size_t f = 0; f < fields.size(); ++f)
                line += fields[f] + (f + 1 < fields.size() || random() % 5 ? sep : "");
            if (random() % 10 == 0) line.insert(random() % (line.size() + 1), "\r");
            bytes += line + pick({"\r\n", "\r\n", "\n", "\r\n\r\n"});
        }
        if (round % 2) bytes.resize(bytes.size() - 2);  // the last line without its end
        const std::string filter = pick({"", "", "Editor", "\x1f 30", "Usage"});
        const std::string breakText = pick({"Screen Saver", ""});

        // Exactly the bytes' size, so that a sanitizer sees any load past their end.
        const std::vector<char> block(bytes.begin(), bytes.end());
        const TimesheetBuild b =
            timesheetRows(std::string_view(block.data(), block.size()), filter, breakText, 2001, 5);
        const auto plain = plainDays(bytes, filter, breakText, "200105");
        ASSERT_EQ(b.ok, plain.has_value()) << "round " << round;
        if (!plain) continue;
        for (int d = 1; d <= 31; ++d) {
            const PlainDay& day = (*plain)[std::size_t(d - 1)];
            const TimesheetRow& row = dayRowOf(b, d);
            EXPECT_EQ(row.cells[3], std::to_string(day.count)) << round << " day " << d;
            EXPECT_EQ(row.cells[4], std::to_string(day.minutes)) << round << " day " << d;
            EXPECT_EQ(row.cells[6], day.start) << round << " day " << d;
            EXPECT_EQ(row.cells[7], day.stop) << round << " day " << d;
            EXPECT_EQ(row.cells[8], durationText(day.breaks)) << round << " day " << d;
        }
    }
}

TEST_F(TalliantBuilderTest, DayNames)
{
    const std::pair<const char*, const char*> names[] = {{"20010507", "Mon"},
                                                         {"20010229", "Thu"},
                                                         {"20010631", "Sun"},
                                                         {"20241231", "Tue"},
                                                         {"20000101", "Sat"}};
    for (const auto& [date, name] : names) EXPECT_EQ(DayName(date), name) << date;
}

}  // namespace
}  // namespace daybrook::test
