#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "common/TestEnv.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

class FilesTest : public TestEnv {};

TEST_F(FilesTest, PathsOfTheOriginalPlatform)
{
    EXPECT_EQ(nativePath("C:\\data\\D200001.dat"), homeFolder() + "/data/D200001.dat");
    EXPECT_EQ(nativePath("d:\\tmp"), "/tmp");
    EXPECT_EQ(nativePath("relative\\name.txt"), "relative/name.txt");
    EXPECT_TRUE(nativePath("X:\\share\\").find("/daybrook/drives/X/share/") != std::string::npos);
    for (const char* bad : {"", ".", "..", "a/b", "../x"})
        EXPECT_FALSE(isPlainFileName(bad)) << bad;
    EXPECT_TRUE(isPlainFileName("D200001.dat"));
}

TEST_F(FilesTest, ExistingFilesAreFoundWithoutRegardToCase)
{
    writeFile(path("USERS.TXT"), "x");
    EXPECT_EQ(findFileNoCase(folder(), "users.txt"), path("USERS.TXT"));
    EXPECT_EQ(findFileNoCase(folder(), "USERS.TXT"), path("USERS.TXT"));
    EXPECT_EQ(findFileNoCase(folder(), "other.txt"), std::nullopt);
    EXPECT_EQ(resolveFileNoCase(path("new.txt")), path("new.txt"));
}

TEST_F(FilesTest, FailedRewriteKeepsTheOldFile)
{
    writeFile(path("a.dat"), "old");
    ASSERT_TRUE(writeFileAtomic(path("a.dat"), "new"));
    EXPECT_EQ(readFile(path("a.dat")), "new");

    injectWriteFailure(1);
    EXPECT_FALSE(writeFileAtomic(path("a.dat"), "lost"));
    injectRenameFailure(1);
    EXPECT_FALSE(writeFileAtomic(path("a.dat"), "lost"));
    EXPECT_EQ(readFile(path("a.dat")), "new");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(QString::fromStdString(folder())).entryList(QDir::Files | QDir::Hidden).size(),
              1);
}

TEST_F(FilesTest, FailedAppendIsCutBack)
{
    ASSERT_TRUE(appendToFile(path("log.txt"), "one\r\n"));
    injectWriteFailure(1);
    EXPECT_FALSE(appendToFile(path("log.txt"), "two, and a long line\r\n"));
    EXPECT_EQ(readFile(path("log.txt")), "one\r\n");
    EXPECT_FALSE(appendToFile(path("nofolder/log.txt"), "x"));
}

TEST_F(FilesTest, LockIsHeldBesideTheFileAndCountedWithinOneProcess)
{
    const std::string file = path("D200001.dat");
    {
        FileLock outer(file);
        ASSERT_TRUE(outer.locked());
        EXPECT_TRUE(fileExists(path(".d200001.dat.lock")));
        FileLock inner(file, 100);  // the same process may take it again
        EXPECT_TRUE(inner.locked());
    }
    FileLock again(file, 100);
    EXPECT_TRUE(again.locked());
}

TEST_F(FilesTest, SeamFailsTheNthStepOfEachKind)
{
    const FileOpCounts before = fileOpCounts();

    // A write stops halfway, as on a full disk.
    const int fd = ::open(path("raw.dat").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    injectWriteFailure(1);
    errno = 0;
    EXPECT_FALSE(writeAllTo(fd, "abcdef"));
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
    EXPECT_EQ(readFile(path("raw.dat")), "abc");

    injectRenameFailure(1);
    EXPECT_FALSE(renameFile(path("raw.dat"), path("moved.dat")));
    EXPECT_TRUE(fileExists(path("raw.dat")));
    EXPECT_TRUE(renameFile(path("raw.dat"), path("moved.dat")));

    // The holder taking its lock again is no step of its own.
    injectLockFailure(2);
    FileLock first(path("a.dat"));
    FileLock again(path("a.dat"));
    FileLock second(path("b.dat"), 100);
    FileLock third(path("b.dat"), 100);
    EXPECT_TRUE(first.locked() && again.locked() && third.locked());
    EXPECT_FALSE(second.locked());

    const FileOpCounts after = fileOpCounts();
    EXPECT_EQ(after.writes - before.writes, 1);
    EXPECT_EQ(after.renames - before.renames, 2);
    EXPECT_EQ(after.locks - before.locks, 3);
}

}  // namespace
}  // namespace daybrook::test
