/*
 * Checks clsArray, a string list numbered from 1 whose capacity is set by init. The tests cover
 * filling it by parsing delimited text, looking items up by text with or without case, and how it
 * treats an add at a position, a count change and indexes outside its storage, which read as empty
 * text and are logged.
 */
#include "common/TestEnv.h"
#include "foundation/clsArray.h"
#include "foundation/modLog.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

class StringListTest : public TestEnv {};

// Reads items 1 to count, the list's own numbering.
std::vector<std::string> itemsOf(const clsArray& list)
{
    std::vector<std::string> items;
    for (std::int32_t i = 1; i <= list.count(); ++i) items.push_back(list.Item(i));
    return items;
}

TEST_F(StringListTest, CreateByParsingText)
{
    std::string hundredTwenty = " ";
    for (int i = 1; i <= 120; ++i) hundredTwenty += "," + std::to_string(i);
    hundredTwenty += ",";

    const struct {
        std::string text;
        std::vector<std::string> items;
    } cases[] = {
        {" ,Ulvard,Velsa,", {"Ulvard", "Velsa"}},
        {"A,B,", {"B"}},        // the text before the first comma is never an item
        {" , ,X,", {"", "X"}},  // blanks make an empty item, nothing is skipped
        {",,  Ulvard  ,", {"Ulvard"}},
        {"no delimiter", {}},
    };
    // Segments after the first delimiter become items with blanks trimmed; a blank segment gives
    // an empty item, and a text with no delimiter gives none.
    for (const auto& c : cases) {
        clsArray list;
        std::int32_t size = 99;
        // Each run builds a fresh list with room for 99.
        list.init(size);
        list.CreateByParsingText(c.text, ',');
        EXPECT_EQ(itemsOf(list), c.items) << c.text;
    }

    clsArray list;
    std::int32_t size = 99;
    list.init(size);
    list.CreateByParsingText(hundredTwenty, ',');
    // 120 numbers with room for 99: parsing stops at the 99th item and shows no box.
    ASSERT_EQ(list.count(), 99);
    EXPECT_EQ(list.Item(99), "99");
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(StringListTest, GetIndexByText)
{
    clsArray list;
    std::int32_t size = 99;
    list.init(size);
    list.Add("Ulvard", 1);
    list.Add("Velsa", 1);
    const struct {
        const char* text;
        bool caseSens;
        std::int32_t index;
    } cases[] = {{"velsa", false, 2},  {"velsa", true, 0},   {"Velsa", true, 2},
                 {"Velsa ", false, 0}, {"ULVARD", false, 1}, {"Nobody", false, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(list.GetIndexByText(c.text, 2, c.caseSens), c.index) << c.text;
}

TEST_F(StringListTest, NumbersAndCounts)
{
    clsArray list;
    std::int32_t size = 0;
    list.init(size);
    // A size of 0 is raised to 1 through the reference argument, and item 0 of the empty list
    // reads as empty text.
    EXPECT_EQ(size, 1);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.Item(0), "");

    list.Add("one", 1);
    list.Add("two", 2);  // told, then appended all the same
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "ndx isnt setup to add at specific point yet");
    EXPECT_EQ(itemsOf(list), (std::vector<std::string>{"one", "two"}));

    // Setting the count to 10 leaves it reporting the two items added.
    list.count(10);
    EXPECT_EQ(list.count(), 2);
    list.Item(2, "second");
    EXPECT_EQ(list.Item(2), "second");

    // Outside the storage: an empty text and a log line, the list unchanged.
    EXPECT_FALSE(fileExists(programLogPath()));
    // Reads of index 3 and -1 give empty text; the writes to 5 and 0 change nothing, and item 0
    // still reads empty.
    EXPECT_EQ(list.Item(3), "");
    EXPECT_EQ(list.Item(-1), "");
    list.Item(5, "x");
    list.Item(0, "x");
    EXPECT_EQ(list.Item(0), "");
    EXPECT_EQ(itemsOf(list), (std::vector<std::string>{"one", "second"}));
    // These out-of-range accesses are what created the log file.
    EXPECT_NE(readFile(programLogPath()), "");
}

}  // namespace
}  // namespace daybrook::test
