#include "foundation/ProgramStarter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

QStringList toArguments(const std::vector<std::string>& arguments)
{
    QStringList out;
    for (const auto& a : arguments) out << toDisplay(a);
    return out;
}

}  // namespace

bool SystemProgramStarter::start(const std::string& program,
                                 const std::vector<std::string>& arguments)
{
    return QProcess::startDetached(toDisplay(program), toArguments(arguments));
}

bool SystemProgramStarter::runAndWait(const std::string& program,
                                      const std::vector<std::string>& arguments)
{
    QProcess process;
    process.setProgram(toDisplay(program));
    process.setArguments(toArguments(arguments));
    // The child shares our standard handles and environment, as before.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start();
    if (!process.waitForStarted(-1)) return false;

    if (!QCoreApplication::instance()) {
        process.waitForFinished(-1);
        return true;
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
    return true;
}

ProgramStarterState& programStarterState()
{
    static ProgramStarterState state;
    return state;
}

ProgramStarter& theProgramStarter()
{
    static SystemProgramStarter real;
    auto& s = programStarterState().starter;
    return s ? *s : real;
}

void setProgramStarter(std::shared_ptr<ProgramStarter> starter)
{
    programStarterState().starter = std::move(starter);
}

std::string whyNotStarted(const std::string& program)
{
    if (program.empty()) return "no program named";
    if (program.find('/') == std::string::npos) {
        if (QStandardPaths::findExecutable(toDisplay(program)).isEmpty())
            return "no such program on the PATH";
        return "the system could not start it";
    }
    const QFileInfo file(toDisplay(program));
    if (!file.exists()) return folderExists(folderOf(program)) ? "no such file" : "no such folder";
    if (file.isDir()) return "a folder, not a program";
    if (!file.isExecutable()) return "not allowed to run";
    return "the system could not start it";
}

std::string suiteProgramPath(const std::string& name)
{
    std::string base = fileNameOf(nativePath(name));
    if (endsWithNoCase(base, ".exe")) base.resize(base.size() - 4);
    return joinPath(programFolder(), toLower(base));
}

}  // namespace daybrook
