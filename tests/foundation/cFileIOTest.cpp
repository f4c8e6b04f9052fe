/*
 * Exercises cFileIO, a line-based file reader and writer that is named with init, opened in INPUT,
 * OUTPUT or append mode, read with getLine while moreData holds, written with printLine or
 * appendLine, and closed. OUTPUT leaves the named file untouched until closeFile, which replaces
 * it and leaves no other file behind, so a failed or aborted rewrite keeps the old content.
 * appendLine opens and closes per call and cuts back a failed append. Errors go to the program log
 * or to message boxes through the test prompt, which also supplies Abort, Retry and Ignore
 * answers.
 */
#include <sys/resource.h>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <csignal>
#include <ctime>

#include "common/FaultTable.h"
#include "common/TestEnv.h"
#include "foundation/cFileIO.h"
#include "foundation/modLog.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

class FileIOTest : public TestEnv {
protected:
    // Every entry of the test folder, hidden ones included: a rewrite must
    // leave no temporary file behind.
    QStringList entries() const
    {
        // Sorted by name so the expected lists can be written in alphabetical order.
        return QDir(QString::fromStdString(folder()))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// Makes every write past the first `bytes` of a file fail, as a full disk
// would, for as long as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // SIGXFSZ is ignored first, so a write past the limit fails with an error, reported as
        // File too large, and does not end the test process.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered, starting from the current pair, so the hard limit is
        // kept and the saved pair can be put back whole.
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the old handler returns, so no write can raise the signal
        // once the handler is restored.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// Records the code passed to endProgram without ending the process; -1 means it was never called.
struct Recorder : ProgramEnder {
    int code = -1;
    void endProgram(int c) override { code = c; }
};

// CPU time of the whole process in seconds, so a wait that sleeps can be told from one that
// busy-loops.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

TEST_F(FileIOTest, ReadsLinesWithTheMoreDataFlag)
{
    struct Read {
        std::string line;
        bool more;
    };
    // A CR LF pair that falls across two reads of the file is still one end.
    const std::string longLine(65535, 'x');
    // Each file is read until moreData is false. After the last line one more getLine returns
    // empty and clears the flag, so an empty file gives one empty read. A lone CR also ends a
    // line, and an empty line between two ends is a read of its own.
    const struct {
        std::string content;
        std::vector<Read> reads;
    } cases[] = {
        {"a\r\nb\r\n", {{"a", true}, {"b", true}, {"", false}}},
        {"a\nb", {{"a", true}, {"b", true}, {"", false}}},
        {"", {{"", false}}},
        {"a\rb\r\n\r\nc", {{"a", true}, {"b", true}, {"", true}, {"c", true}, {"", false}}},
        {longLine + "\r\ny", {{longLine, true}, {"y", true}, {"", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 12));
        writeFile(path("in.txt"), c.content);
        cFileIO f;
        f.init(path("in.txt"));
        // init alone leaves moreData false; opening the file is what sets it.
        EXPECT_FALSE(f.moreData());
        f.openFile("input");  // the mode in any case
        std::vector<Read> got;
        // The cap of ten reads stops the loop should moreData never clear.
        while (f.moreData() && got.size() < 10) {
            std::string line = f.getLine();
            // The flag is sampled right after each read, so the last real line still reports more
            // data.
            got.push_back({line, f.moreData()});
        }
        ASSERT_EQ(got.size(), c.reads.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].line, c.reads[i].line) << i;
            EXPECT_EQ(got[i].more, c.reads[i].more) << i;
        }
        f.closeFile();
    }
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(FileIOTest, MissingFileIsLoggedNotShown)
{
    cFileIO f;
    f.init(path("missing.txt"));
    // Opening a missing file for input logs the error with its system message, shows no box and
    // leaves moreData false.
    f.openFile("INPUT");
    EXPECT_FALSE(f.moreData());
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_EQ(readFile(programLogPath()),
              "20000101,09:05:07,testprog,jsmith,DESK1,cFileIO - An error occurred opening the "
              "file " +
                  path("missing.txt") + "\r\nErr = No such file or directory\r\n");
    EXPECT_EQ(f.LoadFileToString("\r\n"), "");
}

TEST_F(FileIOTest, LoadFileToStringEndsWithOneSeparatorMore)
{
    writeFile(path("in.txt"), "a\r\nb\r\n");
    cFileIO f;
    f.init(path("in.txt"));
    // Each read, including the final empty one that clears moreData, is followed by the separator:
    // a, b and the empty read give a, sep, b, sep, sep.
    EXPECT_EQ(f.LoadFileToString("\r\n"), "a\r\nb\r\n\r\n");
    EXPECT_EQ(f.LoadFileToString("|"), "a|b||");
}

TEST_F(FileIOTest, LoadAfterTheFileWentAwayReadsNothing)
{
    // An earlier read leaves the more-data flag set; a failed open keeps it.
    // The load must not go on to read from no file.
    writeFile(path("in.txt"), "a\r\nb\r\n");
    cFileIO f;
    f.init(path("in.txt"));
    f.openFile("INPUT");
    EXPECT_EQ(f.getLine(), "a");
    f.closeFile();
    // Clear removes the file from disk, as the next check shows.
    f.Clear();
    EXPECT_FALSE(fileExists(path("in.txt")));
    EXPECT_EQ(f.LoadFileToString("\r\n"), "");
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(FileIOTest, InitStartsAfreshOnTheNewName)
{
    writeFile(path("old.txt"), "a\r\nb\r\n");
    writeFile(path("new.txt"), "x\r\n");
    cFileIO f;
    f.init(path("old.txt"));
    f.openFile("INPUT");
    EXPECT_EQ(f.getLine(), "a");
    // Calling init again drops the open file and the read state of the old name.
    f.init(path("new.txt"));
    EXPECT_FALSE(f.moreData());
    // Nothing of the old file can be read under the new name.
    prompt->addAnswer("Ignore");
    // getLine with no file open shows a box, answered here with Ignore, and returns empty text.
    EXPECT_EQ(f.getLine(), "");
    EXPECT_EQ(prompt->records().size(), 1u);
    f.openFile("INPUT");
    EXPECT_EQ(f.getLine(), "x");
}

TEST_F(FileIOTest, AppendLineOpensAndClosesByItself)
{
    cFileIO f;
    f.init(path("new.txt"));
    // Each call creates the file if needed and ends the line with CR LF.
    f.appendLine("first", false);
    f.appendLine("second", false);
    EXPECT_EQ(readFile(path("new.txt")), "first\r\nsecond\r\n");
    // Nothing is left open: a printLine now has no file to write to.
    f.printLine("lost", false);
    ASSERT_EQ(prompt->records().size(), 1u);
    // The system error text follows after CR LF, here the bad descriptor of a file already closed.
    EXPECT_EQ(prompt->records()[0].text, "An error occurred printing to file " + path("new.txt") +
                                             "\r\nErr = Bad file descriptor");
    f.printLine("lost", true);  // silent: no box
    EXPECT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(readFile(path("new.txt")), "first\r\nsecond\r\n");
}

TEST_F(FileIOTest, InvalidModeShowsMessageAndOpensNothing)
{
    cFileIO f;
    f.init(path("x.txt"));
    // READ is not one of the accepted modes: a box is shown and the file is not created.
    f.openFile("READ");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "Invalid method of opening file");
    EXPECT_FALSE(f.moreData());
    EXPECT_FALSE(fileExists(path("x.txt")));
}

TEST_F(FileIOTest, OutputReplacesTheFileOnlyWhenClosed)
{
    writeFile(path("data.txt"), "old\r\n");
    cFileIO f;
    f.init(path("data.txt"));
    f.openFile("OUTPUT");
    f.printLine("new 1", false);
    f.printLine("new 2", false);
    // Until closeFile the named file still holds the old content.
    EXPECT_EQ(readFile(path("data.txt")), "old\r\n");
    f.closeFile();
    EXPECT_EQ(readFile(path("data.txt")), "new 1\r\nnew 2\r\n");
    // Only the named file remains: nothing written during the rewrite is left elsewhere in the
    // folder.
    EXPECT_EQ(entries(), QStringList{"data.txt"});
}

TEST_F(FileIOTest, ARewriteFailingAtAnyStepLeavesTheOldFileWhole)
{
    const std::string data = folder() + "/rewrite";
    // The first lambda rebuilds the folder with two old lines; the second does a whole three-line
    // rewrite with silent prints, so no box is raised.
    FaultCase rewrite{"cFileIO OUTPUT",
                      {data + "/data.txt"},
                      false,
                      "",
                      [&] {
                          freshFolder(data);
                          writeFile(data + "/data.txt", "old 1\r\nold 2\r\n");
                      },
                      [&] {
                          cFileIO f;
                          f.init(data + "/data.txt");
                          f.openFile("OUTPUT");
                          for (const char* line : {"new 1", "new 2", "new 3"})
                              f.printLine(line, true);
                          f.closeFile();
                          return std::optional<bool>();
                      },
                      nullptr};
    runFaultCase(rewrite);
}

TEST_F(FileIOTest, FailedWritesLoseNothing)
{
    writeFile(path("data.txt"), "old\r\n");
    writeFile(path("log.txt"), "keep\r\n");
    cFileIO rewrite;
    rewrite.init(path("data.txt"));
    cFileIO append;
    append.init(path("log.txt"));
    {
        // 16 bytes lets the 7-byte short line through but not the next, and the log file already
        // holds 6 bytes, so the 23-byte append overflows it.
        FileSizeLimit limit(16);
        rewrite.openFile("OUTPUT");
        rewrite.printLine("short", false);
        rewrite.printLine("a line too long for the disk", false);
        append.appendLine("another line too long", false);
    }
    // The limit is lifted before closeFile, yet the old content survives, since a print of the
    // rewrite had failed.
    rewrite.closeFile();
    // The rewrite is dropped whole; the append is cut back to where it began.
    EXPECT_EQ(readFile(path("data.txt")), "old\r\n");
    EXPECT_EQ(readFile(path("log.txt")), "keep\r\n");
    // The program log also lives in the test folder.
    EXPECT_EQ(entries(), (QStringList{"data.txt", "log.txt", "testprog.log"}));
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].text, "An error occurred printing to file " + path("data.txt") +
                                             "\r\nErr = File too large");
    EXPECT_EQ(prompt->records()[1].text, "An error occurred appending to file " + path("log.txt") +
                                             "\r\nErr = File too large");
}

TEST_F(FileIOTest, ReadErrorAsksAbortRetryIgnore)
{
    writeFile(path("data.txt"), "old\r\n");
    auto ender = std::make_shared<Recorder>();
    // The recorder takes the place of the program ender so Abort can be seen without ending the
    // test run; it is removed at the end.
    setProgramEnder(ender);
    // Answers are taken in order: Retry repeats the read, Ignore gives up on this line, and Abort
    // waits for the next getLine.
    prompt->addAnswer("Retry");
    prompt->addAnswer("Ignore");
    prompt->addAnswer("Abort");

    cFileIO f;
    f.init(path("data.txt"));
    f.openFile("OUTPUT");  // a file being written cannot be read
    f.printLine("half written", false);
    EXPECT_EQ(f.getLine(), "");  // Retry, then Ignore
    // After Ignore the line is empty, but moreData stays true.
    EXPECT_TRUE(f.moreData());
    ASSERT_EQ(prompt->records().size(), 2u);
    const auto& box = prompt->records()[0];
    EXPECT_EQ(box.title, "Error reading from File");
    EXPECT_EQ(box.buttons, PromptButtons::AbortRetryIgnore);
    EXPECT_EQ(box.text, "An error occurred reading from the file " + path("data.txt") +
                            "\r\nErr = Bad file descriptorClick OK to resume");
    EXPECT_EQ(ender->code, -1);

    EXPECT_EQ(f.getLine(), "");  // Abort: the program ends, the half rewrite is dropped
    // Abort passes a code to the program ender and clears moreData.
    EXPECT_NE(ender->code, -1);
    EXPECT_FALSE(f.moreData());
    f.closeFile();
    // After Abort, closing does not install the half-written rewrite.
    EXPECT_EQ(readFile(path("data.txt")), "old\r\n");
    EXPECT_EQ(entries(), QStringList{"data.txt"});
    setProgramEnder(nullptr);
}

TEST_F(FileIOTest, WaitForPresentFileReturnsAtOnce)
{
    writeFile(path("here.txt"), "x");
    cFileIO f;
    f.init(path("here.txt"));
    QElapsedTimer t;
    t.start();
    // A file already present is opened at once, well inside the three seconds.
    EXPECT_TRUE(f.waitUntilFileCanBeOpened(3));
    EXPECT_LT(t.elapsed(), 2500);                // short of the 3-second window
    EXPECT_FALSE(fileExists(programLogPath()));  // the SUCCESS line is level 3

    // Level 3 lets the success line through; it counts zero attempts for an immediate open.
    glbLogLevel = 3;
    EXPECT_TRUE(f.waitUntilFileCanBeOpened(3));
    EXPECT_EQ(readFile(programLogPath()),
              "20000101,09:05:07,testprog,jsmith,DESK1,SUCCESS - waitUntilFileCanOpened took  0 "
              "attempts for " +
                  path("here.txt") + "\r\n");
}

TEST_F(FileIOTest, WaitSeesAFileThatAppearsWhileItWaits)
{
    // The wait lets the program's events run: the timer that writes the file
    // fires during it.
    cFileIO f;
    f.init(path("late.txt"));
    // The timer can only fire if the wait runs the event loop, so success here shows that it does.
    QTimer::singleShot(300, [this] { writeFile(path("late.txt"), "x"); });
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(f.waitUntilFileCanBeOpened(3));
    EXPECT_GE(t.elapsed(), 250);
    EXPECT_LT(t.elapsed(), 2500);
}

TEST_F(FileIOTest, WaitForMissingFileTimesOutWithoutSpinning)
{
    // The test clock stands still, which must not keep the wait from ending.
    cFileIO f;
    f.init(path("never.txt"));
    QElapsedTimer t;
    t.start();
    const double cpuBefore = processCpuSeconds();
    // The timeout must rest on real elapsed time, since the test clock stands still. Wall time of
    // 3 to 4.5 seconds and under 0.3 CPU seconds show that it sleeps between attempts.
    EXPECT_FALSE(f.waitUntilFileCanBeOpened(3));
    const double cpu = processCpuSeconds() - cpuBefore;
    const qint64 wall = t.elapsed();
    EXPECT_GE(wall, 3000);
    EXPECT_LE(wall, 4500);  // n to n + 1 seconds, with room for a busy machine
    EXPECT_LT(cpu, 0.3);
    const std::string log = readFile(programLogPath());
    const std::string lead =
        "20000101,09:05:07,testprog,jsmith,DESK1,FAIL - "
        "waitUntilFileCanOpened Timed out waiting for file to be opened "
        "after  ";
    // The attempt count varies, so only the text before and after it is compared.
    EXPECT_EQ(log.substr(0, lead.size()), lead);
    const std::string tail = " attempts for file " + path("never.txt") + "\r\n";
    ASSERT_GT(log.size(), lead.size() + tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

}  // namespace
}  // namespace daybrook::test
