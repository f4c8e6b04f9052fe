/*
 * Checks cMessageLog setup and writing: init fills in default file names and, unless silent,
 * writes a start line, and each log line gets a date and time prefix.
 */
#include <QDir>

#include "common/TestEnv.h"
#include "foundation/cMessageLog.h"
#include "foundation/modLog.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

class MessageLogTest : public TestEnv {};

TEST_F(MessageLogTest, InitWithDefaultsWritesTheStartLine)
{
    std::string logFile;
    cMessageLog log;
    log.init(logFile, "", "", false, 1);
    // The empty name, passed by reference, is filled in with the program log path.
    EXPECT_EQ(logFile, programLogPath());
    EXPECT_EQ(log.logFile(), programLogPath());
    EXPECT_EQ(log.errorFile(), path("error.log"));
    EXPECT_EQ(log.tempFile(), path("temp.log"));
    EXPECT_EQ(log.LogLevel(), 1);

    // No level filter and no effect of the switches.
    log.log("Polled, twice", 99, true, true, true);
    // Neither logError nor Clear changes a file here: only the start line and the one log line
    // appear, and no error or temp file is made.
    log.logError("never written", {}, 0, true, true, true);
    log.Clear(true, true, true);
    EXPECT_EQ(readFile(programLogPath()),
              "20000101 09:05:07 Started Program\r\n"
              "20000101 09:05:07 Polled, twice\r\n");
    EXPECT_EQ(QDir(QString::fromStdString(folder())).entryList(QDir::Files),
              QStringList{"testprog.log"});
}

TEST_F(MessageLogTest, SilentInitWritesNothing)
{
    std::string logFile = path("Tidewire.log");
    cMessageLog log;
    // Silent init writes no start line, so the file is first created by the log call.
    log.init(logFile, path("e.log"), path("t.log"), true, 1);
    EXPECT_EQ(logFile, path("Tidewire.log"));
    EXPECT_FALSE(fileExists(path("Tidewire.log")));
    log.log("Hello", 0, false, false, false);
    EXPECT_EQ(readFile(path("Tidewire.log")), "20000101 09:05:07 Hello\r\n");
}

}  // namespace
}  // namespace daybrook::test
