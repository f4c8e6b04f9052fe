/*
 * Tests the logging and data-folder checks in a test environment whose clock, user and machine are
 * fixed, as the expected lines show (20000101, 09:05:07, jsmith, DESK1), and whose prompt records
 * every box shown. The tests cover the program log's level filter and line layout,
 * WriteLogToFile's layout for each format number, the fall-back to error.log when an append fails,
 * and the version text. They also cover how CheckDatapathWritable writes its temp file, refuses a
 * bad folder and treats a link.
 */
#include <QDir>

#include "common/TestEnv.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

class LogTest : public TestEnv {};

TEST_F(LogTest, ProgramLogLineAndLevelFilter)
{
    // Level 3 is above the threshold of 0, so nothing is written and the log file is not even
    // created.
    WriteLog("Started", 3);  // above level 0: nothing
    EXPECT_FALSE(fileExists(programLogPath()));
    WriteLog("Started", 0);
    // Level -1 is written as well, and commas in the text are kept as they are, without quoting.
    WriteLog("Always, even with commas", -1);
    EXPECT_EQ(readFile(path("testprog.log")),
              "20000101,09:05:07,testprog,jsmith,DESK1,Started\r\n"
              "20000101,09:05:07,testprog,jsmith,DESK1,Always, even with commas\r\n");
}

TEST_F(LogTest, WriteLogToFileLayouts)
{
    // Seconds are pinned to 0 so these lines differ from the 09:05:07 of the default clock.
    setNow(QDateTime(QDate(2000, 1, 1), QTime(9, 5, 0)));
    // Format 1 writes date, time, user, machine and text; format 2 writes date and time; formats 3
    // and 5 write the bare text; format 77 writes date, time, the extra argument and the text.
    struct Case {
        std::int16_t format;
        const char* extra;
        const char* text;
        const char* line;
    } cases[] = {
        {1, "", "hello", "20000101,09:05:00,jsmith,DESK1,hello"},
        {2, "", "hello", "20000101,09:05:00,hello"},
        {3, "", "hello", "hello"},
        {5, "", "hello", "hello"},
        {77, "jsmith", "Inbox - Mail, Calendar", "20000101,09:05:00,jsmith,Inbox - Mail, Calendar"},
    };
    std::string expected;
    for (const auto& c : cases) {
        WriteLogToFile(path("layouts.txt"), c.text, c.format, 0, c.extra);
        expected += std::string(c.line) + "\r\n";
    }
    EXPECT_EQ(readFile(path("layouts.txt")), expected);

    // Level 1 is above the threshold of 0, so the file is left unchanged.
    WriteLogToFile(path("layouts.txt"), "filtered", 3, 1);
    EXPECT_EQ(readFile(path("layouts.txt")), expected);

    // An empty path sends the line to the program log, still in format 2's layout.
    WriteLogToFile("", "to the program log", 2, 0);
    EXPECT_EQ(readFile(programLogPath()), "20000101,09:05:00,to the program log\r\n");
}

TEST_F(LogTest, FailedWritesFallBackToErrorLog)
{
    // A folder where the log file should be: the append fails even for root.
    QDir().mkpath(QString::fromStdString(programLogPath()));
    // A folder where blocked.txt should be makes the format-77 append fail as well.
    QDir().mkpath(QString::fromStdString(path("blocked.txt")));
    WriteLog("Started", 0);
    WriteLogToFile(path("blocked.txt"), "raw line", 77, 0, "jsmith");

    const std::string err = readFile(path("error.log"));
    const auto lines = QString::fromStdString(err).split("\r\n", Qt::SkipEmptyParts);
    // Each failed write adds exactly one line: "LOGGING ERROR" for the program log and "PIM
    // LOGGING ERROR" for WriteLogToFile.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("LOGGING ERROR ")) << err;
    EXPECT_TRUE(lines[0].endsWith(" 09:05:07 - text = Started")) << err;
    EXPECT_TRUE(lines[1].startsWith("PIM LOGGING ERROR ")) << err;
    EXPECT_TRUE(lines[1].endsWith(" - text = raw line")) << err;
}

TEST_F(LogTest, VersionText)
{
    EXPECT_EQ(GetVersionText(), "v" + std::to_string(DAYBROOK_VERSION_MAJOR) + "." +
                                    std::to_string(DAYBROOK_VERSION_MINOR) + "   (build " +
                                    std::to_string(DAYBROOK_VERSION_BUILD) + ")");
}

class DatapathTest : public TestEnv {};

TEST_F(DatapathTest, WritesTheTestFileAndAppendsTheSeparator)
{
    std::string folder = this->folder();
    // The folder is passed by reference and gets a trailing slash appended to it.
    ASSERT_TRUE(CheckDatapathWritable(folder));
    EXPECT_EQ(folder, this->folder() + "/");
    EXPECT_EQ(readFile(path("testprog.tmp")),
              "this is a temp file to check the datapath   \r\n"
              "You can delete it to save space (wow - 100 bytes!)\r\n\r\n");
    // The file written twice must still be exactly 100 bytes long.
    ASSERT_TRUE(CheckDatapathWritable(folder));  // again: replaced, not appended
    EXPECT_EQ(readFile(path("testprog.tmp")).size(), 100u);
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(DatapathTest, BlanksOnlyAreRefusedSilently)
{
    std::string folder = "   ";
    // A path made only of blanks is refused with no box and no log line.
    EXPECT_FALSE(CheckDatapathWritable(folder));
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_FALSE(fileExists(programLogPath()));
}

TEST_F(DatapathTest, MissingFolderIsLoggedAndShown)
{
    std::string folder = path("nowhere");
    // A missing folder gives exactly one log line and one critical box with an OK button.
    EXPECT_FALSE(CheckDatapathWritable(folder));
    EXPECT_EQ(readFile(programLogPath()),
              "20000101,09:05:07,testprog,jsmith,DESK1,There was an error creating the file in "
              "the directory '" +
                  folder + "' \r\n");
    ASSERT_EQ(prompt->records().size(), 1u);
    const auto& box = prompt->records()[0];
    EXPECT_EQ(box.title, "Problem writing to Directory");
    EXPECT_EQ(box.icon, PromptIcon::Critical);
    EXPECT_EQ(box.buttons, PromptButtons::OK);
    EXPECT_EQ(box.text, "There was an error writing to the directory '" + folder +
                            "' \r\n"
                            "It may not exist, or you may not have write permissions to it.\r\n"
                            "Another reason could be that the temporary file \r\n"
                            "(" +
                            folder +
                            "testprog.tmp)\r\n"
                            " is in use by another application.");
}

TEST_F(DatapathTest, DoesNotWriteThroughALink)
{
    writeFile(path("target.txt"), "precious");
    // testprog.tmp is made a symlink to target.txt before the check runs.
    ASSERT_TRUE(QFile::link(QString::fromStdString(path("target.txt")),
                            QString::fromStdString(path("testprog.tmp"))));
    std::string folder = this->folder();
    // The check succeeds and leaves a plain file in the link's place, while target.txt keeps its
    // content.
    EXPECT_TRUE(CheckDatapathWritable(folder));
    EXPECT_EQ(readFile(path("target.txt")), "precious");
    EXPECT_FALSE(QFileInfo(QString::fromStdString(path("testprog.tmp"))).isSymLink());
}

}  // namespace
}  // namespace daybrook::test
