#include <QElapsedTimer>
#include <QTimer>
#include <optional>

#include "common/TestEnv.h"
#include "platform/Files.h"
#include "platform/FolderWatch.h"
#include "platform/Wait.h"

namespace daybrook::test {
namespace {

class FolderWatchTest : public TestEnv {
protected:
    void TearDown() override
    {
        setFileSystemTypeProbe(nullptr);
        TestEnv::TearDown();
    }
    void reportType(std::optional<long> type)
    {
        setFileSystemTypeProbe([type](const std::string&) { return type; });
    }
};

TEST_F(FolderWatchTest, OnlyLocalFileSystemsCountAsSeenHere)
{
    struct Case {
        std::optional<long> type;
        bool seen;
    };
    const Case cases[] = {
        {Ext4FileSystem, true},
        {0x01021994, true},  // tmpfs
        {0x9123683E, true},  // btrfs
        {NfsFileSystem, false},
        {CifsFileSystem, false},
        // The same magic number as a signed 32-bit word comes out of statfs.
        {static_cast<long>(static_cast<std::int32_t>(0xFF534D42u)), false},
        {static_cast<long>(static_cast<std::int32_t>(0x9123683Eu)), true},
        {FuseFileSystem, false},
        {0x01021997, false},  // 9p
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        reportType(c.type);
        EXPECT_EQ(changesSeenHere(folder()), c.seen) << (c.type ? *c.type : -1);
    }
    setFileSystemTypeProbe(nullptr);
    EXPECT_FALSE(changesSeenHere(path("no such folder")));
}

// A file another program puts into the folder 300 ms into a wait. On a local
// file system the wait wakes on the change (and looks every 250 ms besides),
// not by looking every 10 ms; on a network share it looks every 10 ms, as it
// must.
TEST_F(FolderWatchTest, AWaitWakesOnTheChangeWhereItIsSeenAndLooksOftenElsewhere)
{
    const std::string answer = path("RESULTS.TXT.OK");
    for (const long type : {Ext4FileSystem, NfsFileSystem}) {
        SCOPED_TRACE(type);
        reportType(type);
        std::remove(answer.c_str());
        QTimer::singleShot(300, [&] { writeFileAtomic(answer, "done\r\n"); });
        int looks = 0;
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(waitForFolderChange(folder(), 20000, 10, [&] {
            ++looks;
            return fileExists(answer);
        }));
        // The first look, the temporary file, its rename, and the slow looks.
        const int watchedLooks = 3 + int(t.elapsed() / 250) + 1;
        if (type == Ext4FileSystem) {
            EXPECT_LE(looks, watchedLooks);
        } else {
            EXPECT_GT(looks, watchedLooks);
        }
    }
}

TEST_F(FolderWatchTest, AWaitForNothingEndsAtItsDeadline)
{
    for (long type : {Ext4FileSystem, NfsFileSystem}) {
        reportType(type);
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(waitForFolderChange(folder(), 400, 10, [] { return false; }));
        EXPECT_GE(t.elapsed(), 400);
        EXPECT_LT(t.elapsed(), 400 + LateMs);
    }
}

}  // namespace
}  // namespace daybrook::test
