/*
 * Checks how LoadDiaryData fills the global diary array from a month file, and how FindEvent and
 * FindRecordIndexByID search what it loaded. Each test writes month files through the fixture's
 * path() and loads by date. It then checks the globals the load sets: the array, the count, the
 * current and extra file, the date, the file stamp and the extra-month flag. It also checks the
 * prompt records and the log text the fixture captures. When a file starts with an empty line,
 * that line is record 0 in every expected index.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <QDir>

#include "DiaryStoreEnv.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

class LoadTest : public DiaryStoreEnv {
protected:
    // Builds one stored line whose date field is characters 1 to 8 of the identifier, so
    // "D200112050001" gives "20011205", with the details after the empty fields. An empty eol
    // leaves the line unended, as a file's last line may be.
    static std::string event(const std::string& id, const std::string& time,
                             const std::string& details, const std::string& eol = "\r\n")
    {
        return lineOf({id, id.substr(1, 8), "Ref", time, "30", "", "", "", "", "", "", "", "", "",
                       details}) +
               eol;
    }
};

TEST_F(LoadTest, ANewMonthLoadsAsOneBlankRecord)
{
    // Set before loading, since the test ends by looking for the load's summary line in the log.
    glbLogLevel = 3;
    // No December file exists yet, so the load gets a fresh month whose lone CR LF is the blank
    // record 0. The count is therefore 1, with one further entry after it.
    LoadDiaryData(QDate(2001, 12, 5));
    EXPECT_EQ(glbDiaryEventCount, 1);
    ASSERT_EQ(glbDiaryEvents.size(), 2u);
    EXPECT_EQ(glbDiaryEvents[0], EventRecord{});
    EXPECT_EQ(glbCurrentDiaryFile, path("D200112.dat"));
    EXPECT_EQ(glbMainDiaryFile, glbCurrentDiaryFile);
    EXPECT_EQ(glbDiaryDate, QDate(2001, 12, 5));
    EXPECT_EQ(glbDiaryFileTime, fileStamp(glbCurrentDiaryFile));
    EXPECT_FALSE(gBoolExtraDiaryDataLoaded);
    // The two spaces before the count are part of the logged text.
    EXPECT_NE(logText().find("LoadDiaryData loaded  1 records from " + path("D200112.dat")),
              std::string::npos);
}

TEST_F(LoadTest, LinesLoadAsTheyStandWhateverTheirEnding)
{
    // Bytes above 0x7F must come back unchanged, with no character-set conversion.
    const std::string ansi = "Caf\xe9 \x80 r\xe9union";
    // The leading CR LF is record 0. The three events end with CR LF, a lone LF and nothing at
    // all, so four records load.
    writeFile(path("D200112.dat"), "\r\n" + event("D200112050001", "0900", ansi) +
                                       event("D200112050002", "1000", "lf only", "\n") +
                                       event("D200112060001", "1100", "no line end", ""));
    LoadDiaryData(QDate(2001, 12, 5));
    ASSERT_EQ(glbDiaryEventCount, 4);
    EXPECT_EQ(glbDiaryEvents[1].details, ansi);
    EXPECT_EQ(glbDiaryEvents[2].details, "lf only");
    EXPECT_EQ(glbDiaryEvents[3].details, "no line end");
    // Formatting the loaded record with the 0x1F separator and adding CR LF must give back exactly
    // the bytes written.
    EXPECT_EQ(FormatRecordLine(glbDiaryEvents[1], "\x1f", "") + "\r\n",
              event("D200112050001", "0900", ansi));
}

// 40000 events, more than a signed 16-bit count holds, must all load.
TEST_F(LoadTest, AMonthOfMoreThan32767LinesLoadsWhole)
{
    std::string content = "\r\n";
    for (int i = 1; i <= 40000; ++i) {
        char id[16];
        // Spreads identifiers over days 01 to 05 with sequences 0001 to 9000. For i = 40000, 40000
        // / 9000 = 4 gives day 05 and 40000 % 9000 + 1 = 4001, so the identifier is
        // "D200112054001".
        std::snprintf(id, sizeof id, "D2001120%d%04d", 1 + i / 9000, i % 9000 + 1);
        content += event(id, "0900", "event " + std::to_string(i));
    }
    writeFile(path("D200112.dat"), content);
    LoadDiaryData(QDate(2001, 12, 5));
    // 40001 is the empty first line plus the 40000 events. Events sit in file order, so index
    // 40000 is the last one.
    EXPECT_EQ(glbDiaryEventCount, 40001);
    EXPECT_EQ(glbDiaryEvents.size(), 40002u);
    EXPECT_EQ(glbDiaryEvents[40000].details, "event 40000");
}

// With a seven-day view, a date near either end of March also loads the neighbouring month: the
// 3rd pulls in February, the 28th April, and the 15th neither.
TEST_F(LoadTest, WeekViewAddsTheAdjacentMonth)
{
    glbNumDaysToDisplay = 7;
    // These files have no leading empty line, so March's event is index 0 and the extra month's
    // event follows at index 1.
    writeFile(path("D200102.dat"), event("D200102240001", "0900", "february"));
    writeFile(path("D200103.dat"), event("D200103030001", "0900", "march"));
    writeFile(path("D200104.dat"), event("D200104040001", "0900", "april"));
    struct Case {
        int day;
        std::string extraFile, extraDetails;
    };
    const std::vector<Case> cases = {
        {3, path("D200102.dat"), "february"}, {15, "", ""}, {28, path("D200104.dat"), "april"}};
    // Each load starts over: the 15th, run after the 3rd, must clear the flag and drop February's
    // record.
    for (const Case& c : cases) {
        LoadDiaryData(QDate(2001, 3, c.day));
        EXPECT_EQ(glbCurrentDiaryFile, path("D200103.dat"));
        EXPECT_EQ(glbDiaryEvents[0].details, "march");
        if (c.extraFile.empty()) {
            EXPECT_FALSE(gBoolExtraDiaryDataLoaded);
            EXPECT_EQ(glbDiaryEventCount, 1);
            EXPECT_EQ(glbDiaryEvents.size(), 2u);
            continue;
        }
        EXPECT_TRUE(gBoolExtraDiaryDataLoaded) << c.day;
        EXPECT_EQ(glbExtraDiaryFile, c.extraFile);
        EXPECT_EQ(glbDiaryEventCount, 2);
        ASSERT_EQ(glbDiaryEvents.size(), 4u);
        EXPECT_EQ(glbDiaryEvents[1].details, c.extraDetails);
        EXPECT_EQ(glbDiaryEvents[3], EventRecord{});
    }

    // A second adjacent month is refused.
    LoadDiaryData(QDate(2001, 3, 3));
    // Loading March from the 3rd already pulled in February. A further call for April must leave
    // the extra file and the count as they were and only log the warning.
    LoadExtraDiaryData(QDate(2001, 4, 4));
    EXPECT_EQ(glbExtraDiaryFile, path("D200102.dat"));
    EXPECT_EQ(glbDiaryEventCount, 2);
    EXPECT_NE(logText().find("WARNING - LoadExtraDiaryData function called for 2001-04-04 but "
                             "exited function without loading data because the flag "
                             "'gBoolExtraDiaryDataLoaded' was set to TRUE'"),
              std::string::npos);
}

// A read failure is reported with the error number and its text, here 21 for a directory. It
// leaves count 0 with one entry, the stamp set to "garbage" and the requested date kept.
TEST_F(LoadTest, FailedLoadsLeaveAConsistentArray)
{
    // A folder standing where a month file should be opens but cannot be read.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("D200112.dat"))));
    LoadDiaryData(QDate(2001, 12, 5));
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "An error occurred while loading the Diary datafile \r\n21 = Is a directory");
    EXPECT_EQ(glbDiaryFileTime, "garbage");
    EXPECT_EQ(glbDiaryEventCount, 0);
    EXPECT_EQ(glbDiaryEvents.size(), 1u);
    EXPECT_EQ(glbDiaryDate, QDate(2001, 12, 5));

    // The adjacent month fails: none of it may stay behind in the array.
    prompt->clearRecords();
    // March now loads, but its February neighbour is a directory, so the result must match a plain
    // March load with the flag cleared.
    glbNumDaysToDisplay = 7;
    writeFile(path("D200103.dat"), event("D200103030001", "0900", "march"));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("D200102.dat"))));
    LoadDiaryData(QDate(2001, 3, 3));
    EXPECT_FALSE(gBoolExtraDiaryDataLoaded);
    EXPECT_EQ(glbDiaryEventCount, 1);
    EXPECT_EQ(glbDiaryEvents.size(), 2u);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "Error occurred loading extra information 21 = Is a directory");
    EXPECT_NE(logText().find("Error occurred loading extra information 21"), std::string::npos);
}

// The stamp must tell apart two writes of equal size within one second, so it has to carry
// nanoseconds.
TEST_F(LoadTest, StampSeesAChangeWithinTheSameSecond)
{
    const std::string file = path("D200112.dat");
    writeFile(file, event("D200112050001", "0900", "one"));
    // Pins both access and modification time, the pair utimensat takes, to the same second at
    // nanosecond 100.
    struct timespec times[2] = {{1000000000, 100}, {1000000000, 100}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    LoadDiaryData(QDate(2001, 12, 5));
    EXPECT_EQ(glbDiaryFileTime, fileStamp(file));

    // Same size, same second, a later nanosecond.
    writeFile(file, event("D200112050001", "0900", "two"));
    // Only the modification time moves, to nanosecond 200. The rewrite above has the same length,
    // so the size cannot reveal the change.
    times[1].tv_nsec = 200;
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    // glbDiaryFileTime still holds the stamp from the load, so it must differ from the file's new
    // stamp.
    EXPECT_NE(glbDiaryFileTime, fileStamp(file));
}

TEST_F(LoadTest, FindingRecords)
{
    // Indices are: 0 the empty first line; 1 to 3 the 5th at 0900, 1200 and 1400; 4 the 6th at
    // 1200.
    writeFile(path("D200112.dat"), "\r\n" + event("D200112050001", "0900", " lunch ") +
                                       event("D200112050002", "1200", "lunch") +
                                       event("D200112050003", "1400", "lunch") +
                                       event("D200112060001", "1200", "lunch"));
    LoadDiaryData(QDate(2001, 12, 5));

    // A trailing space in the searched text still finds the 1200 lunch at index 2.
    EXPECT_EQ(FindEvent(QDate(2001, 12, 5), "1200", "lunch "), 2);
    // No event stands at 1300, and the search yields index 3, the 1400 lunch of the same day.
    EXPECT_EQ(FindEvent(QDate(2001, 12, 5), "1300", "lunch"), 3);
    EXPECT_EQ(FindEvent(QDate(2001, 12, 7), "1200", "lunch"), -1);

    EXPECT_EQ(FindRecordIndexByID("D200112060001"), 4);
    // Identifiers match whole: one digit short of a real identifier finds nothing.
    EXPECT_EQ(FindRecordIndexByID("D20011206000"), -1);
    // An empty identifier matches record 0, the empty first line.
    EXPECT_EQ(FindRecordIndexByID(""), 0);
}

}  // namespace
}  // namespace daybrook::test
