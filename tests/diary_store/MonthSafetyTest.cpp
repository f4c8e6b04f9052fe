#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DiaryStoreEnv.h"
#include "platform/Append.h"
#include "platform/FileLock.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

const std::string Marker =
    "this was changed by the Almanor- save it to the server Mr. Tidewire\r\n";

class MonthSafetyTest : public DiaryStoreEnv {
protected:
    std::string dec() const { return path("D200112.dat"); }
    std::string marker() const { return path("D200112.dat.dataChanged"); }
    void loadDecember(const std::string& content)
    {
        writeFile(dec(), content);
        LoadDiaryData(QDate(2001, 12, 5));
    }
};

// The change marker is written first: when it cannot be, the month stays as
// it was and the save says so.
TEST_F(MonthSafetyTest, ASaveWhoseMarkerCannotBeWrittenSavesNothing)
{
    const std::string before = "\r\n" + ev("D200112050001", "one");
    loadDecember(before);
    glbDiaryEvents[1].details = "changed";
    // A folder where the marker goes: it cannot be appended to.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(marker())));
    prompt->addAnswer("Yes");

    EXPECT_FALSE(SaveDiaryArray());
    EXPECT_EQ(readFile(dec()), before);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Error Saving Diary Datafile :" + dec());
    EXPECT_NE(logText().find("An error occurred while saving the diary file. Err#"),
              std::string::npos);

    // Two months: neither is written, and the marker that was made goes again.
    QDir(QString::fromStdString(marker())).removeRecursively();
    writeFile(path("D200201.dat"), "\r\n" + ev("D200201020001", "january"));
    glbNumDaysToDisplay = 7;
    LoadDiaryData(QDate(2001, 12, 28));
    ASSERT_TRUE(gBoolExtraDiaryDataLoaded);
    glbDiaryEvents[1].DateEvent = "20020103";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("D200201.dat.dataChanged"))));
    prompt->addAnswer("No");
    EXPECT_FALSE(SaveDiaryArray());
    EXPECT_EQ(readFile(dec()), before);
    EXPECT_EQ(readFile(path("D200201.dat")), "\r\n" + ev("D200201020001", "january"));
    EXPECT_FALSE(fileExists(marker()));
}

// A save that fails after its marker line takes the line back: a marker it
// made goes, one that was there keeps what it held.
TEST_F(MonthSafetyTest, ASaveThatFailsAfterItsMarkerTakesTheLineBack)
{
    const std::string before = "\r\n" + ev("D200112050001", "one");
    for (const bool markedBefore : {false, true}) {
        SCOPED_TRACE(markedBefore);
        std::remove(marker().c_str());
        if (markedBefore) writeFile(marker(), Marker);
        loadDecember(before);
        glbDiaryEvents[1].details = "changed";
        prompt->addAnswer("No");
        injectRenameFailure(1);
        EXPECT_FALSE(SaveDiaryArray());
        injectRenameFailure(0);
        EXPECT_EQ(readFile(dec()), before);
        EXPECT_EQ(readFileBytes(marker()),
                  markedBefore ? std::optional<std::string>(Marker) : std::nullopt);
    }
}

// The stamp of a loaded month is the stamp of what was read: an append made
// as soon as the load lets the lock go changes it.
TEST_F(MonthSafetyTest, TheStampIsTakenWhileTheMonthIsLocked)
{
    std::string content = "\r\n";
    for (int i = 1; i <= 30000; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "D2001120%d%04d", 1 + i / 9000, i % 9000 + 1);
        content += ev(id, "event " + std::to_string(i));
    }
    writeFile(dec(), content);
    GetDiaryFileNameForDate(QDate(2001, 12, 5));
    // Everything the other process needs is made before it starts.
    const std::string lockFile = FileLock::lockFileFor(dec());
    const std::string file = dec();
    const std::string theirs = ev("D200112300001", "theirs");

    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another program: waits until the load opens the month, which it
        // does holding the lock, then appends the moment the lock is let go
        // (at once if it was let go meanwhile). Watching for the open, not
        // looking at the lock again and again, holds however late a busy
        // machine runs this process.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        if (watch < 0 || ::inotify_add_watch(watch, file.c_str(), IN_OPEN) < 0) ::_exit(3);
        if (::write(ready[1], "w", 1) != 1) ::_exit(3);
        pollfd opened{watch, POLLIN, 0};
        if (::poll(&opened, 1, 20000) != 1) ::_exit(2);
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        ::flock(fd, LOCK_EX);
        const int out = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const bool ok =
            ::write(out, theirs.data(), theirs.size()) == static_cast<ssize_t>(theirs.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(ready[1]);
    char watching = 0;
    const bool watched = ::read(ready[0], &watching, 1) == 1;
    ::close(ready[0]);
    ASSERT_TRUE(watched) << "the other process does not watch the month";
    LoadDiaryData(QDate(2001, 12, 5));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    ASSERT_EQ(readFile(dec()), content + theirs);
    EXPECT_EQ(glbDiaryEventCount, 30001);
    EXPECT_NE(glbDiaryFileTime, fileStamp(dec())) << "the append after the load went unseen";
}

// A month file that is a link, or larger than any month can be, is refused
// with a box and a log line, and stays exactly as it was: not read, not
// saved over, not set aside.
TEST_F(MonthSafetyTest, ALinkedOrOversizedMonthIsRefusedAndLeftAlone)
{
    const std::string outside = path("outside.txt");
    writeFile(outside, "\r\n" + ev("D200112050001", "not mine"));
    ASSERT_EQ(::symlink(outside.c_str(), dec().c_str()), 0);

    LoadDiaryData(QDate(2001, 12, 5));
    EXPECT_EQ(glbDiaryEventCount, 0);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "The diary file " + dec() +
                  " was not read - it is a link or not a plain file. It has been left as it is.");
    EXPECT_NE(logText().find("LoadDiaryData - The diary file " + dec()), std::string::npos);

    EventRecord added;
    added.DateEvent = "20011206";
    added.TimeEvent = "0900";
    added.details = "added";
    EXPECT_FALSE(AddDiaryRecord(added));
    EXPECT_EQ(GetUniqueID(dec(), QDate(2001, 12, 5), "\x1f"), "");
    EXPECT_FALSE(SaveDiaryArray());
    EXPECT_NE(logText().find("SaveDiaryArray - " + dec() + " is a link, not a plain file"),
              std::string::npos);
    struct stat st {};
    ASSERT_EQ(::lstat(dec().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(outside), "\r\n" + ev("D200112050001", "not mine"));
    EXPECT_FALSE(fileExists(marker()));

    // Over the cap: a sparse file, so the test writes nothing near its size.
    ASSERT_EQ(::unlink(dec().c_str()), 0);
    writeFile(dec(), ev("D200112050001", "first"));
    ASSERT_EQ(::truncate(dec().c_str(), static_cast<off_t>(MonthFileCap) + 1), 0);
    prompt->clearRecords();
    LoadDiaryData(QDate(2001, 12, 5));
    EXPECT_EQ(glbDiaryEventCount, 0);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text,
              "The diary file " + dec() +
                  " was not read - it is larger than 64 MB. It has been left as it is.");
    EXPECT_FALSE(SaveDiaryArray());
    ASSERT_EQ(::stat(dec().c_str(), &st), 0);
    EXPECT_EQ(st.st_size, static_cast<off_t>(MonthFileCap) + 1);
    EXPECT_FALSE(fileExists(dec() + ".bad"));
    EXPECT_FALSE(fileExists(marker()));
}

// What a kill in the middle of an append leaves: a last record cut short,
// without its line end. The next append, holding the month's lock, cuts it
// back and logs it, so it never sits in the middle of the file as an event
// of empty fields; a last record that is whole but lacks its line end (an
// edited file) loses nothing. A whole-month save afterwards holds every
// complete record once and no ghost.
TEST_F(MonthSafetyTest, AnAppendCutsATornLastRecordBackAndKeepsAWholeOne)
{
    const std::string base = "\r\n" + ev("D200112050001", "one");
    const std::string whole = lineOf({"D200112050002", "20011205", "PCFile", "0050", "1", "Usage",
                                      "", "", "", "", "", "", "", "", "Budget.xls"});
    struct Case {
        const char* what;
        std::string tail;
        std::string keptAs;  // what stands of the tail once the append is done
    };
    const Case cases[] = {
        {"torn after the third field",
         "D200112050002\x1f"
         "20011205\x1fPCFile\x1f",
         ""},
        {"torn inside the details", whole.substr(0, whole.size() - 5), ""},
        {"whole, without its line end", whole, whole + "\r\n"},
        {"whole, with CR but no LF", whole + "\r", whole + "\r\n"},
    };
    const std::string added = lineOf({"D200112050003", "20011205", "Appointment", "0900", "30", "",
                                      "", "", "", "", "", "", "", "", "added"}) +
                              "\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dec(), base + c.tail);
        const std::string logBefore = logText();
        EventRecord r = newEvent("20011205", "added");
        ASSERT_TRUE(AddDiaryRecord(r));
        EXPECT_EQ(readFile(dec()), base + c.keptAs + added);
        const std::string logged = logText().substr(logBefore.size());
        EXPECT_EQ(logged.find("ended in a broken record, cut back: " +
                              c.tail.substr(0, c.tail.find('\r'))) != std::string::npos,
                  c.keptAs.empty())
            << logged;

        LoadDiaryData(QDate(2001, 12, 5));
        EXPECT_EQ(glbDiaryEventCount, c.keptAs.empty() ? 3 : 4);
        ASSERT_TRUE(SaveDiaryArray());
        const std::string saved = readFile(dec());
        const std::string expected = c.keptAs.empty()
                                         ? ev("D200112050001", "one") + added
                                         : ev("D200112050001", "one") + c.keptAs + added;
        EXPECT_EQ(saved, expected);
        std::remove(marker().c_str());
    }
}

// A record cut short that an older append left in the middle of a month is
// no event, and a whole-month save keeps it byte for byte instead of
// writing it back as an event of empty fields.
TEST_F(MonthSafetyTest, ALineThatIsNoWholeRecordIsNoEventAndASaveKeepsItAsItIs)
{
    const std::string torn =
        "D200112050002\x1f"
        "20011205\x1fPCFile\x1f"
        "0050\x1f"
        "1";
    loadDecember("\r\n" + ev("D200112050001", "one") + torn + "\r\n" +
                 ev("D200112050003", "three"));
    EXPECT_EQ(glbDiaryEventCount, 3);  // the empty first line and the two events
    EXPECT_EQ(FindRecordIndexByID("D200112050002"), -1);
    glbDiaryEvents[FindRecordIndexByID("D200112050001")].details = "one, changed";
    ASSERT_TRUE(SaveDiaryArray());
    EXPECT_EQ(readFile(dec()),
              ev("D200112050001", "one, changed") + torn + "\r\n" + ev("D200112050003", "three"));
}

// No append makes a month larger than every reader of it accepts.
TEST_F(MonthSafetyTest, AnAppendThatWouldPassTheReadersCapIsRefused)
{
    // Sparse up to just below the cap, ending with a line end: the test
    // writes nothing near its size.
    writeFile(dec(), "");
    ASSERT_EQ(::truncate(dec().c_str(), static_cast<off_t>(MonthFileCap) - 10), 0);
    ASSERT_TRUE(appendToFile(dec(), "\r\n"));
    EventRecord r = newEvent("20011205", "one too many");
    EXPECT_FALSE(AddDiaryRecord(r));
    struct stat st {};
    ASSERT_EQ(::stat(dec().c_str(), &st), 0);
    EXPECT_EQ(st.st_size, static_cast<off_t>(MonthFileCap) - 8);
    EXPECT_NE(logText().find("AddDiaryRecord - " + dec() + " would grow past 64 MB"),
              std::string::npos);
}

}  // namespace
}  // namespace daybrook::test
