// The server's own writes failed at each step in turn: a month is confirmed
// only beside its stored copy, and what was handed over is neither lost nor
// passed on twice once the disk works again.
#include "ServerEnv.h"
#include "common/FaultTable.h"

namespace daybrook::test {
namespace {

class ServerFaultTest : public DiaryServerTest {
protected:
    // The root as it was before the first poll, with a server that has seen
    // nothing yet.
    void freshServer()
    {
        QDir(QString::fromStdString(root)).removeRecursively();
        for (const char* u : {"alice", "bob", "carol"})
            QDir().mkpath(QString::fromStdString(joinPath(root, u)));
        server = std::make_unique<DiaryServer>(
            root, [this](const std::string& l) { logLines.push_back(l); });
        ASSERT_TRUE(server->start());
    }
};

TEST_F(ServerFaultTest, StoredMonthAndItsReceipt)
{
    const std::string month = rec("20000105", "0930", "Budget") + "\r\n";
    const std::string stored = inStore("diaries/alice/D200001.dat");
    FaultCase c{"store", {stored}, false, at("alice", "SERVER.FIN"), nullptr, nullptr, nullptr};
    c.setup = [&] {
        freshServer();
        put("alice", "D200001.dat_NET", month);
        put("alice", "D200001.dat_NET.OK", "x\r\n");
    };
    c.run = [&] {
        server->poll();
        return std::nullopt;
    };
    c.check = [&](std::optional<bool>) {
        // Once the disk works, the hand-over is stored and confirmed.
        server->poll();
        EXPECT_EQ(readFile(stored), month);
        EXPECT_TRUE(has("alice", "SERVER.FIN"));
        EXPECT_FALSE(has("alice", "D200001.dat_NET"));
        EXPECT_FALSE(fileExists(inStore("incoming/alice/D200001.dat_NET")));
    };
    runFaultCase(c);
}

TEST_F(ServerFaultTest, MessageQueuedForEachRecipientOnce)
{
    const std::string group = "20000101 09:05:07\r\nalice\r\nhello\r\n";
    FaultCase c{"queue", {at("bob", "_4CLIENT.MESSAGE"), at("carol", "_4CLIENT.MESSAGE")},
                false,   "",
                nullptr, nullptr,
                nullptr};
    c.setup = [&] {
        freshServer();
        put("alice", "message.txt", "bob, carol\r\n20000101 09:05:07\r\nhello\r\n");
        put("alice", "message.txt.OK", "x\r\n");
    };
    c.run = [&] {
        server->poll();
        return std::nullopt;
    };
    c.check = [&](std::optional<bool>) {
        server->poll();
        for (const char* user : {"bob", "carol"}) {
            SCOPED_TRACE(user);
            EXPECT_EQ(get(user, "_4CLIENT.MESSAGE"), group);
            std::remove(at(user, "_4CLIENT.MESSAGE").c_str());
        }
        // Nothing more waits for either of them.
        server->poll();
        EXPECT_FALSE(has("bob", "_4CLIENT.MESSAGE"));
        EXPECT_FALSE(has("carol", "_4CLIENT.MESSAGE"));
        EXPECT_FALSE(has("alice", "message.txt"));
        EXPECT_FALSE(fileExists(inStore("incoming/alice/message.txt")));
    };
    runFaultCase(c);
}

}  // namespace
}  // namespace daybrook::test
