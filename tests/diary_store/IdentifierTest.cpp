/*
 * Checks how GetUniqueID chooses the next event identifier for a date from what a file already
 * holds, and the helpers createNextID, GetKeyFromID and BuildIDFromKey. An identifier is a letter,
 * the date as YYYYMMDD and a four-digit sequence. The cases cover empty and LF-only files, the
 * letter a file's name gives, the last sequence 9999, files that cannot be read, and a caller that
 * already holds the month file's lock.
 */
#include <QDir>
#include <QElapsedTimer>

#include "DiaryStoreEnv.h"
#include "platform/FileLock.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

class IdentifierTest : public DiaryStoreEnv {};

// The date field is taken from the identifier's characters 1 to 8, and the identifier is repeated
// in the details so the lines differ.
std::string eventLine(const std::string& id)
{
    return lineOf({id, id.substr(1, 8), "Ref", "0900", "30", "", "", "", "", "", "", "", "", "",
                   "event " + id}) +
           "\r\n";
}

TEST_F(IdentifierTest, NextIdentifierOfADateInAFile)
{
    const QDate dec5(2001, 12, 5), dec6(2001, 12, 6);
    struct Case {
        std::string file, content;
        QDate date;
        std::string expected;
    };
    // Two identifiers of 5 December, 0012 and 0007, lie around one of 4 December. The next must
    // follow the highest, giving 0013, not the last line read.
    const std::string twoOfDec5 = "\r\n" + eventLine("D200112050012") + eventLine("D200112040020") +
                                  eventLine("D200112050007");
    // The letter follows the file's extension: '.dat' in any case gives D, even in 'X200112.dat',
    // while '.txt' gives C. Only identifiers of the asked date count, so 6 December starts at
    // 0001.
    const std::vector<Case> cases = {
        {"D200112.dat", "\r\n", dec5, "D200112050001"},
        {"D200112.dat", "", dec5, "D200112050001"},
        {"D200112.dat", twoOfDec5, dec5, "D200112050013"},
        {"D200112.dat", twoOfDec5, dec6, "D200112060001"},
        // LF-only lines read the same.
        {"D200112.dat",
         "\nD200112050003\x1f"
         "20011205\x1f\n",
         dec5, "D200112050004"},
        {"X200112.dat", eventLine("D200112050001"), dec5, "D200112050002"},
        {"notes.Dat", "\r\n", dec5, "D200112050001"},
        {"notes.txt", "\r\n", dec5, "C200112050001"},
        {"notes.txt", eventLine("C200112050002"), dec5, "C200112050003"},
        // A first line that starts with a blank, or with something other than
        // a letter, must not restart the count at 0001.
        {"D200112.dat", " \r\n" + eventLine("D200112050004"), dec5, "D200112050005"},
        {"D200112.dat",
         "\x1f"
         "20011201\x1f\r\n" +
             eventLine("D200112050004"),
         dec5, "D200112050005"},
        // A first line of another letter: the file's own letter goes on from
        // the identifiers it already holds.
        {"D200112.dat", eventLine("C200112010001") + eventLine("D200112050003"), dec5,
         "D200112050004"},
    };
    for (const Case& c : cases) {
        const std::string file = path(c.file);
        writeFile(file, c.content);
        // Files are removed after each case so the next case writes a fresh one.
        EXPECT_EQ(GetUniqueID(file, c.date, "\x1f"), c.expected) << c.file << " " << c.content;
        QFile::remove(QString::fromStdString(file));
    }
    // None of these readable files may raise a prompt.
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(IdentifierTest, WorksWhileTheCallerHoldsTheMonthFilesLock)
{
    // The lock is taken on the month's own file. GetUniqueID must answer within 2000 ms plus
    // LateMs rather than wait on the caller's lock.
    const std::string file = GetDiaryFileNameForDate(QDate(2001, 12, 5));
    FileLock lock(file);
    ASSERT_TRUE(lock.locked());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(GetUniqueID(file, QDate(2001, 12, 5), "\x1f"), "D200112050001");
    EXPECT_LT(timer.elapsed(), 2000 + LateMs);
}

TEST_F(IdentifierTest, TheLastSequenceOfADateIsNeverExceeded)
{
    const std::string file = path("D200112.dat");
    // 9998 leads to 9999, the last four-digit sequence. Once 9999 is present none is left, and the
    // call returns an empty string.
    writeFile(file, "\r\n" + eventLine("D200112059998"));
    EXPECT_EQ(GetUniqueID(file, QDate(2001, 12, 5), "\x1f"), "D200112059999");

    writeFile(file, "\r\n" + eventLine("D200112059998") + eventLine("D200112059999"));
    const std::string before = logText();
    EXPECT_EQ(GetUniqueID(file, QDate(2001, 12, 5), "\x1f"), "");
    const std::string added = logText().substr(before.size());
    // Only the log text added by the call is examined, and its newline count shows the refusal
    // writes exactly one line.
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1);
    EXPECT_NE(added.find("no identifier left for 20011205"), std::string::npos);
    // Other dates of the same file go on as usual.
    EXPECT_EQ(GetUniqueID(file, QDate(2001, 12, 6), "\x1f"), "D200112060001");

    // A damaged identifier whose tail reads as a huge number ("1D99") ends
    // the count too, rather than starting it again at 0001.
    EXPECT_EQ(createNextID(QDate(2001, 12, 5), "D200112051D99"), "");
}

TEST_F(IdentifierTest, AFileThatCannotBeReadGivesNoIdentifier)
{
    const std::string missing = path("D200201.dat");
    EXPECT_EQ(GetUniqueID(missing, QDate(2002, 1, 5), "\x1f"), "");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Cant open filename '" + missing + "'");

    // Opens but fails while being read: no identifier rather than a guess.
    const std::string unreadable = path("D200202.dat");
    // A directory under the month file's name exists but holds no readable lines. The result is
    // empty and the log records the blank file.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(unreadable)));
    EXPECT_EQ(GetUniqueID(unreadable, QDate(2002, 2, 5), "\x1f"), "");
    EXPECT_NE(logText().find("Diary File is blank (no big deal')  " + unreadable + "'"),
              std::string::npos);
}

TEST_F(IdentifierTest, CreateNextIDAndKeys)
{
    // On the same date the sequence goes up by one, 0009 to 0010. On another date it restarts at
    // 0001 and keeps the old letter C.
    EXPECT_EQ(createNextID(QDate(2001, 12, 5), "D200112050009"), "D200112050010");
    EXPECT_EQ(createNextID(QDate(2001, 12, 6), "C200112050007"), "C200112060001");
    // Set before the empty-identifier call so its message is written to the log text checked next.
    glbLogLevel = 1;
    EXPECT_EQ(createNextID(QDate(2001, 12, 6), ""), "");
    EXPECT_NE(logText().find("createNextID was passed null ID"), std::string::npos);

    // The key is characters 5 to 12 read as a number (month, day, sequence), giving 12050001.
    // BuildIDFromKey puts D and the date's year in front and zero-pads to 8 digits, so 50001
    // becomes 00050001. A 9-digit key yields only 'D2001'.
    EXPECT_EQ(GetKeyFromID("D200112050001"), 12050001);
    EXPECT_EQ(GetKeyFromID(""), 0);
    EXPECT_EQ(BuildIDFromKey(QDate(2001, 3, 1), 12050001), "D200112050001");
    EXPECT_EQ(BuildIDFromKey(QDate(2001, 3, 1), 50001), "D200100050001");
    EXPECT_EQ(BuildIDFromKey(QDate(2001, 3, 1), 123456789), "D2001");
    for (const std::string id : {"D200101010001", "D200112319999", "D200106150420"})
        EXPECT_EQ(BuildIDFromKey(QDate(2001, 7, 7), GetKeyFromID(id)), id);
}

}  // namespace
}  // namespace daybrook::test
