/*
 * Checks the text and number conversions the programs share: reading a leading number, rounding
 * halves to even into sixteen bits, number and date patterns, decoding bytes for display, and
 * splitting lines. Most tests run a table of inputs and expected results through one function and
 * name the failing input in the message.
 */
#include "common/TestEnv.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

// Val reads up to the first character that cannot go on a number, so "12-3" gives 12 and text
// without a number gives 0. The "1 000" case shows that a blank inside the digits is passed over.
TEST(TextConv, ValReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"", 0},       {"abc", 0},          {"  42abc", 42},
                 {"-7", -7},    {"3.75 mins", 3.75}, {"1 000", 1000},
                 {"1e3", 1000}, {".5", 0.5},         {"0930", 930},
                 {"+12", 12},   {"12-3", 12}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

// A half goes to the even neighbour, so 2.5 and -2.5 give 2 and -2 while 2.51 gives 3. toInt16
// rounds before it checks the range, so 32767.4 fits but 32767.5, which rounds to 32768, does not.
TEST(TextConv, RoundingHalvesToEvenAndSixteenBitRange)
{
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(2.51), 3);
    EXPECT_EQ(toInt16(32767.4), std::optional<std::int16_t>(32767));
    EXPECT_EQ(toInt16(32767.5), std::nullopt);
    EXPECT_EQ(toInt16(-32768), std::optional<std::int16_t>(-32768));
    EXPECT_EQ(valInt16("40000"), std::nullopt);
}

TEST(TextConv, StrPutsABlankForTheSign)
{
    // Positive numbers and zero get a leading blank where the sign would go, and a fraction shows
    // no zero before its point.
    EXPECT_EQ(Str(5), " 5");
    EXPECT_EQ(Str(-5), "-5");
    EXPECT_EQ(Str(0), " 0");
    EXPECT_EQ(Str(0.5), " .5");
    EXPECT_EQ(Str(-2.25), "-2.25");
}

TEST(TextConv, NumberPatterns)
{
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {0, "###,###", ""},      {1234567, "###,###", "1,234,567"},
        {12, "###,###", "12"},   {5, "0##,###", "000,005"},
        {0.25, "##0 %", "25 %"}, {0, "##0 %", "0 %"},
        {7, "00", "07"},         {1234.5, "#,##0.00", "1,234.50"},
        {2.5, "0", "3"},         {-3.14159, "0.00", "-3.14"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
}

TEST(TextConv, DatePatternsInEnglish)
{
    const QDateTime t(QDate(2000, 1, 3), QTime(14, 7, 9));
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"yyyymmdd", "20000103"},
        {"hh:mm:ss", "14:07:09"},
        {"hhmm", "1407"},
        {"ddd dd mmm yyyy", "Mon 03 Jan 2000"},
        {"dddd d mmmm yy", "Monday 3 January 00"},
        {"mm:ss", "07:09"},  // before seconds: minutes
        {"dd/mm/yyyy", "03/01/2000"},
        {"hh:mm ampm", "02:07 PM"},
        {"h:mm AM/PM", "2:07 PM"},
    };
    // mm stands for minutes after hh or before ss, as the hh:mm and mm:ss cases show (07, not the
    // month 01); elsewhere, as in dd/mm/yyyy, it is the month.
    for (const auto& c : cases) EXPECT_EQ(FormatDate(t, c.pattern), c.text) << c.pattern;
    // Hour 0 shows as 12 on the twelve-hour clock.
    EXPECT_EQ(FormatDate(QDateTime(QDate(2000, 1, 3), QTime(0, 30)), "hh:mm AM/PM"), "12:30 AM");
}

TEST(TextConv, DisplayFallsBackToLatin1)
{
    EXPECT_EQ(toDisplay("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    // Bytes that are not valid UTF-8 are taken as Latin-1, not dropped or replaced.
    EXPECT_EQ(toDisplay("caf\xe9"), QString::fromLatin1("caf\xe9"));
    EXPECT_EQ(fromTyped(QString::fromUtf8("caf\xc3\xa9")), "caf\xc3\xa9");
}

TEST(TextConv, LinesEndAtCrLfLfOrALoneCr)
{
    using V = std::vector<std::string_view>;
    EXPECT_EQ(splitLines("a\r\nb\nc\rd"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines("a\r\n\r\nb\r\n"), (V{"a", "", "b"}));
    EXPECT_EQ(splitLines(""), V{});
    EXPECT_EQ(splitLines("\r\n"), V{""});
    EXPECT_TRUE(endsWithNoCase("PROG.Exe", ".exe"));
    EXPECT_FALSE(endsWithNoCase("exe", ".exe"));
}

}  // namespace
}  // namespace daybrook::test
