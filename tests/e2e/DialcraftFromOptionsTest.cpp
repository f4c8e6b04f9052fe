// Almanor's "&Diary Options..." and Tidewire's "Options for Tidewire..."
// start the real dialcraft of the program folder and wait for it; the test
// plays the user who leaves it with the end signal. A toolbar started
// without a settings file hands over to dialcraft and ends with it.

#include <sys/types.h>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <optional>

#include "almanor/AlmanorEnv.h"
#include "common/HelperProcess.h"
#include "common/ProcessFinder.h"
#include "foundation/ProgramStarter.h"
#include "tidewire/ToolbarEnv.h"

namespace daybrook::test {
namespace {

const char* const WelcomeTitle = "Welcome to Corvane Softwares Daybrook Client";

std::string canonical(const std::string& file)
{
    return QFileInfo(QString::fromStdString(file)).canonicalFilePath().toStdString();
}

// While an option command waits for dialcraft, finds it, checks that it is
// still up two seconds on and ends it with SIGTERM. Gives up (and kills
// what it found) after a minute, so that a failure cannot hang the wait.
class DialcraftUser {
public:
    explicit DialcraftUser(std::string exe) : exe_(std::move(exe))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(50);
        total_.start();
    }
    ~DialcraftUser()
    {
        if (pid && !ended) ::kill(*pid, SIGKILL);
    }

    std::optional<pid_t> pid;
    bool upTwoSecondsOn = false;
    bool ended = false;

private:
    void tick()
    {
        if (!pid) {
            if ((pid = findProcessByExe(exe_))) running_.start();
        } else if (running_.elapsed() >= 2000) {
            upTwoSecondsOn = findProcessByExe(exe_) == pid;
            ended = ::kill(*pid, SIGTERM) == 0;
            timer_.stop();
        }
        if (timer_.isActive() && total_.elapsed() > 60000) {
            ADD_FAILURE() << "dialcraft was not seen running long enough";
            if (pid) ::kill(*pid, SIGKILL);
            timer_.stop();
        }
    }

    std::string exe_;
    QTimer timer_;
    QElapsedTimer running_, total_;
};

bool failedToStart(const std::vector<PromptRecord>& boxes)
{
    for (const PromptRecord& r : boxes)
        if (r.text.find("Failed to start Program") != std::string::npos) return true;
    return false;
}

// The real dialcraft in the test's program folder, its boxes recorded in
// the transcript instead of shown.
void installDialcraft(const std::string& folder)
{
    linkProgram(DAYBROOK_BIN_DIR "/dialcraft", joinPath(folder, "dialcraft"));
    qputenv("DAYBROOK_TEST_TRANSCRIPT",
            QByteArray::fromStdString(joinPath(folder, "transcript.txt")));
    setProgramStarter(nullptr);  // the system's starter
}

// The seams back, and no dialcraft of the folder left running by a test
// that failed half-way.
void uninstallDialcraft(const std::string& folder)
{
    qunsetenv("DAYBROOK_TEST_TRANSCRIPT");
    setProgramStarter(nullptr);
    const std::string exe = canonical(joinPath(folder, "dialcraft"));
    if (exe.empty()) return;  // never installed: an empty name would match others
    for (const pid_t pid : findProcessesByExe(exe)) ::kill(pid, SIGKILL);
}

class DialcraftFromAlmanorTest : public AlmanorEnv {
protected:
    void TearDown() override
    {
        uninstallDialcraft(folder());
        AlmanorEnv::TearDown();
    }
};

TEST_F(DialcraftFromAlmanorTest, DiaryOptionsWaitsForDialcraftAndReadsTheSettingsAgain)
{
    installDialcraft(folder());
    frmClientDiaryMain& w = load();
    const std::string before = readFile(glbIniFile);
    const int rowHeight = glbRowHeightMin;
    glbRowHeightMin = rowHeight + 7;

    DialcraftUser user(canonical(path("dialcraft")));
    w.menuItem("mnuViewSetup")->trigger();

    EXPECT_TRUE(user.upTwoSecondsOn);
    EXPECT_TRUE(user.ended);
    EXPECT_FALSE(failedToStart(prompt->records()));
    EXPECT_EQ(glbRowHeightMin, rowHeight);
    EXPECT_EQ(readFile(glbIniFile), before);
    EXPECT_FALSE(fileExists(path("transcript.txt")));  // a complete file: no box
}

class DialcraftFromTidewireTest : public ToolbarEnv {
protected:
    void TearDown() override
    {
        stopProcess(toolbar);
        uninstallDialcraft(folder());
        ToolbarEnv::TearDown();
    }
    QProcess toolbar;
};

TEST_F(DialcraftFromTidewireTest, OptionsWaitsForDialcraftAndReadsTheSettingsAgain)
{
    installDialcraft(folder());
    // Complete settings, as Dialcraft made them, for a toolbar in local mode.
    CreateDefaultIni();
    glbForceIniWrite = false;
    EXPECT_TRUE(WriteINI("diary", "dataPath", data, glbIniFile));
    EXPECT_TRUE(WriteINI("Network", "runLocalModeOnly", "1", glbIniFile));
    const std::string before = readFile(glbIniFile);
    frmNetToolbarMain& w = load();
    w.timerSecond->stop();
    glbSecurityLevel = "changed";

    DialcraftUser user(canonical(path("dialcraft")));
    w.mnuTaskBarOptions->trigger();

    EXPECT_TRUE(user.upTwoSecondsOn);
    EXPECT_TRUE(user.ended);
    EXPECT_FALSE(failedToStart(prompt->records()));
    EXPECT_EQ(glbSecurityLevel, ReadINI(glbIniFile, "network", "security"));
    EXPECT_EQ(readFile(glbIniFile), before);
    EXPECT_FALSE(fileExists(path("transcript.txt")));
}

TEST_F(DialcraftFromTidewireTest, WithoutSettingsTheToolbarHandsOverToDialcraftAndEndsWithIt)
{
    linkProgram(DAYBROOK_BIN_DIR "/tidewire", path("tidewire"));
    linkProgram(DAYBROOK_BIN_DIR "/dialcraft", path("dialcraft"));
    const std::string transcript = path("transcript.txt");
    toolbar.setProcessEnvironment(programEnvironment(folder(), folder()));
    toolbar.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    toolbar.start(QString::fromStdString(path("tidewire")), {});
    ASSERT_TRUE(toolbar.waitForStarted(5000));

    // Dialcraft finds no file either: its welcome, then its first-run dialog.
    const auto shown = [&] { return fileExists(transcript) ? readFile(transcript) : ""; };
    ASSERT_TRUE(waitFor([&] { return shown().find(WelcomeTitle) != std::string::npos; }, 30000))
        << shown();
    const std::string boxes = shown();
    const auto toolbarBox = boxes.find("Cant find thefile 'daybrook.ini'");
    ASSERT_NE(toolbarBox, std::string::npos);
    EXPECT_LT(toolbarBox, boxes.find(WelcomeTitle));

    const std::string exe = canonical(path("dialcraft"));
    std::optional<pid_t> dialcraft;
    ASSERT_TRUE(waitFor([&] { return (dialcraft = findProcessByExe(exe)).has_value(); }, 20000));
    EXPECT_EQ(toolbar.state(), QProcess::Running);
    ASSERT_EQ(::kill(*dialcraft, SIGTERM), 0);
    ASSERT_TRUE(endsWithCode(toolbar, 0, 20000));
    EXPECT_FALSE(findProcessByExe(exe));
    EXPECT_FALSE(fileExists(resolveFileNoCase(path("daybrook.ini"))));
}

}  // namespace
}  // namespace daybrook::test
