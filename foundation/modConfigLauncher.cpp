#include "foundation/modConfigLauncher.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include "foundation/modLog.h"
#include "platform/DesktopOpen.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// The codes of the original "Open" call that the message table knows.
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int BadExeImage = 11;
constexpr int NoAssociation = 31;

std::string folderPart(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool sameFolder(const std::string& a, const std::string& b)
{
    const QString qa = QDir::cleanPath(toDisplay(a));
    const QString qb = QDir::cleanPath(toDisplay(b));
    if (qa == qb) return true;
    const QString ca = QFileInfo(qa).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(qb).canonicalFilePath();
}

// A URL names its scheme before the colon; a single letter there is a drive.
bool looksLikeUrl(const std::string& command)
{
    auto colon = command.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(command[i]);
        const bool ok =
            std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

// Why a file cannot be run or opened, in the codes of the message table; 0
// when nothing stands in the way.
int missingOrDenied(const std::string& path, int accessMode)
{
    if (!fileExists(path) && !folderExists(path)) {
        const std::string folder = folderPart(path);
        return folder.empty() || folderExists(folder) ? FileNotFound : PathNotFound;
    }
    return ::access(path.c_str(), accessMode) == 0 ? 0 : AccessDenied;
}

void reportFailure(const std::string& logText, int code, const std::string& command)
{
    WriteLog(logText, 0);
    thePrompt().messageBox(shellExecuteMessage(code, command), PromptButtons::OK, PromptIcon::None,
                           "");
}

void startProgramFile(const std::string& command)
{
    WriteLog("Started Program '" + command + "'", 3);
    const std::string program = resolveProgramFile(command);
    int code = missingOrDenied(program, X_OK);
    if (code == 0 && !QProcess::startDetached(toDisplay(program), {})) code = BadExeImage;
    if (code != 0) reportFailure("Failed to start Program '" + command + "'", code, command);
}

void openWithDesktop(const std::string& command)
{
    std::string target = command;
    int code = 0;
    if (!looksLikeUrl(command)) {
        // A relative name is taken from the working folder of the "Open",
        // which is the user's home.
        target = nativePath(command);
        if (target.front() != '/') target = joinPath(homeFolder(), target);
        target = resolveFileNoCase(target);
        code = missingOrDenied(target, R_OK);
    }
    if (code == 0 && !theDesktopOpen().open(target)) code = NoAssociation;
    if (code == 0)
        WriteLog("Successfully ShellExecute '" + command + "'", 3);
    else
        reportFailure("Failed to ShellExecute '" + command + "'", code, command);
}

}  // namespace

bool isProgramFile(const std::string& command)
{
    if (command.size() < 3) return false;
    const std::string last = toUpper(command.substr(command.size() - 3));
    return last == "EXE" || last == "COM" || last == "BAT";
}

std::string resolveProgramFile(const std::string& file)
{
    const std::string path = nativePath(file);
    const std::string folder = folderPart(path);
    const std::string name = path.substr(path.rfind('/') + 1);  // npos + 1 is 0
    const bool bare = path.find('/') == std::string::npos;
    if (!bare && !sameFolder(folder, programFolder())) return path;
    if (name.size() <= 4 || name[name.size() - 4] != '.')
        return bare ? path : joinPath(programFolder(), name);
    const std::string own = joinPath(programFolder(), toLower(name.substr(0, name.size() - 4)));
    const std::string asNamed = joinPath(programFolder(), name);
    // A file that really carries the extended name is run when no program of
    // the suite stands under the short one.
    if (!fileExists(own) && fileExists(asNamed)) return asNamed;
    return own;
}

std::string shellExecuteMessage(int code, const std::string& command)
{
    switch (code) {
        case 2:
            return "File not found\r\n" + command;
        case 3:
            return "Path not found";
        case 5:
            return "Access denied";
        case 8:
            return "Out of memory";
        case 11:
            return "Invalid EXE file or error in EXE image";
        case 26:
            return "A sharing violation occurred";
        case 27:
            return "Incomplete or invalid file association";
        case 28:
            return "DDE Time out";
        case 29:
            return "DDE transaction failed";
        case 30:
            return "DDE busy";
        case 31:
            return "No association for file extension";
        case 32:
            return "DLL not found";
        default:
            return "Unknown error";
    }
}

void StartProgram(const std::string& command, std::int16_t minimized)
{
    if (command.empty()) return;
    // A program followed by arguments does not end in its extension and
    // goes the "Open" way, as it always did.
    if (isProgramFile(command))
        startProgramFile(command);
    else
        openWithDesktop(command);
}

void RunAndWait(const std::string& commandLine)
{
    ExecuteAndWait(commandLine);
}

void ExecuteAndWait(const std::string& commandLine)
{
    QStringList parts = QProcess::splitCommand(toDisplay(commandLine));
    if (parts.isEmpty()) return;
    const std::string first = fromTyped(parts.takeFirst());
    const std::string program =
        isProgramFile(first) ? resolveProgramFile(first) : nativePath(first);

    QProcess process;
    process.setProgram(toDisplay(program));
    process.setArguments(parts);
    // The child shares our standard handles and environment, as before.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start();
    if (!process.waitForStarted(-1)) {
        WriteLog("Failed to start Program '" + commandLine + "'", 0);
        return;
    }

    if (!QCoreApplication::instance()) {
        process.waitForFinished(-1);
        return;
    }
    // A local event loop keeps the caller's windows and timers alive; the
    // short timer only makes sure an end reported before exec() is seen.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer check;
    check.setInterval(100);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (process.state() == QProcess::NotRunning) loop.quit();
    });
    check.start();
    // The loop also ends when the application is told to quit; the process
    // is still waited for, since leaving here would kill it.
    while (process.state() != QProcess::NotRunning) loop.exec();
}

}  // namespace daybrook
