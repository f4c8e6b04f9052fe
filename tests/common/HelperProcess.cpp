#include "common/HelperProcess.h"

#include <gtest/gtest.h>
#include <QProcess>

namespace daybrook::test {

bool waitForEnd(QProcess& process, int ms)
{
    // Nothing between the look at the state and the wait lets QProcess see
    // the end: a program that has not ended yet is one the wait sees end.
    if (process.state() == QProcess::NotRunning) return true;
    return process.waitForFinished(ms) || process.state() == QProcess::NotRunning;
}

namespace {

// How a program ended, or why it has not, for a failure message.
::testing::AssertionResult programEnded(QProcess& process, bool crashed, int value, int ms)
{
    const std::string name = process.program().toStdString();
    if (process.error() == QProcess::FailedToStart)
        return ::testing::AssertionFailure()
               << name << " never started: " << process.errorString().toStdString();
    if (!waitForEnd(process, ms))
        return ::testing::AssertionFailure() << name << " did not end within " << ms << " ms";
    const bool died = process.exitStatus() == QProcess::CrashExit;
    if (died == crashed && process.exitCode() == value) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << name;
    // Qt gives the signal's number as the exit code of a program killed by one.
    if (died)
        failure << " died of signal " << process.exitCode();
    else
        failure << " ended with exit code " << process.exitCode();
    failure << (crashed ? ", not of signal " : ", not with exit code ") << value;
    if (process.processChannelMode() == QProcess::SeparateChannels ||
        process.processChannelMode() == QProcess::ForwardedOutputChannel) {
        // Looked at, not taken: the test may read it itself.
        const QProcess::ProcessChannel channel = process.readChannel();
        process.setReadChannel(QProcess::StandardError);
        failure << ": " << process.peek(process.bytesAvailable()).toStdString();
        process.setReadChannel(channel);
    }
    return failure;
}

}  // namespace

::testing::AssertionResult endsWithCode(QProcess& process, int code, int ms)
{
    return programEnded(process, false, code, ms);
}

::testing::AssertionResult endsOnSignal(QProcess& process, int signal, int ms)
{
    return programEnded(process, true, signal, ms);
}

void finishProcess(QProcess& process, int ms)
{
    EXPECT_TRUE(endsWithCode(process, 0, ms));
    if (process.state() == QProcess::NotRunning) return;
    process.kill();
    process.waitForFinished(5000);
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
