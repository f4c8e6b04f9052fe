#include <unistd.h>
#include <QFile>
#include <QSysInfo>
#include <cerrno>

#include "common/TestEnv.h"
#include "platform/Files.h"
#include "platform/SingleInstance.h"

namespace daybrook::test {
namespace {

class SingleInstanceTest : public TestEnv {};

TEST_F(SingleInstanceTest, ASecondCopyIsRefusedUntilTheFirstEnds)
{
    {
        SingleInstance first(folder(), "almanor");
        EXPECT_TRUE(first.isFirst());
        EXPECT_TRUE(QFile::exists(QString::fromStdString(path("almanor.lock"))));
        SingleInstance second(folder(), "almanor");
        EXPECT_FALSE(second.isFirst());
        SingleInstance other(folder(), "tidewire");
        EXPECT_TRUE(other.isFirst());
    }
    SingleInstance again(folder(), "almanor");
    EXPECT_TRUE(again.isFirst());
}

TEST_F(SingleInstanceTest, ALockLeftByACopyThatDiedIsTakenOver)
{
    // A lock file naming a process that no longer runs, as a crash leaves it.
    writeFile(path("almanor.lock"),
              "999999\nalmanor\n" + std::string(QSysInfo::machineHostName().toStdString()) + "\n");
    SingleInstance first(folder(), "almanor");
    EXPECT_TRUE(first.isFirst());
}

// Only a lock another copy holds means that one runs: a lock that cannot
// be made says why, and keeps no later copy out.
TEST_F(SingleInstanceTest, ALockThatCannotBeMadeIsNoOtherCopy)
{
    const struct {
        const char* what;
        std::string folder;
        int nthWrite;
        int error;
    } cases[] = {
        {"a full disk", folder(), 1, ENOSPC},
        {"a missing folder", path("gone"), 0, ENOENT},
        {"a file for a folder", path("almanor.ini"), 0, ENOTDIR},
    };
    writeFile(path("almanor.ini"), "");
    for (const auto& c : cases) {
        injectWriteFailure(c.nthWrite);
        SingleInstance lock(c.folder, "almanor");
        injectWriteFailure(0);
        EXPECT_FALSE(lock.isFirst()) << c.what;
        EXPECT_FALSE(lock.heldByAnother()) << c.what;
        EXPECT_EQ(lock.error(), c.error) << c.what;
    }
    SingleInstance first(folder(), "almanor");
    EXPECT_TRUE(first.isFirst());
    EXPECT_EQ(readFile(path("almanor.lock")), std::to_string(::getpid()) + "\n");
    SingleInstance second(folder(), "almanor");
    EXPECT_TRUE(second.heldByAnother());
    EXPECT_EQ(second.error(), 0);
}

}  // namespace
}  // namespace daybrook::test
