/*
 * Appends time-stamped lines to a log file and sets its file names, with defaults in the program
 * folder for any name left empty.
 */
#include "foundation/cMessageLog.h"

#include "foundation/cFileIO.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

void cMessageLog::log(const std::string& details, std::int16_t level, bool toListBox,
                      bool toErrorFile, bool toTempFile)
{
    // A new cFileIO is made for each call and has no file open, so appendLine opens the file for
    // appending, writes the line and closes it again; a failure brings up the error box.
    cFileIO file;
    file.init(logFile_);
    file.appendLine(FormatDate(clockNow(), "yyyymmdd hh:mm:ss") + " " + details, false);
}

void cMessageLog::logError(const std::string& details, const std::any& errorObject,
                           std::int16_t level, bool toListBox, bool toErrorFile, bool toTempFile)
{
}

void cMessageLog::Clear(bool clearLog, bool clearErrorFile, bool clearTempFile) {}

void cMessageLog::init(std::string& logFile, const std::string& errorFile,
                       const std::string& tempFile, bool runSilent, std::int16_t level)
{
    // The default is written back into the caller's variable as well as into logFile_.
    if (logFile.empty()) logFile = programLogPath();
    logFile_ = logFile;
    errorFile_ = errorFile.empty() ? programFolder() + "/error.log" : errorFile;
    tempFile_ = tempFile.empty() ? programFolder() + "/temp.log" : tempFile;
    runSilent_ = runSilent;
    LogLevel_ = level;
    if (!runSilent) log("Started Program", 1, false, false, false);
}

}  // namespace daybrook
