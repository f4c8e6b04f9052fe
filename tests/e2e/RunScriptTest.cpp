// The README's first command as two users play it on one machine: ./run.sh
// for "demo" and ./run.sh colleague beside it, on a demo folder of the test's
// own, from the programs already built (nothing is built here); and the demo
// folder that the script's set-up makes.

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <map>

#include "common/HelperProcess.h"
#include "common/ProcessFinder.h"
#include "common/TestEnv.h"
#include "diary_store/StoreText.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

namespace daybrook::test {
namespace {

class RunScriptTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        demo = path("demo");
        writeFile(path("prompts.txt"), "");
    }
    void TearDown() override
    {
        for (QProcess* p : {&colleague, &first}) stop(*p);
        TestEnv::TearDown();
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DAYBROOK_NO_BUILD", "1");
        env.insert("DAYBROOK_BUILD_DIR", DAYBROOK_BIN_DIR "/..");
        env.insert("DAYBROOK_DEMO_DIR", QString::fromStdString(demo));
        env.insert("DAYBROOK_TEST_PROMPTS", QString::fromStdString(path("prompts.txt")));
        env.insert("DAYBROOK_TEST_TRANSCRIPT", QString::fromStdString(path("transcript.txt")));
        // The toolbars take in messages at second 0 of each minute: the first
        // comes a little after the programs are up.
        env.insert("DAYBROOK_TEST_NOW", "20240115 09:59:35");
        return env;
    }

    // The script in a process group of its own, so that whatever it started
    // goes with it even where its own Ctrl-C handling does not run.
    void start(QProcess& p, const QStringList& args)
    {
        p.setProcessEnvironment(environment());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setChildProcessModifier([] { ::setsid(); });
        p.start("bash", QStringList{DAYBROOK_SOURCE_DIR "/run.sh"} + args);
        ASSERT_TRUE(p.waitForStarted(5000));
    }
    bool said(QProcess& p, const QByteArray& text, int ms)
    {
        return waitFor(
            [&] {
                output[&p] += p.readAll();
                return output[&p].contains(text);
            },
            ms);
    }
    // As Ctrl-C does; what still runs of the group after that is killed.
    static void stop(QProcess& p)
    {
        if (p.state() == QProcess::NotRunning) return;
        const pid_t group = static_cast<pid_t>(p.processId());
        // kill() of group 0 would reach ctest and all it runs.
        if (group <= 0) return;
        ::kill(-group, SIGINT);
        if (!p.waitForFinished(10000)) p.kill();
        p.waitForFinished(2000);
        ::kill(-group, SIGKILL);
    }
    bool loggedOn(const std::string& user) const
    {
        return readFile(demo + "/share/" + user + "/ALIVE.TXT").find("user logged on at ") !=
               std::string::npos;
    }

    std::string demo;
    QProcess first, colleague;
    std::map<QProcess*, QByteArray> output;
};

TEST_F(RunScriptTest, AMessageFromDemoReachesTheColleagueStartedBeside)
{
    start(first, {});
    ASSERT_TRUE(said(first, "Started for demo: diary-server tidewire almanor", 60000))
        << output[&first].toStdString();
    ASSERT_TRUE(waitFor([&] { return loggedOn("demo"); }, 30000));

    start(colleague, {"colleague"});
    ASSERT_TRUE(said(colleague, "Started for colleague: tidewire almanor", 60000))
        << output[&colleague].toStdString();
    ASSERT_TRUE(waitFor([&] { return loggedOn("colleague"); }, 30000));
    // Each user has a program folder and settings of their own.
    EXPECT_NE(readFile(demo + "/colleague/bin/daybrook.ini").find("/share/colleague/"),
              std::string::npos);
    // The network folder's server shares the demo's share as users/.
    EXPECT_TRUE(folderExists(demo + "/network/DEMOSERVER/DAYBROOK/users/colleague"));

    // A message of demo's, through demo's outbox, the server and the
    // colleague's toolbar into the colleague's message log.
    QProcess sender;
    sender.setProcessEnvironment(environment());
    sender.start(
        DAYBROOK_TEST_HELPER_DIR "/messagesender",
        {QString::fromStdString(demo + "/bin"), QString::fromStdString(demo + "/share/demo/"), "1",
         "Lunch at one?", "colleague"});
    ASSERT_TRUE(endsWithCode(sender, 0, 60000));
    const std::string received = demo + "/colleague/data/messages.log";
    // A message that just missed one second 0 is taken at the next.
    EXPECT_TRUE(waitFor(
        [&] { return readFile(received).find("Lunch at one? 0") != std::string::npos; }, 150000))
        << readFile(received);
}

// The records of a diary folder's month files, and how many of them are
// private events and PC usage.
struct DiaryCounts {
    int records = 0;
    int privateEvents = 0;
    int pcUsage = 0;
    std::string details;  // each record's details, one a line
};

DiaryCounts countDiary(const std::string& folder)
{
    DiaryCounts counts;
    const QDir dir(QString::fromStdString(folder));
    for (const QString& name : dir.entryList({"D*.dat", "D*.DAT"}, QDir::Files)) {
        const std::string bytes = readFile(joinPath(folder, name.toStdString()));
        forEachRecordLine(bytes, [&](std::string_view line) {
            if (trim(std::string(line)).empty()) return;
            EventRecord r;
            ParseRecordLine(line, r);
            ++counts.records;
            if (toUpper(trim(r.status)) == "PRIVATE") ++counts.privateEvents;
            if (r.Reference == "PCFile" || r.Action == "Usage") ++counts.pcUsage;
            counts.details += r.details + "\n";
        });
    }
    return counts;
}

// The demo as demo_setup makes it, for both users: the server's copy of each
// diary holds what the toolbar's hand-over at the demo's security level
// sends, and so none of a user's private events, which the other user would
// see in the multi-user windows, nor the PC usage; each user's own diary
// keeps both.
TEST_F(RunScriptTest, TheDemosServerCopiesHoldWhatAHandOverSendsAndTheOwnDiariesKeepAll)
{
    for (const QStringList& args : {QStringList{}, QStringList{"colleague"}}) {
        QProcess setup;
        setup.setProcessEnvironment(environment());
        setup.setProcessChannelMode(QProcess::MergedChannels);
        setup.start(DAYBROOK_TEST_HELPER_DIR "/demo_setup",
                    QStringList{QString::fromStdString(demo)} + args);
        ASSERT_TRUE(endsWithCode(setup, 0, 60000)) << setup.readAll().toStdString();
    }
    EXPECT_EQ(ReadINI(demo + "/bin/daybrook.ini", "network", "security"), "3");
    const std::map<std::string, std::string> ownFolders = {{"demo", demo + "/data"},
                                                           {"colleague", demo + "/colleague/data"}};
    for (const auto& [user, ownFolder] : ownFolders) {
        const DiaryCounts own = countDiary(ownFolder);
        const DiaryCounts served = countDiary(demo + "/share/.diary-server/diaries/" + user);
        EXPECT_GT(own.privateEvents, 0) << user;
        EXPECT_GT(own.pcUsage, 0) << user;
        EXPECT_EQ(served.privateEvents, 0) << user << "\n" << served.details;
        EXPECT_EQ(served.pcUsage, 0) << user;
        // Every other record of the user's is on the server.
        EXPECT_EQ(served.records, own.records - own.privateEvents - own.pcUsage) << user;
    }
    EXPECT_EQ(countDiary(demo + "/share/.diary-server/diaries/colleague").details.find("Dentist"),
              std::string::npos);
}

// Whether a process runs (an ended one that nobody collected does not).
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = stat.readAll();
    const auto close = text.lastIndexOf(')');
    return close >= 0 && !text.mid(close + 1).trimmed().startsWith('Z');
}

// A stand-in for a program started from a menu: a copy of the sleeper in a
// program folder, started detached, outside the script's process group.
qint64 startStandIn(const std::string& file)
{
    QFile::remove(QString::fromStdString(file));
    if (!QFile::copy(DAYBROOK_TEST_HELPER_DIR "/sleeper", QString::fromStdString(file))) return 0;
    qint64 pid = 0;
    if (!QProcess::startDetached(QString::fromStdString(file), {"600000"}, {}, &pid)) return 0;
    return pid;
}

TEST_F(RunScriptTest, CtrlCStopsWhatRunsFromTheUsersOwnProgramFolderAlone)
{
    start(first, {});
    ASSERT_TRUE(said(first, "Started for demo: diary-server tidewire almanor", 60000))
        << output[&first].toStdString();
    start(colleague, {"colleague"});
    ASSERT_TRUE(said(colleague, "Started for colleague: tidewire almanor", 60000))
        << output[&colleague].toStdString();

    // The colleague's windows open beside demo's, not on top of them.
    const std::string demoIni = demo + "/bin/daybrook.ini";
    const std::string colleagueIni = demo + "/colleague/bin/daybrook.ini";
    for (const char* section : {"ClientMain", "display"}) {
        const auto place = [&](const std::string& ini) {
            return ReadINI(ini, section, "left") + "," + ReadINI(ini, section, "top");
        };
        EXPECT_NE(place(colleagueIni), place(demoIni)) << section;
        EXPECT_NE(place(colleagueIni), ",") << section;
    }

    // Programs started from the menus, one of them from a file a rebuild
    // has since replaced (its path ends in " (deleted)").
    const qint64 ofDemo = startStandIn(demo + "/bin/standin");
    const qint64 replaced = startStandIn(demo + "/bin/replaced");
    const qint64 ofColleague = startStandIn(demo + "/colleague/bin/standin");
    ASSERT_TRUE(ofDemo && replaced && ofColleague);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(demo + "/bin/replaced")));
    ASSERT_TRUE(QFile::copy(DAYBROOK_TEST_HELPER_DIR "/sleeper",
                            QString::fromStdString(demo + "/bin/replaced")));
    const std::string server = QFileInfo(QString::fromStdString(demo + "/bin/diary-server"))
                                   .canonicalFilePath()
                                   .toStdString();

    // The colleague's Ctrl-C stops the colleague's programs, and not demo's
    // or the server, whose folder holds the colleague's.
    stop(colleague);
    EXPECT_TRUE(waitFor([&] { return !running(ofColleague); }, 10000));
    EXPECT_TRUE(running(ofDemo));
    EXPECT_TRUE(running(replaced));
    EXPECT_TRUE(findProcessByExe(server).has_value());

    stop(first);
    EXPECT_TRUE(waitFor([&] { return !running(ofDemo) && !running(replaced); }, 10000));
    for (qint64 pid : {ofDemo, replaced, ofColleague})
        if (running(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace
}  // namespace daybrook::test
