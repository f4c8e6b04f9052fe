#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "common/TestEnv.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

class DiaryServerProgramTest : public TestEnv {
protected:
    void TearDown() override
    {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(5000)) {
                server.kill();
                server.waitForFinished(2000);
            }
        }
        TestEnv::TearDown();
    }

    void start(const QString& delay)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DAYBROOK_TEST_ANSWER_DELAY_MS", delay);
        server.setProcessEnvironment(env);
        server.setProgram(DAYBROOK_BIN_DIR "/diary-server");
        server.setArguments({QString::fromStdString(path("share")), "20"});
        server.start();
        ASSERT_TRUE(server.waitForStarted(5000));
    }

    QProcess server;
};

TEST_F(DiaryServerProgramTest, AnswerDelaySwitchHoldsBackTheAnswer)
{
    QDir().mkpath(QString::fromStdString(path("share/alice")));
    start("soon");
    ASSERT_TRUE(server.waitForFinished(5000));
    EXPECT_EQ(server.exitCode(), 2);

    start("1500");
    QThread::msleep(200);  // the server has looked at the folder once
    writeFile(path("share/alice/CHAT.TXT"),
              "Hi there server! please make a CHAT.TXT.OK if you are there\r\n");
    QElapsedTimer t;
    t.start();
    while (!fileExists(path("share/alice/CHAT.TXT.OK")) && t.elapsed() < 6000) QThread::msleep(20);
    EXPECT_GE(t.elapsed(), 1400);
    EXPECT_LE(t.elapsed(), 4000);
}

}  // namespace
}  // namespace daybrook::test
