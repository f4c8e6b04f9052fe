/*
 * Runs the built diary-server program as a child process over a temporary share folder and checks
 * what can be seen from outside: an answer delay set through the environment, the libraries it
 * links, waking on a change long before its poll interval, setting aside huge files, and refusing
 * an endless name list. The fixture starts the process with the share path and optional
 * poll-interval arguments, stops it in TearDown, and gathers its standard error across reads so
 * later checks see everything written so far. Presence is probed by writing a ping into a user's
 * CHAT.TXT and timing how long CHAT.TXT.OK takes to appear.
 */
#include <gmock/gmock.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "platform/Files.h"

namespace daybrook::test {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;

class DiaryServerProgramTest : public TestEnv {
protected:
    // The server is asked to end first and killed only if it has not ended within 5 s, so it is
    // stopped before the base fixture's teardown runs.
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

    // The program gets the share folder followed by each pollMs entry; an empty list passes only
    // the folder.
    void start(const QString& delay, const QStringList& pollMs = {"20"})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With an empty delay the variable is left as the test process inherited it.
        if (!delay.isEmpty()) env.insert("DAYBROOK_TEST_ANSWER_DELAY_MS", delay);
        server.setProcessEnvironment(env);
        server.setProgram(DAYBROOK_BIN_DIR "/diary-server");
        server.setArguments(QStringList{QString::fromStdString(path("share"))} + pollMs);
        server.start();
        ASSERT_TRUE(server.waitForStarted(5000));
    }

    // Starts the server on users alice and bob at its own poll interval and
    // waits until it has looked at their folders once.
    void startServing(const QStringList& pollMs = {})
    {
        for (const char* u : {"alice", "bob"})
            QDir().mkpath(QString::fromStdString(path("share/") + u));
        start({}, pollMs);
        ASSERT_TRUE(serverLookedAt(path("share/bob")));
    }

    // Milliseconds from a ping to its answer; -1 when none came in 20 s: far
    // less than the minute of the slow polls here, yet room enough for a
    // machine busy with many tests at once.
    qint64 pingAnswered(const std::string& user)
    {
        const std::string ok = path("share/" + user + "/CHAT.TXT.OK");
        // An OK left from an earlier ping is removed first, or it would count as this ping's
        // answer at once.
        std::remove(ok.c_str());
        writeFileAtomic(path("share/" + user + "/CHAT.TXT"), Ping);
        QElapsedTimer t;
        t.start();
        while (!fileExists(ok) && t.elapsed() < 20000) QThread::msleep(5);
        // Checked every 5 ms, so an answer seen after 37 ms returns about 37; the final look
        // decides between the time and -1.
        return fileExists(ok) ? t.elapsed() : -1;
    }

    QString errorsSoFar()
    {
        // readAllStandardError returns only bytes not read before, so they are appended and each
        // call returns all output so far.
        errors += QString::fromUtf8(server.readAllStandardError());
        return errors;
    }

    const std::string Ping = "Hi there server! please make a CHAT.TXT.OK if you are there\r\n";
    QString errors;

    QProcess server;
};

TEST_F(DiaryServerProgramTest, AnswerDelaySwitchHoldsBackTheAnswer)
{
    QDir().mkpath(QString::fromStdString(path("share/alice")));
    // A delay that is not a number must make the program end with code 2 before the real start
    // below.
    start("soon");
    ASSERT_TRUE(endsWithCode(server, 2, 30000));

    start("1500");
    ASSERT_TRUE(serverLookedAt(path("share/alice")));
    writeFile(path("share/alice/CHAT.TXT"),
              "Hi there server! please make a CHAT.TXT.OK if you are there\r\n");
    QElapsedTimer t;
    t.start();
    while (!fileExists(path("share/alice/CHAT.TXT.OK")) && t.elapsed() < 20000) QThread::msleep(20);
    // 100 ms of slack below the 1500 ms delay.
    EXPECT_GE(t.elapsed(), 1400);
    EXPECT_LE(t.elapsed(), 4000 + LateMs);  // far short of the one-minute walk
}

TEST_F(DiaryServerProgramTest, LinksNoWidgetLibrary)
{
    // The dynamic libraries the binary needs: Qt Core must be among them, the widget and GUI
    // modules must not.
    const auto needed = neededLibraries(DAYBROOK_BIN_DIR "/diary-server");
    EXPECT_THAT(needed, Contains(HasSubstr("libQt6Core")));
    EXPECT_THAT(needed, Each(Not(HasSubstr("Qt6Widgets"))));
    EXPECT_THAT(needed, Each(Not(HasSubstr("Qt6Gui"))));
}

TEST_F(DiaryServerProgramTest, WakesOnAChangeLongBeforeItsNextPoll)
{
    // With a 60 s poll interval, both answers must come within the 20 s limit of pingAnswered, so
    // they cannot wait for a poll.
    startServing({"60000"});
    EXPECT_GE(pingAnswered("alice"), 0) << errorsSoFar().toStdString();
    EXPECT_GE(pingAnswered("bob"), 0) << errorsSoFar().toStdString();
}

// Sanitizers reserve memory of their own; the bound is for the real build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryMeasured = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MemoryMeasured = false;
#else
constexpr bool MemoryMeasured = true;
#endif
#else
constexpr bool MemoryMeasured = true;
#endif

// Peak resident size in KiB from the VmHWM line of Linux's /proc status, or -1 if the file or line
// is missing; "VmHWM:    5120 kB" gives "5120 kB" after the prefix and trimming, and 5120 from its
// first word.
long peakKiB(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

TEST_F(DiaryServerProgramTest, HugeFilesAreSetAsideAndPresenceIsStillAnswered)
{
    startServing();
    const std::string chat = path("share/alice/CHAT.TXT");
    writeFile(chat, "");
    // 2LL << 30 is 2 GiB, and the message body below is 10 << 20, 10 MiB; both must end as .bad
    // files while the peak stays under 100 * 1024 KiB.
    ASSERT_EQ(::truncate(chat.c_str(), 2LL << 30), 0);  // sparse: no room taken
    writeFile(path("share/bob/message.txt"),
              "alice\r\n20000101 09:05:07\r\n" + std::string(10 << 20, 'x') + "\r\n");
    writeFile(path("share/bob/message.txt.OK"), "x\r\n");
    EXPECT_TRUE(waitFor([&] { return fileExists(path("share/alice/CHAT.TXT.bad")); }, 10000));
    EXPECT_TRUE(waitFor(
        [&] { return fileExists(path("share/.diary-server/incoming/bob/message.txt.bad")); },
        10000));
    EXPECT_GE(pingAnswered("alice"), 0);
    // The oversized message must not be passed on to alice.
    EXPECT_FALSE(fileExists(path("share/alice/_4CLIENT.MESSAGE")));
    if (MemoryMeasured) {
        const long peak = peakKiB(server.processId());
        ASSERT_GT(peak, 0);
        EXPECT_LT(peak, 100 * 1024);
    }
}

TEST_F(DiaryServerProgramTest, EndlessNameListIsRefusedWhilePresenceIsAnswered)
{
    startServing();
    std::string names;
    for (int i = 0; i < 100000; ++i) names += "user" + std::to_string(i) + ",";
    // The name list is kept under the file cap so the refusal must come from the count of names,
    // not the file size.
    ASSERT_LT(names.size(), RequestFileCap);
    writeFile(path("share/bob/REQUEST.TXT"), "[search]\r\ndetail=x\r\nusers=" + names + "\r\n");
    writeFile(path("share/bob/REQUEST.TXT.OK"), "x\r\n");
    EXPECT_GE(pingAnswered("alice"), 0);
    EXPECT_TRUE(waitFor([&] { return fileExists(path("share/bob/RESULTS.TXT.OK")); }, 10000));
    EXPECT_TRUE(
        waitFor([&] { return errorsSoFar().contains("naming 100000 users refused"); }, 10000));
    // errorsSoFar holds all output so far, so exactly one refusal line means the request was not
    // refused again on later polls.
    EXPECT_EQ(errorsSoFar().count("users refused"), 1);
}

}  // namespace
}  // namespace daybrook::test
