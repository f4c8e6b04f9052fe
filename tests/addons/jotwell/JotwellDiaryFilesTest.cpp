/*
 * Checks how Jotwell files events into month files: which file serves a date, how the next
 * identifier follows the highest one stored for that date, when an event counts as already there,
 * how characters that would break a line are blanked, how a failed add is reported, how a line is
 * parsed, and how the data folder is read from the settings file. Each test writes a month file's
 * bytes directly with the JotwellEnv helpers, calls the module's functions, and then compares the
 * file, the record's id and the boxes shown. The fixture resets the module's globals before each
 * test, so a test may change them freely.
 */
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>

#include "JotwellEnv.h"
#include "foundation/modConfig.h"

namespace daybrook::test {
namespace {

class JotwellDiaryFilesTest : public JotwellEnv {
protected:
    // The month file of December 2001, named D plus the year and month, where every test here
    // files its events.
    std::string month() const { return path("D200112.dat"); }
};

// Every field, the last included, ends with the 0x1f separator, so a line of 15 fields holds 15 of
// them.
std::size_t separators(const std::string& line)
{
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), '\x1f'));
}

TEST_F(JotwellDiaryFilesTest, FirstEventOfADateGetsSequence0001InALineOfFifteenFields)
{
    // The 4 December record has sequence 0005, yet the new 5 December event still gets 0001,
    // because sequences are counted per date.
    const std::string before = "\r\n" + stored("D200112040005", "0900", "yesterday");
    writeFile(month(), before);
    EventRecord r = jotEvent("20011205", "1030", "Phone call to Ann");
    ASSERT_TRUE(jot::AddDiaryRecord(r));

    EXPECT_EQ(r.id, "D200112050001");
    EXPECT_EQ(jot::glbCurrentDiaryFile, month());
    // Only what the add appended is kept here, which is everything after the bytes written before
    // it.
    const std::string added = readFile(month()).substr(before.size());
    EXPECT_EQ(added, jotLine({"D200112050001", "20011205", "General", "1030", "10", "Phone", "", "",
                              "", "", "", "", "", "", "Phone call to Ann"}) +
                         "\r\n");
    // An identifier is D, the eight-digit date and a four-digit sequence, which is 13 characters,
    // so the first separator stands at index 13.
    EXPECT_EQ(added.find('\x1f'), 13u);
    EXPECT_EQ(separators(added), 15u);
}

TEST_F(JotwellDiaryFilesTest, NextIdentifierFollowsTheHighestOfTheDate)
{
    const QDate dec5(2001, 12, 5);
    struct Case {
        std::string name, content, expected;
    };
    // Sequences 0003 and 0007 stand in both orders, and each time the next is 0008, the highest
    // plus one, whatever their order in the file.
    const std::string a = stored("D200112050003", "0900", "a"),
                      b = stored("D200112050007", "0900", "b");
    // The two case-variant names show a .dat name in any case giving the D prefix, while the .txt
    // name gives C.
    const std::vector<Case> cases = {
        {"D200112.dat", "\r\n" + a + b, "D200112050008"},
        {"D200112.dat", "\r\n" + b + a, "D200112050008"},
        // Lines ended by a lone CR, and two records run together: each
        // record's identifier counts.
        {"D200112.dat", a.substr(0, a.size() - 1) + b.substr(0, b.size() - 2) + "\r",
         "D200112050008"},
        {"D200112.dat", "\r\n" + a.substr(0, a.size() - 2) + b, "D200112050008"},
        // Other dates do not count.
        {"D200112.dat", "\r\n" + stored("D200112060009", "0900", "c") + a, "D200112050004"},
        {"D200112.dat", "\r\n", "D200112050001"},
        {"notes.DAT", "\r\n", "D200112050001"},
        {"notes.txt", "\r\n", "C200112050001"},
    };
    for (const Case& c : cases) {
        writeFile(path(c.name), c.content);
        EXPECT_EQ(jot::GetUniqueID(path(c.name), dec5, "\x1f"), c.expected) << c.content;
        // Each case starts again from a missing file, since the cases use different names.
        QFile::remove(QString::fromStdString(path(c.name)));
    }
    // None of these cases, not even an empty file, shows a box.
    EXPECT_TRUE(boxes().empty());
}

// No file was written, so the open fails: the identifier is empty and one box names the file.
TEST_F(JotwellDiaryFilesTest, AnUnreadableFileGivesNoIdentifierAndSaysSo)
{
    EXPECT_EQ(jot::GetUniqueID(path("D200112.dat"), QDate(2001, 12, 5), "\x1f"), "");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Cant open filename '" + month() + "'"});
}

// An event counts as already there when a line holds its date and time and its details fill a
// whole field, whichever field that is. A different time, details that are only part of a field,
// or a different case is a new event.
TEST_F(JotwellDiaryFilesTest, AnEventWhoseDateTimeAndDetailsStandInTheFileIsNotAddedAgain)
{
    struct Case {
        std::string what;
        std::string existing;  // a line of 5 December
        EventRecord event;
        bool added;
    };
    const std::vector<Case> cases = {
        {"the same event", stored("D200112050001", "1030", "Water plants"),
         jotEvent("20011205", "1030", "Water plants"), false},
        {"details in another field",
         jotLine({"D200112050001", "20011205", "Water plants", "1030", "10", "", "", "", "", "", "",
                  "", "", "", "something else"}) +
             "\r\n",
         jotEvent("20011205", "1030", "Water plants"), false},
        {"another time", stored("D200112050001", "1030", "Water plants"),
         jotEvent("20011205", "1031", "Water plants"), true},
        {"details only part of a field", stored("D200112050001", "1030", "Water plants daily"),
         jotEvent("20011205", "1030", "Water plants"), true},
        {"details in another case", stored("D200112050001", "1030", "Water plants"),
         jotEvent("20011205", "1030", "water plants"), true},
    };
    for (const Case& c : cases) {
        const std::string before = "\r\n" + c.existing;
        writeFile(month(), before);
        EventRecord r = c.event;
        EXPECT_EQ(jot::AddDiaryRecord(r), c.added) << c.what;
        // The file grows exactly when the add reports success, and the record gets its identifier
        // only then.
        EXPECT_EQ(readFile(month()).size() > before.size(), c.added) << c.what;
        EXPECT_EQ(r.id.empty(), !c.added) << c.what;
    }
    EXPECT_TRUE(boxes().empty());
}

// Adding to a missing month file creates it with the leading empty line; the second, identical
// event is then rejected as a duplicate.
TEST_F(JotwellDiaryFilesTest, ANewMonthFileHoldsAnEmptyLineThenTheRecordAddedOnce)
{
    EventRecord first = jotEvent("20011205", "1030", "Water plants");
    EventRecord second = first;
    ASSERT_TRUE(jot::AddDiaryRecord(first));
    EXPECT_FALSE(jot::AddDiaryRecord(second));
    EXPECT_EQ(readFile(month()), "\r\n" + stored("D200112050001", "1030", "Water plants"));
}

// An existing file whose name differs only in case is found and appended to, so its 0004 gives
// 0005 and no lower-case file is made.
TEST_F(JotwellDiaryFilesTest, AMonthFileSpelledInCapitalsIsUsedNotDoubled)
{
    const std::string upper = path("D200112.DAT");
    writeFile(upper, "\r\n" + stored("D200112050004", "0900", "there"));
    EXPECT_EQ(jot::DiaryFileForDate(QDate(2001, 12, 5)), upper);

    EventRecord r = jotEvent("20011205", "1030", "added");
    ASSERT_TRUE(jot::AddDiaryRecord(r));
    EXPECT_EQ(r.id, "D200112050005");
    EXPECT_EQ(jot::glbCurrentDiaryFile, upper);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(month())));
}

// Each CR, LF and 0x1f in the details and the reference becomes one blank, as the expected line
// shows.
TEST_F(JotwellDiaryFilesTest, TextThatWouldBreakTheLineIsBlankedAndStillFoundAsADuplicate)
{
    EventRecord r = jotEvent("20011205", "1030",
                             "one\rtwo\nthree\x1f"
                             "four");
    r.Reference = "Ref\x1fx";
    ASSERT_TRUE(jot::AddDiaryRecord(r));
    const std::string bytes = readFile(month());
    // The first two bytes are the new file's empty line.
    const std::string added = bytes.substr(2);
    EXPECT_EQ(added, jotLine({"D200112050001", "20011205", "Ref x", "1030", "10", "Phone", "", "",
                              "", "", "", "", "", "", "one two three four"}) +
                         "\r\n");
    EventRecord again = jotEvent("20011205", "1030",
                                 "one\rtwo\nthree\x1f"
                                 "four");
    // again keeps the reference "General", not the stored "Ref x", and is still a duplicate,
    // because the check goes by date, time and details. Its text, blanked the same way, matches
    // the stored line.
    EXPECT_FALSE(jot::AddDiaryRecord(again));
    EXPECT_EQ(readFile(month()), bytes);
}

TEST_F(JotwellDiaryFilesTest, ALastLineWithoutItsLineEndKeepsItsOwnLine)
{
    const std::string last = stored("D200112050001", "0900", "no line end");
    writeFile(month(), "\r\n" + last.substr(0, last.size() - 2));
    EventRecord r = jotEvent("20011205", "1030", "next");
    ASSERT_TRUE(jot::AddDiaryRecord(r));
    EXPECT_EQ(r.id, "D200112050002");
    // The stored record is still followed by CRLF, so a line end was put before the new record
    // rather than joining the two; the 0002 shows that the old record was counted.
    EXPECT_EQ(readFile(month()).substr(0, 2 + last.size()), "\r\n" + last);
}

// An add that cannot be made shows the one error box, naming the month file
// with the system's error number and description (what stands at its name,
// where that is no plain file), logs it and appends nothing.
TEST_F(JotwellDiaryFilesTest, AnAddThatFailsShowsTheErrorAndAppendsNothing)
{
    // Records 0001 to 9999 use up every four-digit sequence of 5 December.
    std::string full = "\r\n";
    for (int i = 1; i <= 9999; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "D20011205%04d", i);
        full += stored(id, "0800", "event " + std::to_string(i));
    }
    struct Case {
        std::string what;
        std::function<void()> prepare;
        std::string error;  // what follows the file's name in the box
    };
    const std::vector<Case> cases = {
        {"a folder at the name", [&] { QDir().mkpath(QString::fromStdString(month())); },
         "21A folder stands at this name, not a diary file"},
        {"a pipe at the name", [&] { ::mkfifo(month().c_str(), 0600); },
         "40A named pipe (FIFO) stands at this name, not a diary file"},
        {"a link at the name",
         [&] {
             writeFile(path("elsewhere.dat"), "\r\n");
             QFile::link(QString::fromStdString(path("elsewhere.dat")),
                         QString::fromStdString(month()));
         },
         "40A symbolic link stands at this name, not a diary file"},
        {"a file over 64 MiB",
         [&] {
             writeFile(month(), "\r\n");
             // 65 << 20 bytes is 65 MiB, just over the 64 MiB limit the case names.
             QFile(QString::fromStdString(month())).resize(65 << 20);
         },
         "27File too large"},
        {"every identifier of the date used", [&] { writeFile(month(), full); },
         "34No identifier is left for 20011205 (9999 events of that date)"},
        {"a write that fails",
         [&] {
             writeFile(month(), "\r\n");
             injectWriteFailure(1);
         },
         "28No space left on device"},
    };
    for (const Case& c : cases) {
        c.prepare();
        const QFileInfo before(QString::fromStdString(month()));
        // Only a plain file under 1 MiB is read whole. The 65 MiB file is compared by size alone,
        // and a folder or pipe is never opened for reading.
        const std::string bytes =
            before.isFile() && before.size() < (1 << 20) ? readFile(month()) : std::string();
        EventRecord r = jotEvent("20011205", "1030", "not added");
        EXPECT_FALSE(jot::AddDiaryRecord(r)) << c.what;
        EXPECT_TRUE(r.id.empty()) << c.what;
        // The box text is the file name followed straight away by the system's error number and
        // its description, with no separator.
        const std::string shown =
            "AddDiaryRecord:- error occurred saving to '" + month() + "'" + c.error;
        EXPECT_EQ(boxes(), std::vector<std::string>{shown}) << c.what;
        // The same text is logged after a comma and ends with CRLF.
        EXPECT_NE(readFile(path("testprog.log")).find("," + shown + "\r\n"), std::string::npos)
            << c.what;
        // An unchanged size means that nothing was appended.
        EXPECT_EQ(QFileInfo(QString::fromStdString(month())).size(), before.size()) << c.what;
        if (!bytes.empty()) {
            EXPECT_EQ(readFile(month()), bytes) << c.what;
        }

        // Resets everything before the next case: no injected failure, no boxes recorded, and
        // nothing left at the month file's name, whether a folder, a link or a file.
        injectWriteFailure(0);
        prompt->clearRecords();
        if (QFileInfo(QString::fromStdString(month())).isDir())
            QDir(QString::fromStdString(month())).removeRecursively();
        QFile::remove(QString::fromStdString(month()));
    }
}

// Month 13 is refused with one box; no file is made, either for the month 13 name or for January
// 2002, where an overflowing month would have landed.
TEST_F(JotwellDiaryFilesTest, ARecordWhoseDateIsNoDateIsNotFiledAnywhere)
{
    EventRecord r = jotEvent("20011305", "1030", "not added");
    EXPECT_FALSE(jot::AddDiaryRecord(r));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("'22The date '20011305' is not a date (yyyymmdd)"),
              std::string::npos);
    EXPECT_FALSE(fileExists(path("D200201.dat")));
    EXPECT_FALSE(fileExists(path("D200113.dat")));
}

// ParseRecordLine keeps each field's blanks as they are. A line without separators gives the empty
// record, a missing last separator loses only the details, and a negative length stays as text.
TEST_F(JotwellDiaryFilesTest, ParseRecordLineTakesTheFieldsAsTheyStand)
{
    struct Case {
        std::string line;
        EventRecord expected;
    };
    EventRecord full;
    full.id = "D200112050001";
    full.DateEvent = "20011205";
    full.Reference = " Ref ";
    full.TimeEvent = "1030";
    full.length = " 120";
    full.Action = "Phone";
    full.details = "details";
    EventRecord noDetails = full;
    noDetails.details.clear();
    EventRecord negative;
    negative.length = "-5";
    const std::vector<Case> cases = {
        {"no separator at all", EventRecord{}},
        {"", EventRecord{}},
        {jotLine({"D200112050001", "20011205", " Ref ", "1030", " 120", "Phone", "", "", "", "", "",
                  "", "", "", "details"}),
         full},
        // The last separator missing: the details are lost, nothing else.
        {jotLine({"D200112050001", "20011205", " Ref ", "1030", " 120", "Phone", "", "", "", "", "",
                  "", "", ""}) +
             "details",
         noDetails},
        {jotLine({"", "", "", "", "-5"}), negative},
    };
    for (const Case& c : cases) {
        // status is set as well, to show that a field the line does not carry is cleared too.
        EventRecord r = jotEvent("x", "y", "z");  // every field is overwritten
        r.status = "stale";
        jot::ParseRecordLine(c.line, r);
        EXPECT_EQ(r, c.expected) << c.line;
    }
}

// An empty dataPath means the program folder. A path with or without a trailing slash, or ending
// in a backslash, always ends with exactly one slash.
TEST_F(JotwellDiaryFilesTest, DataFolderComesFromTheSettingsFile)
{
    QDir().mkpath(QString::fromStdString(path("data")));
    struct Case {
        std::string value, folder;
    };
    const std::vector<Case> cases = {
        {"", folder() + "/"},
        {folder() + "/data", folder() + "/data/"},
        {folder() + "/data/", folder() + "/data/"},
        {QDir::toNativeSeparators(QString::fromStdString(folder() + "/data")).toStdString() + "\\",
         folder() + "/data/"},
    };
    for (const Case& c : cases) {
        writeFile(path("daybrook.ini"), "[Diary]\r\ndataPath=" + c.value + "\r\n");
        // Besides the path, InitDiaryPaths makes today's month file, which holds only the empty
        // line.
        EXPECT_TRUE(jot::InitDiaryPaths(""));
        EXPECT_EQ(jot::glbDiaryDatapath, c.folder) << c.value;
        // Today (the test clock's 1 January 2000) has its month file.
        EXPECT_EQ(jot::glbCurrentDiaryFile, c.folder + "D200001.dat");
        EXPECT_EQ(readFile(jot::glbCurrentDiaryFile), "\r\n");
    }
}

// The section and key are written in lower case here and are still read. With the path cleared,
// the add finds the folder itself, and on the way it makes today's month file as well as the
// event's own file.
TEST_F(JotwellDiaryFilesTest, TheFirstAddFindsTheDataFolderItself)
{
    QDir().mkpath(QString::fromStdString(path("data")));
    writeFile(path("daybrook.ini"), "[diary]\r\ndatapath=" + folder() + "/data\r\n");
    jot::glbDiaryDatapath.clear();
    EventRecord r = jotEvent("20011205", "1030", "batch");
    ASSERT_TRUE(jot::AddDiaryRecord(r));
    EXPECT_EQ(jot::glbDiaryDatapath, folder() + "/data/");
    EXPECT_TRUE(fileExists(path("data/D200001.dat")));
    EXPECT_EQ(jot::glbCurrentDiaryFile, path("data/D200112.dat"));
}

// A missing folder makes InitDiaryPaths fail and leaves no current file. The add then fails with
// one box that names the month file in the missing folder.
TEST_F(JotwellDiaryFilesTest, AMissingDataFolderIsReportedByTheAdd)
{
    writeFile(path("daybrook.ini"), "[Diary]\r\ndataPath=" + folder() + "/gone\r\n");
    EXPECT_FALSE(jot::InitDiaryPaths(""));
    EXPECT_EQ(jot::glbCurrentDiaryFile, "");
    EventRecord r = jotEvent("20011205", "1030", "batch");
    EXPECT_FALSE(jot::AddDiaryRecord(r));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "AddDiaryRecord:- error occurred saving to '" + folder() +
                              "/gone/D200112.dat'2No such file or directory");
}

}  // namespace
}  // namespace daybrook::test
