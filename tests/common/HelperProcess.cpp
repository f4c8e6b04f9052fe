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

}  // namespace daybrook::test
