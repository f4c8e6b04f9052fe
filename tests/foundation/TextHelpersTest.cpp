/*
 * Checks the foundation's text helpers against tables of input and expected output: durations and
 * clock texts, clock-time parsing with its rounding and AM/PM suffixes, field splitting, path
 * pieces, padding and case, text file reading, byte-order sorting and the folder prompt. Each test
 * runs in TestEnv, whose prompt records every message box and answers from a queue. The program
 * log is read back to check what was logged and at which level. Log lines carry the fixed clock,
 * program, user and machine values of that environment, so expected lines can be compared whole.
 */
#include <QStandardPaths>
#include <algorithm>
#include <random>

#include "common/TestEnv.h"
#include "foundation/SortArrays.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "foundation/modString.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

class TextHelpersTest : public TestEnv {};

TEST_F(TextHelpersTest, DurationsAndTimeTexts)
{
    const struct {
        std::int16_t minutes;
        const char* text;
    } durations[] = {{0, "0 min  "},
                     {60, "60 min  "},
                     {61, "1 hr 1 min  "},
                     {120, "2 hr 0 min  "},
                     {125, "2 hr 5 min  "}};
    // FormatDuration keeps 60 as plain minutes and splits only above it: 61 gives 1 hr 1 min and
    // 125 gives 2 hr 5 min, each text ending in two spaces.
    for (const auto& d : durations) EXPECT_EQ(FormatDuration(d.minutes), d.text) << d.minutes;
    // Totals past 16 bits keep the same form.
    EXPECT_EQ(durationText(125), "2 hr 5 min  ");
    // 40000 minutes is 666 hours (39960 minutes) plus 40, a total that does not fit the int16_t
    // used in the table above.
    EXPECT_EQ(durationText(40000), "666 hr 40 min  ");

    const struct {
        std::int16_t hour, minute;
        const char* text;
    } times[] = {{0, 0, "0000"}, {9, 5, "0905"}, {12, 45, "1245"}, {14, 30, "1430"}};
    // Hour and minute are each zero-padded to two digits with no separator, so 9 and 5 give 0905.
    for (const auto& t : times) EXPECT_EQ(FormatTimeHHMM(t.hour, t.minute), t.text);
}

TEST_F(TextHelpersTest, ConvertTimeToMinutes)
{
    const struct {
        const char* text;
        std::int16_t minutes;
    } cases[] = {
        {"00:00:00", 0},
        {"00:00:30", 1},
        {"09:30:29", 570},
        {"09:30:30", 571},
        {"12:00:00", 720},
        {"23:59:59", 1440},
        {"09:30:00 and more", 570},  // past the eighth character nothing counts
        {"12:00:00 AM", 0},
        {"12:15:00 am", 15},
        {"12:00:00 PM", 720},
        {"12:30:00 PM", 750},
        {"01:15:00 PM", 795},
        {"11:59:59 pm", 1440},
        {"09:00:00 AM", 540},
    };
    // Seconds round to the nearest minute, 30 rounding up: 09:30:29 gives 9*60+30 = 570, 09:30:30
    // gives 571, and 23:59:59 reaches 1440. With a suffix in either case, 12 AM counts as hour 0
    // and PM adds 12 to hours 1 to 11, so 01:15:00 PM gives 13*60+15 = 795.
    for (const auto& c : cases) EXPECT_EQ(ConvertTimeToMinutes(c.text), c.minutes) << c.text;
    // Readable texts raise no message box and leave no program log.
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_FALSE(fileExists(programLogPath()));
}

TEST_F(TextHelpersTest, ConvertTimeToMinutesReportsAndGoesOn)
{
    // The hour cannot be read; the minutes and seconds still count.
    EXPECT_EQ(ConvertTimeToMinutes("ab:15:45"), 16);
    const std::string message = "Cant convert ab:15:45 into a single digit for the diary record. ";
    // The same text goes to one message box and, ended with CR LF, to the program log.
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, message);
    EXPECT_EQ(readFile(programLogPath()),
              "20000101,09:05:07,testprog,jsmith,DESK1," + message + "\r\n");
}

TEST_F(TextHelpersTest, SplitTextIntoFields)
{
    const struct {
        const char* text;
        std::int16_t count;
        std::vector<std::string> fields;  // of a list of five
    } cases[] = {
        {"a,b,,c", 0, {"a", "b", "", "c", ""}},
        {"a,b,,c", 2, {"a", "b", "", "", ""}},
        {"a,b", 5, {"a", "b", "", "", ""}},
        {"no delimiter", 0, {"no delimiter", "", "", "", ""}},
        {"", 0, {"", "", "", "", ""}},
        {"a,b,", 0, {"a", "b", "", "", ""}},
        {",", 0, {"", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        // Starting from stale entries shows that the call overwrites all five, clearing those
        // beyond the fields it found.
        std::vector<std::string> fields(5, "stale");
        // A count of 0 takes every field, while 2 keeps only the first two, so the c of a,b,,c is
        // dropped. A trailing delimiter adds no text field, and an empty text gives one empty
        // field.
        splitTextIntoFields(fields, c.text, c.count, ',');
        EXPECT_EQ(fields, c.fields) << c.text << " / " << c.count;
    }
    EXPECT_FALSE(fileExists(programLogPath()));

    // More fields than the list holds: what fits stays, one level-3 line.
    glbLogLevel = 3;
    std::vector<std::string> three(3);
    splitTextIntoFields(three, "a;b;c;d;e", 0, ';');
    EXPECT_EQ(three, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(readFile(programLogPath()),
              "20000101,09:05:07,testprog,jsmith,DESK1,Error in splitTextIntoFields\r\n");
}

TEST_F(TextHelpersTest, PathTexts)
{
    const struct {
        const char* path;
        const char* name;
    } names[] = {{"/data/D202403.dat", "D202403.dat"},
                 {"D202403.dat", ""},
                 {"/data/", ""},
                 {"C:\\data\\D202403.dat", "D202403.dat"}};
    // The name is what follows the last slash or backslash; a path with no separator, or one
    // ending in one, gives an empty name.
    for (const auto& n : names) EXPECT_EQ(ExtractFileName(n.path), n.name) << n.path;

    std::string folder = "/data";
    // JoinPath adds the trailing slash to the folder argument itself before appending the name;
    // the second call finds it there and adds none.
    EXPECT_EQ(JoinPath(folder, "x.txt"), "/data/x.txt");
    EXPECT_EQ(folder, "/data/");
    EXPECT_EQ(JoinPath(folder, "y.txt"), "/data/y.txt");
    EXPECT_EQ(folder, "/data/");
}

TEST_F(TextHelpersTest, SmallTextHelpers)
{
    std::string sixty = "60";
    // PadRight changes its argument in place; for 60 and width 3 two spaces are added, while 1440,
    // already longer, comes back whole.
    EXPECT_EQ(PadRight(sixty, 3), "60  ");
    EXPECT_EQ(sixty, "60  ");
    std::string long1440 = "1440";
    EXPECT_EQ(PadRight(long1440, 3), "1440");

    // Each CR and each LF becomes one space, so a CR LF pair leaves two spaces.
    EXPECT_EQ(StripLineBreaks("a\r\nb\nc\rd"), "a  b c d");
    // The explicit length keeps the embedded null inside the string, so TrimAtNull has something
    // to cut at.
    EXPECT_EQ(TrimAtNull(std::string("abc\0def", 7)), "abc");
    EXPECT_EQ(TrimAtNull("abc"), "abc");

    std::string word = "hELLO wORLD";
    // Every letter but the first of the whole text is lowered, so the second word stays lower
    // case; the argument is changed in place.
    EXPECT_EQ(MakeProperCase(word), "Hello world");
    EXPECT_EQ(word, "Hello world");
    std::string empty;
    EXPECT_EQ(MakeProperCase(empty), "");
    // An empty text comes back empty but is logged as an error, quoted between single quotes.
    EXPECT_EQ(readFile(programLogPath()),
              "20000101,09:05:07,testprog,jsmith,DESK1,Error correcting case of string ''\r\n");

    EXPECT_EQ(ParseDateText("20240315"), QDate(2024, 3, 15));
}

TEST_F(TextHelpersTest, ReadTextFile)
{
    writeFile(path("t.txt"), "a\nb\r\nc");
    // Mode 1 reads line by line, so LF and CR LF ends both become CR LF and a last line without an
    // end gets one; mode 0 returns the bytes as stored.
    EXPECT_EQ(ReadTextFile(path("t.txt"), 1), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(ReadTextFile(path("t.txt"), 0), "a\nb\r\nc");
    EXPECT_TRUE(prompt->records().empty());

    EXPECT_EQ(ReadTextFile(path("none.txt"), 1), "");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Cant load the file " + path("none.txt"));
    EXPECT_EQ(readFile(programLogPath()),
              "20000101,09:05:07,testprog,jsmith,DESK1,Cant load the "
              "file " +
                  path("none.txt") + "\r\n");
}

TEST_F(TextHelpersTest, SortStringsByCharacterCodes)
{
    std::vector<std::string> list{"a", "Z9", "B", "Z10", "b", "A", "", "Z9"};
    // Order is by raw character codes: upper case precedes lower case, and Z10 sorts before Z9
    // because 1 is below 9. Duplicates and the empty text are kept.
    SortStrings(list);
    EXPECT_EQ(list, (std::vector<std::string>{"", "A", "B", "Z10", "Z9", "Z9", "a", "b"}));

    // Many entries, many of them equal, bytes above 127 after ASCII.
    std::mt19937 gen(7);
    std::vector<std::string> many;
    // The high byte is added only when gen() % 3 is zero; five letters with or without it give ten
    // distinct values among 3000 entries, so equal keys abound.
    for (int i = 0; i < 3000; ++i)
        many.push_back(std::string(1, static_cast<char>('A' + gen() % 5)) +
                       (gen() % 3 ? "" : "\xE9"));
    std::vector<std::string> expected = many;
    // The reference comparison casts each char to unsigned char, so the high byte sorts after
    // every ASCII letter even where char is signed.
    std::sort(expected.begin(), expected.end(), [](const std::string& x, const std::string& y) {
        return std::lexicographical_compare(
            x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
                return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
            });
    });
    SortStrings(many);
    EXPECT_EQ(many, expected);

    std::vector<std::string> part{"d", "c", "b", "a"};
    // The bounds are inclusive indexes: only entries 1 and 2 are sorted, and both ends stay where
    // they were.
    QuickSortStrings(part, 1, 2);
    EXPECT_EQ(part, (std::vector<std::string>{"d", "b", "c", "a"}));
    QuickSortStrings(part, 0, 4);  // past the end: logged, nothing sorted
    EXPECT_EQ(part, (std::vector<std::string>{"d", "b", "c", "a"}));
    EXPECT_TRUE(fileExists(programLogPath()));
}

TEST_F(TextHelpersTest, BrowseForFolderGoesThroughThePrompt)
{
    prompt->addAnswer("/home/user/chosen");
    prompt->addAnswer("<cancel>");
    // The parent is null and the prompt answers from its queue; the literal <cancel> answer makes
    // BrowseForFolder return empty text.
    EXPECT_EQ(BrowseForFolder(nullptr, "Pick a folder", 0, 0), "/home/user/chosen");
    EXPECT_EQ(BrowseForFolder(nullptr, "Pick a folder", 0, 17), "");
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].kind, "folder");
    EXPECT_EQ(prompt->records()[0].title, "Pick a folder");
    // With a final argument of 0 the prompt is offered the desktop folder as its starting text;
    // with 17 it is offered the root folder.
    EXPECT_EQ(prompt->records()[0].text,
              QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString());
    EXPECT_EQ(prompt->records()[1].text, "/");
}

}  // namespace
}  // namespace daybrook::test
