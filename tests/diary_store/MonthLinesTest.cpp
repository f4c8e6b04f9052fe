// Month files as they come to users' PCs: lines ended by a lone CR, records
// run together on one line, blank lines by the million, a month at the
// readers' cap. Each goes through the load and the save the programs use.

#include <algorithm>

#include "DiaryStoreEnv.h"
#include "diary_store/DiaryChanges.h"
#include "diary_store/MonthTextSearch.h"
#include "diary_store/StoreText.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

std::string id(int day, int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "D200112%02d%04d", day, n);
    return text;
}

// A stored line without its line end.
std::string bare(const std::string& line)
{
    return line.substr(0, line.size() - 2);
}

// The lines of a hundred events, twenty on each of five days; the last one
// of the fifth day ("event 99") with the details given.
std::vector<std::string> hundredLines(const std::string& lastDetails = "event 99")
{
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i)
        lines.push_back(bare(
            ev(id(1 + i % 5, 1 + i / 5), i == 99 ? lastDetails : "event " + std::to_string(i))));
    return lines;
}

// The hundred events, each line ended as given.
std::string hundredEvents(const std::string& end)
{
    std::string bytes;
    for (const std::string& line : hundredLines()) bytes += line + end;
    return bytes;
}

class MonthLinesTest : public DiaryStoreEnv {
protected:
    std::string dec() const { return path("D200112.dat"); }
    void loadDecember(const std::string& content)
    {
        writeFile(dec(), content);
        LoadDiaryData(QDate(2001, 12, 5));
    }
    EventRecord& loaded(const std::string& eventId)
    {
        const std::int32_t index = FindRecordIndexByID(eventId);
        EXPECT_NE(index, -1) << eventId;
        return glbDiaryEvents.at(std::size_t(std::max(index, 0)));
    }
    // The month's lines, each with CR LF, in the order a save writes its
    // own: sorted.
    static std::string savedAs(std::vector<std::string> lines)
    {
        std::sort(lines.begin(), lines.end());
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        return bytes;
    }
};

// Every reader of a month cuts its lines alike, whatever ends them: the
// load, the save, the append's identifier and duplicate tests, the delete
// and the search.
TEST_F(MonthLinesTest, EveryReaderCutsLinesAtCrLfLfOrALoneCr)
{
    std::string mixed = hundredEvents("\r");
    for (std::size_t i = 0, n = 0; i < mixed.size(); ++i)
        if (mixed[i] == '\r' && ++n % 3 == 0) mixed.replace(i, 1, n % 2 ? "\n" : "\r\n");
    const std::pair<const char*, std::string> months[] = {
        {"lone CR", hundredEvents("\r")},
        {"LF", hundredEvents("\n")},
        {"CR LF", hundredEvents("\r\n")},
        {"mixed", mixed},
    };
    const std::vector<std::string> changed = hundredLines("changed");
    for (const auto& [what, content] : months) {
        SCOPED_TRACE(what);
        loadDecember(content);
        ASSERT_EQ(glbDiaryEventCount, 100);
        EXPECT_EQ(loaded(id(3, 9)).details, "event 42");

        // A save of one changed event writes the hundred, in CR LF.
        loaded(id(5, 20)).details = "changed";
        ASSERT_TRUE(SaveDiaryArray());
        EXPECT_EQ(readFile(dec()), savedAs(changed));

        // An append finds an event already there, and gives a new one the
        // identifier after the last of its day.
        writeFile(dec(), content);
        EventRecord again = newEvent("20011203", "event 42");
        EXPECT_FALSE(AddDiaryRecord(again));
        EventRecord added = newEvent("20011203", "new");
        ASSERT_TRUE(AddDiaryRecord(added));
        EXPECT_EQ(added.id, id(3, 21));

        // A delete takes the one line asked for.
        writeFile(dec(), content);
        std::vector<std::string> removed;
        const std::string key = id(1, 1) + "\x1f";
        ASSERT_TRUE(deleteEventLines(
            dec(), [&](std::string_view line) { return line.substr(0, key.size()) == key; },
            Mark::No, &removed));
        EXPECT_EQ(removed, std::vector<std::string>{changed[0]});
        LoadDiaryData(QDate(2001, 12, 5));
        EXPECT_EQ(glbDiaryEventCount, 99);

        // A search finds the lines that hold the text, each alone.
        std::vector<std::string> found;
        MonthTextSearch("EVENT 4").searchBytes(
            content, [&](std::string_view line) { found.emplace_back(line); });
        EXPECT_EQ(found.size(), 11u);  // "event 4" and "event 40" to "event 49"
        for (const std::string& line : found) EXPECT_EQ(separatorCount(line), 15u) << line;
    }
}

// A record that lost its line end runs into the next: the line is read as
// the records it holds, and a save keeps them all, each a line. A line of
// more fields that does not split into records shows as one event, and
// stays as the file holds it until that event is changed or deleted.
TEST_F(MonthLinesTest, ALineOfJoinedRecordsIsReadAsItsRecordsAndASaveLosesNone)
{
    const std::string a = bare(ev(id(5, 1), "first of the pair"));
    const std::string b = bare(ev(id(5, 2), "second of the pair"));
    const std::string c = bare(ev(id(6, 1), "alone"));
    // A record cut short, then a whole one: no run of whole records.
    const std::string overLong =
        bare(ev(id(8, 1), "torn")).substr(0, 39) + bare(ev(id(7, 1), "behind a torn record"));
    ASSERT_EQ(separatorCount(overLong), 18u);
    loadDecember("\r\n" + a + b + "\r\n" + c + "\r\n" + overLong + "\r\n");
    EXPECT_EQ(glbDiaryEventCount, 5);  // the empty first line, the pair, c, the long line
    EXPECT_EQ(loaded(id(5, 1)).details, "first of the pair");
    EXPECT_EQ(loaded(id(5, 2)).details, "second of the pair");
    EXPECT_EQ(loaded(id(8, 1)).DateEvent, "20011208");

    // An append sees the identifier inside the line.
    EventRecord added = newEvent("20011205", "third");
    ASSERT_TRUE(AddDiaryRecord(added));
    EXPECT_EQ(added.id, id(5, 3));
    const std::string third = bare(ev(id(5, 3), "third"));

    // A save of another event keeps both records of the pair, and the long
    // line byte for byte; no duplicate identifier is asked about.
    LoadDiaryData(QDate(2001, 12, 5));
    loaded(id(6, 1)).details = "alone, changed";
    const std::string cChanged = bare(ev(id(6, 1), "alone, changed"));
    ASSERT_TRUE(SaveDiaryArray());
    EXPECT_EQ(readFile(dec()), savedAs({a, b, third, cChanged, overLong}));
    EXPECT_TRUE(prompt->records().empty());

    // A delete of one record of the pair takes that record alone, wherever
    // the pair still stands as one line.
    writeFile(dec(),
              "\r\n" + a + b + "\r\n" + third + "\r\n" + cChanged + "\r\n" + overLong + "\r\n");
    LoadDiaryData(QDate(2001, 12, 5));
    ASSERT_TRUE(DeleteDiaryRecord(FindRecordIndexByID(id(5, 2))));
    EXPECT_EQ(readFile(dec()), savedAs({a, third, cChanged, overLong}));

    // An edit of the event the long line shows replaces the whole line.
    LoadDiaryData(QDate(2001, 12, 5));
    EventRecord& shown = loaded(id(8, 1));
    shown.TimeEvent = "1000";
    shown.details = "mended";
    const std::string mended = FormatRecordLine(shown, "\x1f", "");
    ASSERT_TRUE(SaveDiaryArray());
    EXPECT_EQ(readFile(dec()), savedAs({a, third, cChanged, mended}));
}

// A whole-month save that would pass the cap every reader of a month keeps
// to writes nothing: the month stays readable, and the save fails as a save
// fails.
TEST_F(MonthLinesTest, ASaveThatWouldPassTheReadersCapIsRefused)
{
    const std::string head = "\r\n" + ev(id(5, 1), "one");
    // Then a line that is no record, so that the month loads as the one event.
    std::string content = head;
    content.resize(MonthFileCap - 100, 'x');
    content += "\r\n";
    loadDecember(content);
    ASSERT_EQ(glbDiaryEventCount, 2);
    loaded(id(5, 1)).details = std::string(200, 'y');
    prompt->addAnswer("OK");  // the month is large for its events: go on
    prompt->addAnswer("No");

    EXPECT_FALSE(SaveDiaryArray());
    EXPECT_TRUE(readFileBytes(dec()) == content);
    EXPECT_FALSE(fileExists(dec() + ".dataChanged"));
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[1].title, "Error Saving Diary Datafile :" + dec());
    EXPECT_EQ(prompt->records()[1].text.find("An error occurred while saving the diary file. Err#" +
                                             std::to_string(EFBIG)),
              0u);
    const std::string log = logText();
    EXPECT_NE(log.find("SaveDiaryArray - " + dec() + " would grow past 64 MB"), std::string::npos);

    // The same in a save of two months: neither is written.
    const std::string jan = path("D200201.dat");
    writeFile(jan, "\r\n" + ev("D200201020001", "january"));
    glbNumDaysToDisplay = 7;
    LoadDiaryData(QDate(2001, 12, 28));
    ASSERT_TRUE(gBoolExtraDiaryDataLoaded);
    loaded(id(5, 1)).details = std::string(200, 'y');
    prompt->clearRecords();
    prompt->addAnswer("No");
    EXPECT_FALSE(SaveDiaryArray());
    EXPECT_TRUE(readFileBytes(dec()) == content);
    EXPECT_EQ(readFile(jan), "\r\n" + ev("D200201020001", "january"));
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Diary - Problem saving Database file ");
    EXPECT_NE(
        logText().find("SaveMultipleMonthsDiaryDataToDisk - " + dec() + " would grow past 64 MB"),
        std::string::npos);
}

// Blank lines up to the cap load as the one blank record a month's empty
// first line gives, in the memory of the bytes; a save drops them.
TEST_F(MonthLinesTest, AMonthOfBlankLinesUpToTheCapLoadsAndSaves)
{
    std::string content = "\r\n" + hundredEvents("\r\n");
    std::size_t end = content.size();
    content.resize(MonthFileCap - (MonthFileCap - end) % 2);
    for (; end < content.size(); end += 2) {
        content[end] = '\r';
        content[end + 1] = '\n';
    }
    writeFile(dec(), content);
    content = std::string();

    // The blank lines add no record: the array holds the first empty line,
    // the events and the spare.
    LoadDiaryData(QDate(2001, 12, 5));
    EXPECT_EQ(glbDiaryEventCount, 101);
    EXPECT_EQ(glbDiaryEvents.size(), 102u);

    loaded(id(5, 20)).details = "changed";
    prompt->addAnswer("OK");  // the month is large for its events: go on
    ASSERT_TRUE(SaveDiaryArray());
    const std::vector<std::string> changed = hundredLines("changed");
    EXPECT_EQ(readFile(dec()), savedAs(changed));
}

}  // namespace
}  // namespace daybrook::test
