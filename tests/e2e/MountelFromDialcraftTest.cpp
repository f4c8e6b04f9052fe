// Dialcraft's scan for the network folder runs the real mountel of the
// program folder, on a network folder, and waits for it. Mountel ended from
// outside by its process id hands nothing back: the wait returns, nothing is
// chosen and the settings file is left as it was.

#include <sys/types.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <csignal>
#include <optional>

#include "common/ProcessFinder.h"
#include "common/TestEnv.h"
#include "dialcraft/FirstRun.h"
#include "dialcraft/modFiles.h"
#include "foundation/modConfig.h"
#include "utilities/mountel/MountelEnv.h"

namespace daybrook::test {
namespace {

// A program of ours has got past its start once it has loaded Qt's window
// system plug-in: its application object stands.
bool hasWindowSystem(pid_t pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/platforms/");
}

class MountelFromDialcraftTest : public MountelEnv {
protected:
    void SetUp() override
    {
        MountelEnv::SetUp();
        addShare("DEMOSERVER", "DAYBROOK/users");
        glbSelectedFolder.clear();
    }
    void TearDown() override
    {
        if (mountel) ::kill(*mountel, SIGKILL);
        glbSelectedFolder.clear();
        MountelEnv::TearDown();
    }

    std::optional<pid_t> mountel;
};

TEST_F(MountelFromDialcraftTest, MountelEndedByItsIdEndsTheWaitWithNothingChosen)
{
    linkProgram(DAYBROOK_BIN_DIR "/mountel", path("mountel"));
    const std::string exe =
        QFileInfo(QString::fromStdString(path("mountel"))).canonicalFilePath().toStdString();
    // A path an earlier run of Mountel confirmed, and the settings of an
    // earlier choice.
    writeFile(path("mountel.ini"), "[path]\r\npathname=N:/users/\r\n");
    const std::string settings = "[Network]\r\ndataPath=/old/\r\nuserPath=/old/\r\n";
    writeFile(glbIniFile, settings);
    prompt->addAnswer("Yes");

    // Dialcraft waits for Mountel with its window events running: the test
    // finds Mountel meanwhile and, once it is up, ends it by its id. One that
    // does not end is killed after a minute, so that the wait cannot hang
    // the test.
    bool ended = false;
    QElapsedTimer since;
    since.start();
    QTimer finder;
    QObject::connect(&finder, &QTimer::timeout, [&] {
        if (!mountel) mountel = findProcessByExe(exe);
        if (mountel && !ended && hasWindowSystem(*mountel)) ended = ::kill(*mountel, SIGTERM) == 0;
        if (since.elapsed() > 60000) {
            if (mountel) ::kill(*mountel, SIGKILL);
            for (pid_t other : findProcessesByExe(exe)) ::kill(other, SIGKILL);
        }
    });
    finder.start(20);
    const bool chosen = ChooseNetworkPath("/home/me/daybrook/");
    finder.stop();

    ASSERT_TRUE(ended) << "Mountel was not seen running while Dialcraft waited";
    EXPECT_LT(since.elapsed(), 60000);
    EXPECT_FALSE(findProcessByExe(exe));
    mountel.reset();
    EXPECT_FALSE(chosen);
    EXPECT_EQ(glbSelectedFolder, "");
    EXPECT_EQ(ReadINI(path("mountel.ini"), "path", "pathname"), "");
    EXPECT_EQ(ReadINI(path("mountel.ini"), "path", "default"), "/home/me/daybrook/");
    EXPECT_EQ(readFile(glbIniFile), settings);
}

}  // namespace
}  // namespace daybrook::test
