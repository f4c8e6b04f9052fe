/*
 * Checks that no line is lost or duplicated when a separate helper program appends events to a
 * month file while this process loads, edits and saves the same month. startAppender launches the
 * helper with the data folder, date, count, tag and batch size, and finish waits for it to end.
 * recordsOf then reads the file back one record per line, and countWithTag counts records whose
 * details begin with the tag and a space.
 */
#include <QProcess>
#include <set>

#include "DiaryStoreEnv.h"
#include "common/HelperProcess.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

// Yields one record per line that forEachLine hands over, in file order, so tests can check
// positions as well as counts.
std::vector<EventRecord> recordsOf(const std::string& bytes)
{
    std::vector<EventRecord> records;
    forEachLine(bytes, [&](std::string_view line) {
        EventRecord r;
        ParseRecordLine(line, r);
        records.push_back(r);
    });
    return records;
}

class ConcurrencyTest : public DiaryStoreEnv {
protected:
    // Another program of the suite appending `count` events "<tag> <i>".
    std::unique_ptr<QProcess> startAppender(const std::string& date, int count,
                                            const std::string& tag, int batch)
    {
        auto process = std::make_unique<QProcess>();
        process->start(
            QStringLiteral(DAYBROOK_TEST_HELPER_DIR "/diaryappender"),
            {QString::fromStdString(folder()), QString::fromStdString(date), QString::number(count),
             QString::fromStdString(tag), QString::number(batch)});
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    static void finish(QProcess& process) { finishProcess(process); }

    static int countWithTag(const std::vector<EventRecord>& records, const std::string& tag)
    {
        return static_cast<int>(std::count_if(records.begin(), records.end(), [&](auto& r) {
            // rfind at position 0 is a prefix test. With tag 'other', 'other 12' matches but
            // 'others' does not, because the space is part of the prefix.
            return r.details.rfind(tag + " ", 0) == 0;
        }));
    }
};

TEST_F(ConcurrencyTest, LinesAnotherProcessAppendedWhileAMonthWasLoadedSurviveItsSave)
{
    writeFile(path("D200112.dat"), "\r\n" + ev("D200112050001", "one") +
                                       ev("D200112050002", "two") + ev("D200112050003", "three"));
    LoadDiaryData(QDate(2001, 12, 5));
    glbDiaryEvents[1].details = "one edited";
    // Loaded events start at index 1, so [1] is 'one' and [2] is 'two'. Overwriting a slot with an
    // empty record is how this test deletes an event before saving.
    glbDiaryEvents[2] = EventRecord{};  // deleted here

    auto other = startAppender("20011205", 50, "other", 0);
    finish(*other);
    ASSERT_TRUE(SaveDiaryArray());

    const auto records = recordsOf(readFile(path("D200112.dat")));
    // 52 is the two events kept here ('one edited' and 'three') plus the helper's 50. The helper
    // appended after the load, so the save has to merge those lines rather than overwrite them.
    EXPECT_EQ(records.size(), 52u);
    EXPECT_EQ(countWithTag(records, "other"), 50);
    EXPECT_EQ(records[0].details, "one edited");
    EXPECT_EQ(records[1].details, "three");
    std::set<std::string> ids;
    for (const auto& r : records) ids.insert(r.id);
    EXPECT_EQ(ids.size(), records.size());
}

TEST_F(ConcurrencyTest, SavesWhileAnotherProcessKeepsAppendingLoseNoLine)
{
    writeFile(path("D200112.dat"), "\r\n" + ev("D200112050001", "mine"));
    LoadDiaryData(QDate(2001, 12, 5));
    auto other = startAppender("20011206", 1000, "other", 0);
    int saves = 0;
    // Saves repeatedly while the helper runs, polling for its end with a 1 ms wait, so saves and
    // appends interleave.
    while (other->state() != QProcess::NotRunning) {
        glbDiaryEvents[1].details = "mine " + std::to_string(++saves);
        ASSERT_TRUE(SaveDiaryArray());
        other->waitForFinished(1);
    }
    finish(*other);
    ASSERT_TRUE(SaveDiaryArray());

    const auto records = recordsOf(readFile(path("D200112.dat")));
    EXPECT_EQ(countWithTag(records, "other"), 1000);
    EXPECT_EQ(countWithTag(records, "mine"), 1);
    // 1001 is the helper's 1000 plus this process's one event, whose repeated edits must replace
    // its line each time instead of adding lines.
    EXPECT_EQ(records.size(), 1001u);
}

TEST_F(ConcurrencyTest, TwoProcessesAppending500EachIntoANewMonth)
{
    // One adds event by event, the other in batches: both take the lock.
    auto first = startAppender("20020115", 500, "first", 0);
    // The second helper appends in batches of 25 while the first appends one at a time, both into
    // the same new month.
    auto second = startAppender("20020115", 500, "second", 25);
    finish(*first);
    finish(*second);

    const std::string bytes = readFile(path("D200201.dat"));
    // A newly created month file begins with a blank CRLF line, which is cut off before parsing.
    ASSERT_EQ(bytes.substr(0, 2), "\r\n");
    const auto records = recordsOf(bytes.substr(2));
    EXPECT_EQ(records.size(), 1000u);
    EXPECT_EQ(countWithTag(records, "first"), 500);
    EXPECT_EQ(countWithTag(records, "second"), 500);
    std::set<std::string> ids;
    for (const auto& r : records) ids.insert(r.id);
    EXPECT_EQ(ids.size(), 1000u);
    // 1000 distinct four-digit sequences running from 0001 to 1000 can only be every number in
    // that range. So the two processes never drew the same identifier for 20020115.
    EXPECT_EQ(*ids.begin(), "D200201150001");
    EXPECT_EQ(*ids.rbegin(), "D200201151000");
}

}  // namespace
}  // namespace daybrook::test
