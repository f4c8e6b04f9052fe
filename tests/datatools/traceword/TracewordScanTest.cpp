// The scan pass: which files count as recent, which paths it passes over,
// and the events it writes.

#include <filesystem>

#include "TracewordEnv.h"

namespace daybrook::test {
namespace {

// The clock is fixed at 10:00 on 11 March 2026, so file ages and the month file D202603 do not
// depend on the real date.
class TracewordScanTest : public TracewordEnv {
protected:
    void SetUp() override
    {
        TracewordEnv::SetUp();
        setNow(QDateTime(QDate(2026, 3, 11), QTime(10, 0)));
        base = drives + "/c/work/";
        // As START leaves it for the scan pass.
        gBoolStopScan = false;
    }

    // Scans a list of the files given, by their names below base.
    ScanResult scan(const std::vector<std::string>& names, std::int16_t days)
    {
        std::string list;
        // An empty name becomes an empty line in the list.
        for (const std::string& name : names) list += (name.empty() ? "" : base + name) + "\r\n";
        writeFile(path("all-files.txt"), list);
        // The total passed counts the blank names as well.
        return ScanFileList(path("all-files.txt"), days, std::int64_t(names.size()), {});
    }

    std::string base;
};

TEST_F(TracewordScanTest, TheDayBoxReadsItsLeadingNumberRoundedHalfToEven)
{
    // "1.5" and "2.5" both give 2, which is rounding half to even. Leading blanks are skipped and
    // trailing words ignored. "40000" gives 0 because it does not fit the int16 result, whose
    // maximum is 32767.
    const std::pair<const char*, std::int16_t> cases[] = {{"2", 2},   {"", 0},     {"abc", 0},
                                                          {"1.5", 2}, {"2.5", 2},  {"  3 days", 3},
                                                          {"-1", -1}, {"40000", 0}};
    for (const auto& [text, days] : cases) EXPECT_EQ(daysFromText(text), days) << text;
}

TEST_F(TracewordScanTest, AgesAreCalendarDaysByTheClock)
{
    const QDate today = clockNow().date();
    makeFile(base + "today.txt", QDateTime(today, QTime(0, 1)));
    makeFile(base + "yesterday.txt", QDateTime(today.addDays(-1), QTime(0, 1)));
    makeFile(base + "tomorrow.txt", QDateTime(today.addDays(1), QTime(8, 0)));
    makeFile(base + "older.txt", QDateTime(today.addDays(-2), QTime(23, 59)));
    const std::vector<std::string> names = {"today.txt", "yesterday.txt", "tomorrow.txt",
                                            "older.txt", "gone.txt",      ""};

    // Ages are 0, 1, -1 and 2. The older file's age of 2 is not below 2 days, so it is left out.
    // The missing file counts as examined but the blank line does not, which gives 5. Events
    // follow the order of the list.
    const ScanResult two = scan(names, 2);
    EXPECT_TRUE(two.listRead);
    EXPECT_EQ(two.examined, 5);
    EXPECT_EQ(two.added, 3);
    EXPECT_EQ(monthEvents("202603"),
              (std::vector<std::string>{
                  "today.txt (10 bytes)|" + base + "today.txt|20260311 0001",
                  "yesterday.txt (10 bytes)|" + base + "yesterday.txt|20260310 0001",
                  "tomorrow.txt (10 bytes)|" + base + "tomorrow.txt|20260312 0800"}));
    // No days: only a file from the future is younger (in a month that does
    // not hold its event yet).
    std::error_code error;
    // The month file is removed so the next scan's event is not already there.
    ASSERT_TRUE(std::filesystem::remove(data + "D202603.dat", error));
    // With 0 days only the age -1 file passes, since its age is below 0.
    EXPECT_EQ(scan(names, 0).added, 1);
    EXPECT_EQ(monthEvents("202603"), (std::vector<std::string>{"tomorrow.txt (10 bytes)|" + base +
                                                               "tomorrow.txt|20260312 0800"}));
    // Age is counted in calendar days: 23:59 two days back is still 2, and midnight tomorrow is
    // -1.
    EXPECT_EQ(fileAgeDays(QDateTime(today.addDays(-2), QTime(23, 59)), today), 2);
    EXPECT_EQ(fileAgeDays(QDateTime(today.addDays(1), QTime(0, 0)), today), -1);
}

TEST_F(TracewordScanTest, TempFoldersAndTheCacheArePassedOverAndNotExamined)
{
    // This is the folder that the environment set as XDG_CACHE_HOME.
    const std::string cache = drives + "/c/.cache";
    const std::pair<std::string, bool> cases[] = {
        {"/h/u/Temp/a.doc", true},
        {"/h/u/tEmP/a.doc", true},
        {"/h/u/Local Settings/TEMPORARY Internet Files/x/a.gif", true},
        {"/h/u/Temporary Internet Files/a.gif", true},
        {cache + "/mozilla/a.bin", true},
        {"/h/u/Templates/a.doc", false},
        {"/h/u/temp.txt", false},
        {"/h/u/mytemp/a.doc", false},
        {cache + "-old/a.bin", false},
    };
    // Temp folder names match in any case but only as a whole path part. Templates, mytemp and the
    // file temp.txt do not match, and neither does a sibling folder whose name starts with the
    // cache folder's name.
    for (const auto& [p, passed] : cases) EXPECT_EQ(isPassedOverPath(p), passed) << p;

    const QDateTime now = clockNow();
    makeFile(base + "Temp/a.doc", now);
    makeFile(base + "Templates/b.doc", now);
    makeFile(cache + "/c.bin", now);
    writeFile(path("all-files.txt"),
              base + "Temp/a.doc\r\n" + base + "Templates/b.doc\r\n" + cache + "/c.bin\r\n");
    const ScanResult r = ScanFileList(path("all-files.txt"), 2, 3, {});
    // Passed-over paths are not even counted as examined, so only Templates/b.doc counts.
    EXPECT_EQ(r.examined, 1);
    EXPECT_EQ(r.added, 1);
}

TEST_F(TracewordScanTest, TheEventOfAFile)
{
    const QDateTime changed(QDate(2026, 3, 10), QTime(14, 7, 30));
    makeFile(base + "report.doc", changed, 12345);
    makeFile(base + "empty.txt", changed, 0);
    makeFile(base + "big.iso", changed, 1234567);

    const auto r = fileUsageRecord(base + "report.doc");
    ASSERT_TRUE(r);
    EventRecord expected;
    expected.DateEvent = "20260310";
    // Seconds are dropped: 14:07:30 gives "1407".
    expected.TimeEvent = "1407";
    expected.Reference = "Edit";
    expected.length = "1";
    expected.Action = "PCFile";
    expected.url = base + "report.doc";
    // Sizes are grouped by thousands with commas. A size of zero gives an empty number, as the
    // next check shows.
    expected.details = "report.doc (12,345 bytes)";
    EXPECT_EQ(*r, expected);
    EXPECT_EQ(fileUsageRecord(base + "empty.txt")->details, "empty.txt ( bytes)");
    EXPECT_EQ(fileUsageRecord(base + "big.iso")->details, "big.iso (1,234,567 bytes)");
    // A missing file gives no record.
    EXPECT_FALSE(fileUsageRecord(base + "gone.txt"));
}

TEST_F(TracewordScanTest, ASecondScanAddsNothingAndANameCannotAddAField)
{
    const QDateTime changed(QDate(2026, 3, 10), QTime(9, 0));
    // The literal is split because "b" is a hex digit: "\x1fb" would be read as a single escape.
    const std::string odd =
        "a\x1f"
        "b.txt";
    // The name holds the field separator that is passed to FormatRecordLine below. Both details
    // and url show it replaced by a space, so it cannot split the record into another field.
    makeFile(base + odd, changed);
    makeFile(base + "plain.txt", changed);

    EXPECT_EQ(scan({odd, "plain.txt"}, 2).added, 2);
    // Both stand in the month already: the count is of events written.
    EXPECT_EQ(scan({odd, "plain.txt"}, 2).added, 0);
    EXPECT_EQ(
        monthEvents("202603"),
        (std::vector<std::string>{"a b.txt (10 bytes)|" + base + "a b.txt|20260310 0900",
                                  "plain.txt (10 bytes)|" + base + "plain.txt|20260310 0900"}));
}

TEST_F(TracewordScanTest, QueuedEventsReachTheirMonthsInOrder)
{
    makeFile(base + "march.txt", QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    makeFile(base + "feb1.txt", QDateTime(QDate(2026, 2, 28), QTime(9, 0)));
    makeFile(base + "feb2.txt", QDateTime(QDate(2026, 2, 27), QTime(9, 0)));
    // These calls only queue the records; FlushFileUsageRecords writes them.
    for (const char* name : {"march.txt", "feb1.txt", "feb2.txt"}) AddFileUsageRecord(base + name);
    EXPECT_EQ(queuedFileUsageRecords(), 3u);
    EXPECT_EQ(FlushFileUsageRecords(), 3);
    EXPECT_EQ(queuedFileUsageRecords(), 0u);
    EXPECT_EQ(monthEvents("202602").size(), 2u);
    // feb1 comes first because it was queued first, even though feb2 is older.
    EXPECT_EQ(monthEvents("202602")[0].substr(0, 4), "feb1");
    EXPECT_EQ(monthEvents("202603").size(), 1u);
}

// Files of one name and size in four folders, changed in the same minute:
// each gets its event, one of them written by an earlier run is not written
// again, and a rerun writes none.
TEST_F(TracewordScanTest, SameNamedFilesInOtherFoldersEachGetTheirEvent)
{
    const QDateTime changed(QDate(2026, 3, 10), QTime(9, 0, 12));
    std::vector<std::string> names;
    for (const char* folder : {"a", "b", "c", "d"}) {
        names.push_back(std::string(folder) + "/notes.txt");
        // The seconds differ (13 to 16) but all fall in minute 09:00, which is the only time an
        // event keeps.
        makeFile(base + names.back(), changed.addSecs(static_cast<qint64>(names.size())));
    }
    // An earlier run's event of c/notes.txt.
    EventRecord earlier = *fileUsageRecord(base + "c/notes.txt");
    earlier.id = "D202603100001";
    // The month file starts with a blank line; the earlier event's id is set here by hand.
    writeFile(data + "D202603.dat", "\r\n" + FormatRecordLine(earlier, "\x1f", "") + "\r\n");

    // Only 3 are written: c's event already stands in the file and keeps its place at the head,
    // and a, b and d follow in list order.
    EXPECT_EQ(scan(names, 2).added, 3);
    const std::vector<std::string> expected = {
        "notes.txt (10 bytes)|" + base + "c/notes.txt|20260310 0900",
        "notes.txt (10 bytes)|" + base + "a/notes.txt|20260310 0900",
        "notes.txt (10 bytes)|" + base + "b/notes.txt|20260310 0900",
        "notes.txt (10 bytes)|" + base + "d/notes.txt|20260310 0900"};
    EXPECT_EQ(monthEvents("202603"), expected);
    EXPECT_EQ(scan(names, 2).added, 0);
    EXPECT_EQ(monthEvents("202603"), expected);
}

TEST_F(TracewordScanTest, AListThatCannotBeReadScansNothing)
{
    const ScanResult r = ScanFileList(path("missing.txt"), 2, 1, {});
    // The result says the list could not be read, and nothing is added.
    EXPECT_FALSE(r.listRead);
    EXPECT_EQ(r.added, 0);
}

// No event added and no file listed read "0"; larger counts are grouped.
TEST_F(TracewordScanTest, TheSummaryWritesEveryCountAsANumber)
{
    const std::pair<std::int64_t, std::int64_t> counts[] = {{0, 0}, {0, 3}, {1234, 1234567}};
    // A count of zero is written as "0", unlike a zero file size, which gives an empty number.
    const char* const texts[] = {"Added 0 Diary Records on file usage\r\nout of the total 0",
                                 "Added 0 Diary Records on file usage\r\nout of the total 3",
                                 "Added 1,234 Diary Records on file usage\r\nout of the total "
                                 "1,234,567"};
    for (std::size_t i = 0; i < std::size(counts); ++i)
        EXPECT_EQ(summaryText("/d/", counts[i].first, counts[i].second),
                  "Finished adding events to the diary in \r\n/d/\r\n\r\n" + std::string(texts[i]) +
                      " files on the hard disk");
}

}  // namespace
}  // namespace daybrook::test
