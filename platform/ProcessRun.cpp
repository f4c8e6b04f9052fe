/*
 * Runs a helper program to its end or its time-out and gathers the outcome in a ProcessRun. The
 * caller's pairs are laid over the system environment and input comes from the null device. A
 * process past the time-out is killed and reaped, keeping finished false and exitCode -1, yet what
 * it wrote is still read.
 */
#include "platform/ProcessRun.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "platform/Wait.h"

namespace daybrook {

ProcessRun runProcess(const std::string& program, const std::vector<std::string>& arguments,
                      int timeoutMs,
                      const std::vector<std::pair<std::string, std::string>>& environment)
{
    ProcessRun run;
    QProcess process;
    QStringList args;
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment)
        env.insert(QString::fromStdString(name), QString::fromStdString(value));
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QString::fromStdString(program), args);
    // A program that cannot start returns with started false and empty output.
    if (!process.waitForStarted(timeoutMs)) return run;
    run.started = true;
    // gio may take its whole time-out on a server that does not answer: the
    // windows go on painting meanwhile.
    if (!waitForProcessEnd(process, timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
    } else {
        // A crash counts as not finished, so ok() is false.
        run.finished = process.exitStatus() == QProcess::NormalExit;
        run.exitCode = process.exitCode();
    }
    run.output = process.readAllStandardOutput().toStdString();
    run.errors = process.readAllStandardError().toStdString();
    return run;
}

}  // namespace daybrook
