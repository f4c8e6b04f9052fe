/*
 * Tests the grid layout helpers. BuildTimeSlots fills a TimeSlotTable's keys and labels from its
 * start hour, stop hour and slots per hour. FindSlotRow maps a time to a grid row, ParseTimeText
 * turns displayed times into hhmm text, and FormatViewDate renders a yyyymmdd date by a code.
 * Errors are checked through the recorded prompts and the log.
 */
#include <gmock/gmock.h>

#include "ViewsEnv.h"
#include "almanor/views/GridLayout.h"

namespace daybrook::test {
namespace {

using ::testing::HasSubstr;

class TimeSlotsTest : public ViewsEnv {
protected:
    // Only the three inputs are set; the count and the arrays keep their defaults.
    static TimeSlotTable table(int start, int stop, int perHour)
    {
        TimeSlotTable t;
        t.StartHour = std::int16_t(start);
        t.StopHour = std::int16_t(stop);
        t.SlotsPerHour = std::int16_t(perHour);
        return t;
    }
};

TEST_F(TimeSlotsTest, BuildTimeSlotsKeysAndLabels)
{
    struct Case {
        int start, stop, perHour;
        int count, perHourAfter;
        std::vector<std::pair<int, std::pair<std::string, std::string>>> expected;  // i: key, label
    };
    // Slots run from index 1, and both the start and stop hours are included. For example, 9 to 19
    // at 2 an hour gives 11 × 2 = 22 slots, and 9 to 10 at 7 an hour gives keys every 8 minutes,
    // so index 8 is 1000.
    const Case cases[] = {
        {9,
         19,
         2,
         22,
         2,
         {{1, {"0900", "9 am"}},
          {2, {"0930", "9:30"}},
          {7, {"1200", "12 pm"}},
          {8, {"1230", "12:30"}},
          {9, {"1300", "1 pm"}},
          {22, {"1930", "7:30"}}}},
        {8,
         17,
         4,
         40,
         4,
         {{1, {"0800", "8 am"}},
          {2, {"0815", "8:15"}},
          {3, {"0830", "8:30"}},
          {4, {"0845", "8:45"}},
          {5, {"0900", "9 am"}},
          {40, {"1745", "5:45"}}}},
        {9,
         10,
         7,
         14,
         7,
         {{1, {"0900", "9 am"}},
          {2, {"0908", "9:08"}},
          {7, {"0948", "9:48"}},
          {8, {"1000", "10 am"}}}},
        {7, 16, 1, 10, 1, {{1, {"0700", "7 am"}}, {10, {"1600", "4 pm"}}}},
        // No slots per hour set: one an hour, and the table then holds 1.
        {7, 16, 0, 10, 1, {{2, {"0800", "8 am"}}}},
        {0, 0, 1, 1, 1, {{1, {"0000", "0 am"}}}},
        // Start after stop: no slots, and nothing raised.
        {10, 9, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        TimeSlotTable t = table(c.start, c.stop, c.perHour);
        BuildTimeSlots(t);
        const std::string name = std::to_string(c.start) + "-" + std::to_string(c.stop) + "x" +
                                 std::to_string(c.perHour);
        EXPECT_EQ(t.SlotCount, c.count) << name;
        EXPECT_EQ(t.SlotsPerHour, c.perHourAfter) << name;
        for (const auto& [i, kl] : c.expected) {
            EXPECT_EQ(t.SlotKeys[std::size_t(i)], kl.first) << name << " slot " << i;
            EXPECT_EQ(t.SlotLabels[std::size_t(i)], kl.second) << name << " slot " << i;
        }
    }
    // None of these cases, the start after stop included, may raise a prompt.
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(TimeSlotsTest, MoreThan302SlotsIsRefusedAndKeepsTheCount)
{
    TimeSlotTable t = table(0, 23, 12);
    BuildTimeSlots(t);
    EXPECT_EQ(t.SlotCount, 288);  // 12 an hour over 24 hours still fits

    // 24 hours at 13 an hour is 312 slots, over the 302 limit. The count set just before stays,
    // but keys already written remain: index 302 is the third slot of hour 23, at 2 × 8 minutes.
    t = table(0, 23, 13);
    t.SlotCount = 5;
    BuildTimeSlots(t);
    EXPECT_EQ(t.SlotCount, 5);
    EXPECT_EQ(t.SlotKeys[302], "2308");  // what was written stays
    ASSERT_EQ(prompt->records().size(), 1u);
    const std::string text =
        "Error calculating the time slots per hour. \r\n9 = Subscript out "
        "of range";
    EXPECT_EQ(prompt->records()[0].text, text);
    EXPECT_THAT(logText(), HasSubstr(text));
}

TEST_F(TimeSlotsTest, FindSlotRow)
{
    TimeSlotTable t = table(9, 19, 2);
    BuildTimeSlots(t);
    struct Case {
        int hour, minute, row;
    };
    // Times outside the day are clamped. 7:30 falls to row 2 by its minute, 0:00 to row 1, and
    // anything after 7:30 pm to the last row, 22.
    const Case cases[] = {{9, 0, 1},  {9, 29, 1},   {9, 30, 2},   {7, 30, 2},  {0, 0, 1},
                          {12, 0, 7}, {19, 45, 22}, {20, 15, 22}, {23, 59, 22}};
    for (const Case& c : cases)
        EXPECT_EQ(FindSlotRow(t, std::int16_t(c.hour), std::int16_t(c.minute)), c.row)
            << c.hour << ":" << c.minute;
}

TEST_F(TimeSlotsTest, ParseTimeTextGivesTwentyFourHourTimes)
{
    const std::pair<const char*, const char*> good[] = {
        {"9:30", "0930"},  {"1:15 PM", "1315"},  {"930", "0930"},      {"0930", "0930"},
        {"9 am", "0900"},  {"12:30 PM", "1230"}, {"12:30 am", "0030"}, {"1 pm", "1300"},
        {"12 pm", "1200"}, {"12 am", "0000"},    {" 10:05 ", "1005"},  {"11:59pm", "2359"},
        {"1745", "1745"},
    };
    for (const auto& [text, hhmm] : good) EXPECT_EQ(ParseTimeText(text), hhmm) << text;
    EXPECT_TRUE(prompt->records().empty());

    // Each text that cannot be read gives "0000" and exactly one prompt.
    for (const char* text : {"", "12345", "7", "pm"}) {
        prompt->clearRecords();
        EXPECT_EQ(ParseTimeText(text), "0000") << text;
        ASSERT_EQ(prompt->records().size(), 1u) << text;
        EXPECT_EQ(prompt->records()[0].text, "I dont know how to convert the time displayed ??");
    }
}

TEST_F(TimeSlotsTest, FormatViewDateByCode)
{
    // Codes 0 and 1 give the same text, code 9 gives a QDate, and code 8 gives no value.
    const std::pair<int, const char*> texts[] = {
        {0, "05-Dec-01"},       {1, "05-Dec-01"},       {2, "Dec-05"},          {3, "Dec-05, Wed"},
        {4, "2001-12-05, Wed"}, {6, "2001-12-05, Wed"}, {7, "Wed, 5-Dec-2001"},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ(std::get<std::string>(FormatViewDate("20011205", std::int16_t(code))), text)
            << code;
    EXPECT_EQ(std::get<QDate>(FormatViewDate("20011205", 9)), QDate(2001, 12, 5));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(FormatViewDate("20011205", 8)));
}

}  // namespace
}  // namespace daybrook::test
