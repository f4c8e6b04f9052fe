#include "common/HelperProcess.h"

#include <gtest/gtest.h>
#include <QProcess>

namespace daybrook::test {

void finishProcess(QProcess& process, int ms)
{
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(ms)) {
        process.kill();
        process.waitForFinished(5000);
        ADD_FAILURE() << process.program().toStdString() << " did not finish in time";
        return;
    }
    EXPECT_EQ(process.exitCode(), 0)
        << process.program().toStdString() << ": " << process.readAllStandardError().toStdString();
}

void stopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

QProcessEnvironment programEnvironment(const std::string& programFolder, const std::string& xdgRoot)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString folder = QString::fromStdString(programFolder);
    const QString xdg = QString::fromStdString(xdgRoot);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DAYBROOK_TEST_PROMPTS", folder + "/prompts.txt");
    env.insert("DAYBROOK_TEST_TRANSCRIPT", folder + "/transcript.txt");
    env.insert("XDG_DATA_HOME", xdg + "/xdg-data");
    env.insert("XDG_CONFIG_HOME", xdg + "/xdg-config");
    return env;
}

}  // namespace daybrook::test
