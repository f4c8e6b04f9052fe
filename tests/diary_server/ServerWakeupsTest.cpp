#include <QDir>
#include <cstdio>
#include <optional>

#include "ServerEnv.h"
#include "diary_server/ServerWakeups.h"
#include "platform/FolderWatch.h"

namespace daybrook::test {
namespace {

// A look at one user's folder answers that folder and what it changes for
// the others, without looking at their folders.
TEST_F(DiaryServerTest, ALookAtSomeFoldersServesThemAndWhatTheyChangeForOthers)
{
    server->poll();
    // A message from alice reaches carol in the same look; bob's ping waits
    // for a look at bob.
    put("alice", "message.txt", "carol, \r\n20000101 09:05:07\r\nlunch?\r\n");
    put("alice", "message.txt.OK", "x\r\n");
    put("bob", "CHAT.TXT", Ping);
    server->pollUsers({"alice"}, false);
    EXPECT_TRUE(has("carol", "_4CLIENT.MESSAGE"));
    EXPECT_FALSE(has("bob", "CHAT.TXT.OK"));
    server->pollUsers({"bob", "nobody"}, false);
    EXPECT_TRUE(has("bob", "CHAT.TXT.OK"));

    // A new user is served once the root changed, and is on everyone's list.
    QDir().mkpath(QString::fromStdString(joinPath(root, "dave")));
    server->pollUsers({}, true);
    EXPECT_TRUE(has("dave", "USERS.TXT"));
    EXPECT_NE(get("alice", "USERS.TXT").find("dave,"), std::string::npos);
    // A file the new user adds is seen by the walk of the folders that changed.
    put("dave", "CHAT.TXT", Ping);
    server->pollChangedFolders();
    EXPECT_TRUE(has("dave", "CHAT.TXT.OK"));

    // An answer held back is looked at again without a change of its folder.
    server->faults.answerDelayMs = 200;
    put("carol", "CHAT.TXT", Ping);
    server->pollUsers({"carol"}, false);
    EXPECT_FALSE(has("carol", "CHAT.TXT.OK"));
    EXPECT_EQ(server->pendingUsers(), std::set<std::string>{"carol"});
    EXPECT_TRUE(waitFor(
        [&] {
            server->pollUsers({}, false);
            return has("carol", "CHAT.TXT.OK");
        },
        5000));
    EXPECT_TRUE(server->pendingUsers().empty());
}

class ServerWakeupsTest : public TestEnv {
protected:
    void TearDown() override
    {
        wakeups.reset();
        server.reset();
        setFileSystemTypeProbe(nullptr);
        TestEnv::TearDown();
    }

    std::string userName(int i) const
    {
        char name[16];
        std::snprintf(name, sizeof name, "u%04d", i);
        return name;
    }
    std::string at(int user, const std::string& file) const
    {
        return joinPath(joinPath(root, userName(user)), file);
    }
    void serve(int users, int pollMs, ServerWakeups::WatchAdder addWatches = {},
               const std::string& folder = "share")
    {
        wakeups.reset();
        server.reset();
        root = path(folder);
        for (int i = 0; i < users; ++i) {
            QDir().mkpath(QString::fromStdString(joinPath(root, userName(i))));
            writeFile(at(i, "CHAT.TXT"), "20000101 09:05:07\r\n");
        }
        server = std::make_unique<DiaryServer>(root, [](const std::string&) {});
        ASSERT_TRUE(server->start());
        wakeups = std::make_unique<ServerWakeups>(*server, pollMs, std::move(addWatches));
        wakeups->start();
    }
    // Whether a ping is answered within the client's 3 seconds (and one more
    // for a busy machine). It is asked as the client asks: the ping appended
    // to the keep-alive file the folder holds, which changes no name there.
    bool pingAnswered(int user) { return askPing(user) && answered(user); }
    bool askPing(int user)
    {
        std::FILE* chat = std::fopen(at(user, "CHAT.TXT").c_str(), "ab");
        if (!chat) return false;
        std::fputs(Ping.c_str(), chat);
        return std::fclose(chat) == 0;
    }
    bool answered(int user)
    {
        return waitFor([&] { return fileExists(at(user, "CHAT.TXT.OK")); }, 4000);
    }
    std::string root;
    std::unique_ptr<DiaryServer> server;
    std::unique_ptr<ServerWakeups> wakeups;
};

TEST_F(ServerWakeupsTest, AChangeInOneOfAThousandFoldersIsAnsweredLongBeforeTheNextWalk)
{
    setFileSystemTypeProbe([](const std::string&) { return Ext4FileSystem; });
    serve(1000, 500);
    EXPECT_EQ(wakeups->walkMs(), 500 * ServerWakeups::SafetyWalkFactor);
    EXPECT_TRUE(wakeups->unwatchedUsers().empty());
    EXPECT_TRUE(pingAnswered(517));
    EXPECT_TRUE(pingAnswered(999));
    EXPECT_EQ(wakeups->walks(), 1u);
}

// A ping written after the first walk looked at its folder, but before the
// folder's watch stood, is answered by the look that follows the watch, not
// at the next walk a minute later.
TEST_F(ServerWakeupsTest, APingWrittenBeforeItsFolderWasWatchedIsAnsweredAtOnce)
{
    setFileSystemTypeProbe([](const std::string&) { return Ext4FileSystem; });
    bool asked = false;
    serve(2, 60000, [&](FolderWatcher& watcher, const std::string& folder) {
        if (folder.find(userName(1)) != std::string::npos) asked = askPing(1);
        return watcher.add(folder);
    });
    ASSERT_TRUE(asked);
    EXPECT_TRUE(answered(1));
}

// Where changes go unseen, the folders are still looked at every POLL_MS:
// all of them on a network share, a folder that cannot be watched alone on a
// local disk.
TEST_F(ServerWakeupsTest, FoldersWhoseChangesGoUnseenAreLookedAtEveryPoll)
{
    struct Case {
        long type;
        const char* refused;
        int walkMs;
        std::set<std::string> unwatched;
    };
    const Case cases[] = {
        {NfsFileSystem, "", 300, {"u0000", "u0001", "u0002", "u0003"}},
        {FuseFileSystem, "", 300, {"u0000", "u0001", "u0002", "u0003"}},
        {Ext4FileSystem, "u0002", 6000, {"u0002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.refused);
        const long type = c.type;
        setFileSystemTypeProbe([type](const std::string&) { return type; });
        const std::string refused = c.refused;
        serve(
            4, 300,
            [refused](FolderWatcher& w, const std::string& folder) {
                return (refused.empty() || fileNameOf(folder) != refused) && w.add(folder);
            },
            "share" + std::to_string(c.type));
        EXPECT_EQ(wakeups->walkMs(), c.walkMs);
        EXPECT_EQ(wakeups->unwatchedUsers(), c.unwatched);
        EXPECT_TRUE(pingAnswered(2));
        if (c.walkMs > 300) {
            EXPECT_EQ(wakeups->walks(), 1u);
        }
    }
}

}  // namespace
}  // namespace daybrook::test
