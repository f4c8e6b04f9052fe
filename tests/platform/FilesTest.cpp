#include <QDir>
#include <QFileInfo>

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
    EXPECT_EQ(QDir(QString::fromStdString(folder())).entryList(QDir::Files | QDir::Hidden).size(), 1);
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

}  // namespace
}  // namespace daybrook::test
