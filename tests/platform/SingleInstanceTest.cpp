#include <QFile>
#include <QSysInfo>

#include "common/TestEnv.h"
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

}  // namespace
}  // namespace daybrook::test
