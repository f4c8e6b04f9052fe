/*
 * These tests check AddDiaryRecord and AddDiaryRecords, which append each event to the file of its
 * month, D<yyyymm>.dat, with an identifier made of "D", the date and a four-digit number. An event
 * already on file is not added again. An event is refused, with one log line, when its date is
 * invalid or no identifier is free for that date. They also read and update shared globals: the
 * data folder, the current month file and that file's stamp. The tests build input with record and
 * the expected file lines with stored, rewriting the month file before each case so that cases
 * stay independent.
 */
#include <QDir>

#include "DiaryStoreEnv.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

EventRecord record(const std::string& date, const std::string& time, const std::string& details)
{
    // Only the date, time and details change between tests; Reference and length are fixed, so two
    // records differ only where a case makes them differ.
    EventRecord r;
    r.DateEvent = date;
    r.TimeEvent = time;
    r.Reference = "Appointment";
    r.length = "30";
    r.details = details;
    return r;
}

// A stored line: identifier, its date, a start time, a reminder time, details.
std::string stored(const std::string& id, const std::string& time, const std::string& details,
                   const std::string& remindTime = "")
{
    // id.substr(1, 8) takes the date digits after the "D", so "D200112050007" gives "20011205".
    // The reminder time goes to position 10 and the details to position 14 of the 15 fields.
    return lineOf({id, id.substr(1, 8), "Appointment", time, "30", "", "", "", "", "", remindTime,
                   "", "", "", details}) +
           "\r\n";
}

using AddRecordTest = DiaryStoreEnv;

TEST_F(AddRecordTest, AppendsToTheMonthOfTheRecordWithThatFilesNextIdentifier)
{
    writeFile(path("D200112.dat"), "\r\n" + stored("D200112050007", "0900", "seven"));
    LoadDiaryData(QDate(2001, 12, 5));

    // There is no January file yet, so it is created and its first identifier for 20020110 is
    // numbered 0001.
    EventRecord january = record("20020110", "1000", "new year");
    ASSERT_TRUE(AddDiaryRecord(january));
    EXPECT_EQ(january.id, "D200201100001");
    EXPECT_EQ(glbCurrentDiaryFile, path("D200201.dat"));
    EXPECT_EQ(readFile(path("D200201.dat")),
              "\r\n" + FormatRecordLine(january, "\x1f", "") + "\r\n");
    // After the write, the stored file stamp matches the file that was written.
    EXPECT_EQ(glbDiaryFileTime, fileStamp(path("D200201.dat")));

    EventRecord december = record("20011205", "1100", "eight");
    ASSERT_TRUE(AddDiaryRecord(december));
    // December holds one line, numbered 0007, yet the new record gets 0008. The number follows the
    // one already on file, not a count of the lines.
    EXPECT_EQ(december.id, "D200112050008");
    EXPECT_EQ(glbCurrentDiaryFile, path("D200112.dat"));
    // An append leaves no change marker.
    EXPECT_FALSE(fileExists(path("D200112.dat.dataChanged")));
}

TEST_F(AddRecordTest, AnEventWhoseTextsStandAsFieldsOfOneLineIsNotAddedAgain)
{
    struct Case {
        std::string time, details;
        bool added;
    };
    const std::vector<Case> cases = {
        {"0900", "Team meeting", false},
        {"1400", "Team meeting", false},  // the reminder time matches as well
        {"1000", "Team meeting", true},
        {"0900", "Team", true},  // a whole field, not part of one
        {"0900", "Team meeting ", true},
        {"0800", "Line one\r\ntwo", false},  // compared as the writer stored it
    };
    glbLogLevel = 3;
    glbCurrentDiaryFile = path("D200112.dat");
    // The second stored line keeps "Line one  two" with two spaces, which is how "Line one\r\ntwo"
    // looks once each of "\r" and "\n" becomes a space.
    const std::string content = "\r\n" + stored("D200112050001", "0900", "Team meeting", "1400") +
                                stored("D200112050002", "0800", "Line one  two");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time + " " + c.details);
        // The file is rewritten for each case so that an earlier add cannot change what a later
        // case finds.
        writeFile(path("D200112.dat"), content);
        EventRecord r = record("20011205", c.time, c.details);
        // The id is set beforehand to show that a refused add leaves it as it was.
        r.id = "kept";
        EXPECT_EQ(AddDiaryRecord(r), c.added);
        if (!c.added) {
            EXPECT_EQ(readFile(path("D200112.dat")), content);
            EXPECT_EQ(r.id, "kept");
            EXPECT_NE(
                logText().find("AddDiaryRecord: Cant add " + c.details + "  - already exists"),
                std::string::npos);
        } else {
            // This follows the 0001 and 0002 already on file.
            EXPECT_EQ(r.id, "D200112050003");
        }
    }
}

// Events that stand for one file each are known by their path: a file of
// the same name and size in another folder is another event. Every other
// writer keeps going by the details. Alone and in a batch large enough for
// the month's fields to be indexed alike.
TEST_F(AddRecordTest, AFilesEventIsKnownByItsPathAndEveryOtherByItsDetails)
{
    const std::string content =
        "\r\n" +
        lineOf({"D200112050001", "20011205", "Edit", "0900", "1", "PCFile", "", "/home/ann/a/x.txt",
                "", "", "", "", "", "", "x.txt (10 bytes)"}) +
        "\r\n";
    struct Case {
        std::string time, url, details;
        SameEventBy by;
        AddOutcome outcome;
    };
    using enum AddOutcome;
    const std::vector<Case> cases = {
        {"0900", "/home/ann/a/x.txt", "x.txt (10 bytes)", SameEventBy::Url, AlreadyThere},
        {"0900", "/home/ann/b/x.txt", "x.txt (10 bytes)", SameEventBy::Url, Added},
        {"0900", "/home/ann/a/x.txt", "x.txt (12 bytes)", SameEventBy::Url, AlreadyThere},
        {"0901", "/home/ann/a/x.txt", "x.txt (10 bytes)", SameEventBy::Url, Added},
        {"0900", "", "x.txt (10 bytes)", SameEventBy::Url, AlreadyThere},  // no path: details
        {"0900", "/home/ann/b/x.txt", "x.txt (10 bytes)", SameEventBy::Details, AlreadyThere},
        {"0900", "/home/ann/a/x.txt", "y.txt", SameEventBy::Details, Added},
    };
    const auto recordOf = [](const Case& c) {
        EventRecord r = record("20011205", c.time, c.details);
        r.url = c.url;
        return r;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time + " " + c.url + " " + c.details);
        writeFile(path("D200112.dat"), content);
        std::vector<EventRecord> one{recordOf(c)};
        std::vector<AddOutcome> outcome;
        AddDiaryRecords(one, nullptr, &outcome, c.by);
        EXPECT_EQ(outcome, std::vector<AddOutcome>{c.outcome});

        // Among seven others of other days, and after them.
        writeFile(path("D200112.dat"), content);
        std::vector<EventRecord> batch;
        for (int day = 10; day < 17; ++day) {
            batch.push_back(recordOf(c));
            // The dates run from "20011210" to "20011216", so none of these seven clash with the
            // stored event; only the last record can.
            batch.back().DateEvent = "200112" + std::to_string(day);
        }
        batch.push_back(recordOf(c));
        std::vector<AddOutcome> outcomes;
        AddDiaryRecords(batch, nullptr, &outcomes, c.by);
        EXPECT_EQ(outcomes.back(), c.outcome);
        // The seven records on other days are always added, plus the last one when its case adds
        // it.
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), Added), 7 + (c.outcome == Added));
    }
}

TEST_F(AddRecordTest, NothingIsWrittenWithoutARealDateOrAFreeIdentifier)
{
    glbCurrentDiaryFile = path("D200112.dat");
    // The bad dates are: an empty string, seven digits, month 13, letters, 30 February 2001, and a
    // leading space.
    for (const std::string date : {"", "2001125", "20011305", "2001ab05", "20010230", " 2001120"}) {
        SCOPED_TRACE(date);
        const std::string before = logText();
        EventRecord r = record(date, "0900", "no date");
        EXPECT_FALSE(AddDiaryRecord(r));
        EXPECT_EQ(r.id, "");
        const std::string logged = logText().substr(before.size());
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
        // Each refusal writes exactly one log line, which quotes the rejected date.
        EXPECT_NE(logged.find("'" + date + "' is not a date (yyyymmdd)"), std::string::npos);
    }
    // No month file is created for a refused date.
    EXPECT_EQ(QDir(QString::fromStdString(folder())).entryList({"D*"}).size(), 0);

    // The only line for 20011205 already has 9999, so no four-digit number is left for that date;
    // the add is refused and the file is unchanged.
    const std::string full = "\r\n" + stored("D200112059999", "0900", "last one");
    writeFile(path("D200112.dat"), full);
    EventRecord r = record("20011205", "1000", "one too many");
    const std::string before = logText();
    EXPECT_FALSE(AddDiaryRecord(r));
    EXPECT_EQ(readFile(path("D200112.dat")), full);
    const std::string logged = logText().substr(before.size());
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
}

TEST_F(AddRecordTest, ALastLineWithoutItsLineEndKeepsItsOwnLine)
{
    const std::string line = stored("D200112050001", "0900", "no line end");
    // The last line is stored without its "\r\n".
    writeFile(path("D200112.dat"), "\r\n" + line.substr(0, line.size() - 2));
    EventRecord r = record("20011205", "1000", "next");
    ASSERT_TRUE(AddDiaryRecord(r));
    // A line end is supplied before the new line, so the stored line keeps its own line and gets
    // no text added to it.
    EXPECT_EQ(readFile(path("D200112.dat")),
              "\r\n" + line + FormatRecordLine(r, "\x1f", "") + "\r\n");
    EXPECT_EQ(r.id, "D200112050002");
}

TEST_F(AddRecordTest, AFailedAppendIsCutBackAndTriedOnceMore)
{
    writeFile(path("D200112.dat"), "\r\n");
    glbCurrentDiaryFile = path("D200112.dat");
    // The first write fails; the add must remove the partly written bytes and try again, so the
    // file ends with exactly one copy of the line.
    injectWriteFailure(1);
    EventRecord r = record("20011205", "0900", "retried");
    ASSERT_TRUE(AddDiaryRecord(r));
    EXPECT_EQ(readFile(path("D200112.dat")), "\r\n" + FormatRecordLine(r, "\x1f", "") + "\r\n");
    EXPECT_NE(logText().find("AddDiaryRecord - force all files to close to allow saving of diary "
                             "record"),
              std::string::npos);
}

// The batch must leave files, identifiers and results exactly as adding the
// same records one at a time does, also where the identifier scan has its
// corners: a 0-byte file (the first line then decides the letter), a date
// running out of identifiers, a duplicate inside the batch, a return to a
// month after another one.
TEST_F(AddRecordTest, ABatchDoesExactlyWhatSingleAddsDo)
{
    // December holds 0004 on 20011205 with reminder 1500 and 9998 on 20011207; January is a 0-byte
    // file.
    auto fixture = [](const std::string& dir) {
        QDir().mkpath(QString::fromStdString(dir));
        writeFile(dir + "/D200112.dat", "\r\n" +
                                            stored("D200112050004", "0900", "in file", "1500") +
                                            stored("D200112079998", "0900", "nearly full"));
        writeFile(dir + "/D200201.dat", "");
    };
    std::vector<EventRecord> records = {
        record("20011205", "0900", "in file"),  // duplicate of the file
        record("20011205", "1500", "in file"),  // its reminder time
        record("20011205", "1000", "first"),      record("20011206", "1000", "other day"),
        record("20011205", "1000", "first"),  // duplicate of the batch
        record("2001120", "1000", "bad date"),    record("20011207", "1000", "last free"),
        record("20011207", "1100", "none left"),  record("20020103", "0900", "empty file"),
        record("20020103", "0900", "Empty file"), record("20011205", "1100", "back to december"),
        record("20020214", "0800", "new month"),  record("20011205", "1200", "line\rbreak"),
        record("20011205", "1200", "line break"),  // stored as the one before
    };

    const std::string singles = folder() + "/singles", batch = folder() + "/batch";
    fixture(singles);
    fixture(batch);

    // Each run uses its own folder made from the same fixture, with the globals pointed at it, so
    // both start from identical files.
    glbDiaryDatapath = singles + "/";
    glbCurrentDiaryFile = singles + "/D200112.dat";
    std::vector<EventRecord> one = records;
    std::vector<bool> addedOne;
    for (EventRecord& r : one) addedOne.push_back(AddDiaryRecord(r));
    // This is the month file left current after the single adds, without its folder, for
    // comparison with the batch run.
    const std::string lastFileOne = glbCurrentDiaryFile.substr(singles.size());

    glbDiaryDatapath = batch + "/";
    glbCurrentDiaryFile = batch + "/D200112.dat";
    std::vector<EventRecord> many = records;
    std::vector<bool> addedMany;
    std::vector<AddOutcome> outcomes;
    const std::int32_t count = AddDiaryRecords(many, &addedMany, &outcomes);

    EXPECT_EQ(addedMany, addedOne);
    // What became of each: the duplicates were there, a bad date and a date
    // without an identifier left failed.
    using enum AddOutcome;
    // "Empty file" differs from "empty file" only in case and is added. "line break" matches the
    // "line\rbreak" just stored, so it is already there.
    EXPECT_EQ(outcomes, (std::vector<AddOutcome>{AlreadyThere, AlreadyThere, Added, Added,
                                                 AlreadyThere, Failed, Added, Failed, Added, Added,
                                                 Added, Added, Added, AlreadyThere}));
    EXPECT_EQ(count, std::count(addedOne.begin(), addedOne.end(), true));
    // Eight adds: first, other day, last free, both January records, back to december, new month
    // and line\rbreak.
    EXPECT_EQ(count, 8);
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(many[i].id, one[i].id) << i;
    EXPECT_EQ(glbCurrentDiaryFile.substr(batch.size()), lastFileOne);
    // D200202.dat is compared too; it was created by the "new month" record.
    for (const char* name : {"/D200112.dat", "/D200201.dat", "/D200202.dat"})
        EXPECT_EQ(readFile(batch + name), readFile(singles + name)) << name;
    // The 20011207 date had only 9999 free after 9998, which is why "none left" failed.
    EXPECT_EQ(one[6].id, "D200112079999");
    // The 0-byte January file starts at 0001, and the next record that day gets 0002.
    EXPECT_EQ(one[8].id, "D200201030001");
    EXPECT_EQ(one[9].id, "D200201030002");
}

}  // namespace
}  // namespace daybrook::test
