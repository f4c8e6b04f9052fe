#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTreeWidget>
#include <functional>

#include "common/TestEnv.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/Ini.h"
#include "platform/Wait.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook::test {
namespace {

// The client in this process talks to a real diary-server process serving a
// temporary share with the users alice and bob; the client is alice.
class DiaryServerExchangeTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        share = path("share");
        data = path("data") + "/";
        for (const char* u : {"alice", "bob"})
            QDir().mkpath(QString::fromStdString(joinPath(share, u)));
        QDir().mkpath(QString::fromStdString(data));
        EXPECT_TRUE(profileWrite(glbIniFile, "diary", "dataPath", data));
        EXPECT_TRUE(
            profileWrite(glbIniFile, "Network", "datapath", joinPath(share, "alice") + "/"));
        glbClientsNetworkDatapath.clear();
        glbDiaryDatapath.clear();
        gBoolLocalModeOnly = gBoolNetworkPathFound = gBoolServerAlive = false;
    }

    void TearDown() override
    {
        stopServer();
        glbClientsNetworkDatapath.clear();
        gBoolServerAlive = false;
        TestEnv::TearDown();
    }

    void startServer()
    {
        server.setProgram(DAYBROOK_BIN_DIR "/diary-server");
        server.setArguments({QString::fromStdString(share), "50"});
        server.start();
        ASSERT_TRUE(server.waitForStarted(5000));
        ASSERT_TRUE(serverLookedAt(joinPath(share, "alice")));
    }

    // Stops the server as Ctrl-C would; a server that does not stop is killed.
    int stopServer()
    {
        if (server.state() == QProcess::NotRunning) return server.exitCode();
        server.terminate();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(2000);
            return -1;
        }
        return server.exitStatus() == QProcess::NormalExit ? server.exitCode() : -1;
    }

    std::string at(const std::string& user, const std::string& name) const
    {
        return joinPath(joinPath(share, user), name);
    }

    // What bob's client does with a message file: read it whole, then delete
    // it and its marker.
    std::string takeBobsMessages()
    {
        const std::string file = at("bob", "_4CLIENT.MESSAGE");
        if (!fileExists(file)) return {};
        const std::string bytes = readFile(file);
        std::remove(file.c_str());
        std::remove((file + ".OK").c_str());
        return bytes;
    }

    std::string share;
    std::string data;
    QProcess server;
};

TEST_F(DiaryServerExchangeTest, PresenceCheckIsAnsweredAndTheUserListShowsStatuses)
{
    startServer();
    // Without its trailing separator the folder is still the one used.
    EXPECT_TRUE(profileWrite(glbIniFile, "Network", "datapath", joinPath(share, "alice")));
    QElapsedTimer t;
    t.start();
    InitialiseClient();
    EXPECT_TRUE(gBoolServerAlive);
    EXPECT_TRUE(gBoolNetworkPathFound);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(GetMyUserName(), "alice");
    EXPECT_FALSE(fileExists(joinPath(share, "aliceCHAT.TXT")));
    EXPECT_FALSE(fileExists(at("alice", "CHAT.TXT.OK")));

    // The presence check copied the list; the server's own copy is read while
    // it is alive.
    EXPECT_EQ(readFile(data + "users.txt"), "alice,LOGGED ON\r\nbob,OFFLINE\r\n");
    QTreeWidget list;
    list.setColumnCount(2);
    LoadUserList(&list);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    const QTreeWidgetItem* me = list.topLevelItem(0);
    EXPECT_EQ(me->text(1), "LOGGED ON");
    EXPECT_EQ(me->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_TRUE(me->font(0).bold());
    const QTreeWidgetItem* bob = list.topLevelItem(1);
    EXPECT_EQ(bob->text(0), "bob");
    EXPECT_EQ(bob->text(1), "OFFLINE");
    EXPECT_EQ(bob->foreground(0).color(), QColor(255, 0, 0));

    EXPECT_EQ(stopServer(), 0);
    EXPECT_NE(server.readAllStandardError().indexOf("alice: presence check answered"), -1);
}

TEST_F(DiaryServerExchangeTest, WithoutAServerNoAnswerCountsAndThePingsGrow)
{
    const std::string folder = joinPath(share, "alice") + "/";
    writeFile(folder + "CHAT.TXT.OK", "left from an earlier check");
    writeFile(folder + "USERS.TXT", "alice,LOGGED ON\r\nbob\r\n");
    glbClientsNetworkDatapath = folder;
    const std::string ping = "Hi there server! please make a CHAT.TXT.OK if you are there\r\n";
    for (int round = 1; round <= 2; ++round) {
        QElapsedTimer t;
        t.start();
        CheckServerAlive();
        const qint64 waited = t.elapsed();
        EXPECT_FALSE(gBoolServerAlive);
        EXPECT_TRUE(gBoolNetworkPathFound);
        EXPECT_GE(waited, 2900);
        EXPECT_LE(waited, 4000 + LateMs);
        std::string expected;
        for (int i = 0; i < round; ++i) expected += ping;
        EXPECT_EQ(readFile(folder + "CHAT.TXT"), expected);
    }
    // The lists are copied all the same while the folder is there.
    EXPECT_EQ(readFile(data + "users.txt"), "alice,LOGGED ON\r\nbob\r\n");
}

TEST_F(DiaryServerExchangeTest, MessagesReachTheRecipientCompleteAndInOrder)
{
    startServer();
    InitialiseClient();
    ASSERT_TRUE(gBoolServerAlive);

    SendMessageToUsers("bob, ", "hello bob");
    ASSERT_TRUE(waitFor([&] { return fileExists(at("bob", "_4CLIENT.MESSAGE")); }, 5000));
    EXPECT_EQ(takeBobsMessages(), "20000101 09:05:07\r\nalice\r\nhello bob\r\n");

    // A burst: each waits for the server to take the one before; bob's client
    // takes what arrived now and then.
    for (int i = 1; i <= 10; ++i) SendMessageToUsers("bob, ", "burst " + std::to_string(i));
    std::string received;
    const bool all = waitFor(
        [&] {
            SendPendingMessages();
            received += takeBobsMessages();
            return std::count(received.begin(), received.end(), '\n') == 30;
        },
        20000);
    ASSERT_TRUE(all) << received;
    std::string expected;
    for (int i = 1; i <= 10; ++i)
        expected += "20000101 09:05:07\r\nalice\r\nburst " + std::to_string(i) + "\r\n";
    EXPECT_EQ(received, expected);

    const std::string log = readFile(data + "messages.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 11);
    EXPECT_NE(log.find(";TX;bob, ;burst 10;\r\n"), std::string::npos);
}

}  // namespace
}  // namespace daybrook::test
