// Almanor's "&About..." and Tidewire's "About Tidewire" start the real
// verscope of the program folder through the system's program starter: it
// opens its window, shows no box, and stays up until it is ended.

#include <sys/types.h>
#include <QElapsedTimer>
#include <QFileInfo>
#include <csignal>
#include <optional>

#include "almanor/AlmanorEnv.h"
#include "common/ProcessFinder.h"
#include "foundation/ProgramStarter.h"
#include "tidewire/ToolbarEnv.h"

namespace daybrook::test {
namespace {

// The program folder's verscope, as the processes list it.
std::string installVerscope(const std::string& folder)
{
    const std::string link = folder + "/verscope";
    linkProgram(DAYBROOK_BIN_DIR "/verscope", link);
    return QFileInfo(QString::fromStdString(link)).canonicalFilePath().toStdString();
}

// Once a menu item asked for it: verscope comes up and is still up two
// seconds later; SIGTERM ends it.
void expectRunningUntilEnded(const std::string& exe, std::optional<pid_t>& started)
{
    ASSERT_TRUE(waitFor([&] { return (started = findProcessByExe(exe)).has_value(); }, 20000));
    QElapsedTimer up;
    up.start();
    waitFor([&] { return up.elapsed() >= 2000; }, 2500);
    EXPECT_EQ(findProcessByExe(exe), started);
    ASSERT_EQ(::kill(*started, SIGTERM), 0);
    EXPECT_TRUE(waitFor([&] { return !findProcessByExe(exe); }, 20000));
    started.reset();
}

// Every box the started program shows is written to its transcript.
bool noBoxShown(const std::string& transcript)
{
    return !fileExists(transcript) || readFile(transcript).empty();
}

class VerscopeFromAlmanorTest : public AlmanorEnv {
protected:
    void TearDown() override
    {
        if (started) ::kill(*started, SIGKILL);
        qunsetenv("DAYBROOK_TEST_TRANSCRIPT");
        setProgramStarter(nullptr);
        AlmanorEnv::TearDown();
    }
    std::optional<pid_t> started;
};

TEST_F(VerscopeFromAlmanorTest, HelpAboutStartsTheProgramFoldersVerscope)
{
    const std::string exe = installVerscope(folder());
    qputenv("DAYBROOK_TEST_TRANSCRIPT", QByteArray::fromStdString(path("transcript.txt")));
    frmClientDiaryMain& w = load();
    setProgramStarter(nullptr);  // the system's starter

    w.menuItem("mnuHelpAbout")->trigger();
    EXPECT_TRUE(prompt->records().empty());
    expectRunningUntilEnded(exe, started);
    EXPECT_TRUE(noBoxShown(path("transcript.txt")));
}

class VerscopeFromTidewireTest : public ToolbarEnv {
protected:
    void TearDown() override
    {
        if (started) ::kill(*started, SIGKILL);
        qunsetenv("DAYBROOK_TEST_TRANSCRIPT");
        setProgramStarter(nullptr);
        ToolbarEnv::TearDown();
    }
    std::optional<pid_t> started;
};

TEST_F(VerscopeFromTidewireTest, AboutTidewireStartsTheProgramFoldersVerscope)
{
    const std::string exe = installVerscope(folder());
    qputenv("DAYBROOK_TEST_TRANSCRIPT", QByteArray::fromStdString(path("transcript.txt")));
    frmNetToolbarMain& w = loadStill();
    setProgramStarter(nullptr);  // the system's starter

    w.mnuTaskbarAbout->trigger();
    EXPECT_TRUE(prompt->records().empty());
    expectRunningUntilEnded(exe, started);
    EXPECT_TRUE(noBoxShown(path("transcript.txt")));
}

}  // namespace
}  // namespace daybrook::test
