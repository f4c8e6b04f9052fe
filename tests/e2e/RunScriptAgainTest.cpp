// ./run.sh colleague started a second time, from another terminal, while the
// colleague's programs still run: the second run's Tidewire and Almanor find
// their copies running and end, and so does the second script. The programs
// of the first run go on: a Tidewire ended from outside ends without its
// question and tells the server that its user has logged off.

#include <unistd.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>

#include "common/HelperProcess.h"
#include "common/TestEnv.h"

namespace daybrook::test {
namespace {

class RunScriptAgainTest : public TestEnv {
protected:
    void TearDown() override
    {
        // Each script in a session of its own: what it started goes with it.
        for (QProcess* p : {&second, &first}) {
            const auto group = static_cast<pid_t>(p->processId());
            stopProcess(*p);
            if (group > 0) ::kill(-group, SIGKILL);
        }
        TestEnv::TearDown();
    }

    void start(QProcess& p)
    {
        // Headless, every box taking its default (OK) unseen: no answers are
        // scripted.
        QProcessEnvironment env = programEnvironment(folder(), folder());
        env.insert("DAYBROOK_NO_BUILD", "1");
        env.insert("DAYBROOK_BUILD_DIR", DAYBROOK_BIN_DIR "/..");
        env.insert("DAYBROOK_DEMO_DIR", QString::fromStdString(demo()));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setChildProcessModifier([] { ::setsid(); });
        p.start("bash", {DAYBROOK_SOURCE_DIR "/run.sh", "colleague"});
        ASSERT_TRUE(p.waitForStarted(5000));
    }

    // The program folder's lock of a program of the colleague's holds the
    // number of the copy that runs.
    std::string lockHolder(const char* program) const
    {
        return readFile(demo() + "/colleague/bin/" + program + ".lock");
    }
    std::string demo() const { return path("demo"); }

    QProcess first, second;
};

TEST_F(RunScriptAgainTest, ASecondRunForAUserWhoseProgramsRunLeavesThemRunning)
{
    start(first);
    ASSERT_TRUE(waitFor(
        [&] { return !lockHolder("tidewire").empty() && !lockHolder("almanor").empty(); }, 60000))
        << first.readAll().toStdString();
    const std::string toolbar = lockHolder("tidewire");
    const std::string diary = lockHolder("almanor");

    start(second);
    ASSERT_TRUE(endsWithCode(second, 0, 60000)) << second.readAll().toStdString();
    const std::string boxes = readFile(path("transcript.txt"));
    EXPECT_NE(boxes.find("Tidewire is already running"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("Corvane Softwares Diary is already running"), std::string::npos) << boxes;

    // The first run's programs hold their locks still, and the toolbar has
    // not logged its user off.
    EXPECT_EQ(lockHolder("tidewire"), toolbar);
    EXPECT_EQ(lockHolder("almanor"), diary);
    EXPECT_EQ(readFile(demo() + "/share/colleague/DEAD.TXT"), "");
    EXPECT_EQ(first.state(), QProcess::Running) << first.readAll().toStdString();
}

}  // namespace
}  // namespace daybrook::test
