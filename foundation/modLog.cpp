#include "foundation/modLog.h"

#include <QLocale>

#include "foundation/modSysInfo.h"
#include "platform/Append.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/LogLine.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

std::int16_t glbLogLevel = 0;

namespace {

// The platform layer's lines go into this program's log, at level 0.
const bool platformLinesLogged = [] {
    setLogLineWriter([](const std::string& text) { WriteLog(text, 0); });
    return true;
}();

}  // namespace

namespace {

// The fallback when a log line cannot be written. Its failure is ignored:
// there is nowhere left to say so.
void writeErrorLog(const char* lead, const std::string& text)
{
    const QDateTime now = clockNow();
    const QLocale locale = QLocale::system();
    std::string line = lead;
    line += locale.toString(now.date(), QLocale::ShortFormat).toStdString();
    line += " ";
    line += now.time().toString(QStringLiteral("HH:mm:ss")).toStdString();
    line += " - text = " + text + "\r\n";
    appendToFile(joinPath(programFolder(), "error.log"), line, AppendLock::None);
}

std::string dateAndTime(const QDateTime& now)
{
    return FormatDate(now, "yyyymmdd") + "," + FormatDate(now, "hh:mm:ss");
}

// A raw usage log line is one record of four fields: a window title must
// neither end the line early nor add a field its reader splits on.
std::string blankBreaks(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\0' || c == '\x1f') c = ' ';
    return text;
}

}  // namespace

std::string programLogPath()
{
    return joinPath(programFolder(), programName() + ".log");
}

void WriteLog(const std::string& text, std::int16_t level)
{
    const std::string path = programLogPath();
    const std::string user = GetCurrentUserName();
    const std::string computer = GetCurrentComputerName();
    if (level > glbLogLevel) return;
    const std::string line = dateAndTime(clockNow()) + "," + programName() + "," + user + "," +
                             computer + "," + text + "\r\n";
    if (!appendToFile(path, line, AppendLock::None)) writeErrorLog("LOGGING ERROR ", text);
}

void WriteLogToFile(const std::string& path, const std::string& text, std::int16_t format,
                    std::int16_t level, const std::string& extra)
{
    if (level > glbLogLevel) return;
    const std::string file = path.empty() ? programLogPath() : nativePath(path);
    const QDateTime now = clockNow();
    std::string line;
    switch (format) {
        case 1:
            line = dateAndTime(now) + "," + GetCurrentUserName() + "," + GetCurrentComputerName() +
                   "," + text;
            break;
        case 2:
            line = dateAndTime(now) + "," + text;
            break;
        case 77:
            line = dateAndTime(now) + "," + blankBreaks(extra) + "," + blankBreaks(text);
            break;
        default:
            line = text;
            break;
    }
    // The raw usage log is taken away by its reader under its lock: each
    // line lands in the file before or after the taking, never in between.
    const AppendLock lock = format == 77 ? AppendLock::Take : AppendLock::None;
    if (!appendToFile(file, line + "\r\n", lock)) writeErrorLog("PIM LOGGING ERROR ", text);
}

std::string GetVersionText()
{
    return "v" + std::to_string(DAYBROOK_VERSION_MAJOR) + "." +
           std::to_string(DAYBROOK_VERSION_MINOR) + "   (build " +
           std::to_string(DAYBROOK_VERSION_BUILD) + ")";
}

}  // namespace daybrook
