// The real programs on an X server with a window manager, which frames a
// window only some time after it is shown: Tidewire and the windows that keep
// their place open at the outer size and place they were started with and
// save them unchanged, and the windows that open centred are centred with
// their title bar and borders.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>

#include "common/HelperProcess.h"
#include "common/OwnXServer.h"
#include "common/TestEnv.h"
#include "dialcraft/modDefaultSettings.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "platform/Files.h"
#include "platform/Wait.h"

namespace daybrook::test {
namespace {

const QRect Screen(0, 0, 1280, 1024);

// How long a program takes at the most to end once it reads a close: it
// writes its place and ends.
constexpr int CloseMs = 5000 + LateMs;

class WindowFrameTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        server = std::make_unique<OwnXServer>("1280x1024x24", folder());
        if (server->display().empty()) GTEST_SKIP() << "no Xvfb with twm to frame the windows";
        writeFile(path("prompts.txt"), "");
    }
    void TearDown() override
    {
        stopProcess(program);
        server.reset();
        TestEnv::TearDown();
    }

    // The program of the build, started from the test's program folder on
    // the test's own X server.
    void start(const std::string& name, const QString& now = {})
    {
        linkProgram(DAYBROOK_BIN_DIR "/" + name, path(name));
        QProcessEnvironment env = programEnvironment(folder(), folder());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", QString::fromStdString(server->display()));
        if (!now.isEmpty()) env.insert("DAYBROOK_TEST_NOW", now);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QString::fromStdString(path(name)), {});
        ASSERT_TRUE(program.waitForStarted(5000));
    }

    // Whether a window of the program comes to stand framed at these outer
    // edges.
    bool framedAt(const std::string& name, const QRect& outer, int timeoutMs) const
    {
        return waitOnServer(
            [&] {
                const std::vector<QRect> frames = server->framedWindows(name);
                return std::find(frames.begin(), frames.end(), outer) != frames.end();
            },
            timeoutMs);
    }

    bool framedCentred(const std::string& name) const
    {
        return waitOnServer(
            [&] {
                const std::vector<QRect> frames = server->framedWindows(name);
                return std::any_of(frames.begin(), frames.end(),
                                   [](const QRect& f) { return centredIn(f, Screen); });
            },
            20000);
    }

    std::unique_ptr<OwnXServer> server;
    QProcess program;
};

TEST_F(WindowFrameTest, TidewireSavesTheOuterSizeAndPlaceItStartedWithAndCentresItsNote)
{
    const std::string data = path("data/");
    QDir().mkpath(QString::fromStdString(data));
    // A reminder falls due at the first whole minute after the start.
    EventRecord due;
    due.id = "D200001011000";
    due.DateEvent = "20000101";
    due.TimeEvent = "1000";
    due.details = "Budget";
    due.DateRemind = "20000101";
    due.TimeRemind = "0945";
    writeFile(data + "D200001.dat",
              FormatRecordLine(due, std::string(1, RecordSeparator), "") + "\r\n");
    writeFile(path("daybrook.ini"),
              "[diary]\r\ndataPath=" + data +
                  "\r\nDateRemindersLastChecked=20000101\r\nTimeRemindersLastChecked=0930\r\n"
                  "[Network]\r\nrunLocalModeOnly=1\r\n[general]\r\nEnableReminders=1\r\n"
                  "[intervals]\r\nreminders=1\r\n[reminders]\r\npopupwindow=1\r\n"
                  "scrollmessage=0\r\nsound=0\r\n[display]\r\nwidth=4500\r\nheight=2700\r\n"
                  "top=1200\r\nleft=1500\r\n");
    start("tidewire", "20000101 09:59:54");

    // 300 x 180 pixels at 100, 80, frame and all.
    const QRect toolbar(100, 80, 300, 180);
    EXPECT_TRUE(framedAt("tidewire", toolbar, 20000));
    EXPECT_TRUE(framedCentred("tidewire"));  // the note

    ASSERT_EQ(program.state(), QProcess::Running);
    program.terminate();
    ASSERT_TRUE(endsWithCode(program, 0, 10000));
    const std::string ini = path("daybrook.ini");
    EXPECT_EQ(ReadINI(ini, "display", "width"), "4500");
    EXPECT_EQ(ReadINI(ini, "display", "height"), "2700");
    EXPECT_EQ(ReadINI(ini, "display", "left"), "1500");
    EXPECT_EQ(ReadINI(ini, "display", "top"), "1200");
}

TEST_F(WindowFrameTest, WindowsThatKeepTheirPlaceOpenAndCloseWithTheStoredOuterPlace)
{
    // 100, 80 and 500 x 300 pixels, frame and all.
    const char* values[] = {"1500", "1200", "7500", "4500"};
    const QRect stored(100, 80, 500, 300);
    const struct {
        const char* program;
        const char* section;
        const char* keys[4];  // left, top, width, height
    } cases[] = {
        {"jotwell", "frmJotwell", {"Left", "Top", "Width", "Height"}},
        {"almanor", "ClientMain", {"left", "top", "width", "height"}},
    };
    // The settings a new installation gets, with the data folder beside.
    const std::string ini = path("daybrook.ini");
    ASSERT_TRUE(CreateDefaultIni());
    glbForceIniWrite = false;
    QDir().mkpath(QString::fromStdString(path("data")));
    ASSERT_TRUE(WriteINI("diary", "dataPath", path("data/"), ini));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(WriteINI(c.section, c.keys[i], values[i], ini));
        start(c.program, "20240313 10:20:00");
        EXPECT_TRUE(framedAt(c.program, stored, 20000));
        // One close, as one click on the close box.
        server->closeWindows(c.program);
        ASSERT_TRUE(endsWithCode(program, 0, CloseMs));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(ReadINI(ini, c.section, c.keys[i]), values[i]);
    }
}

// A close sent while a window's program waits for another program is held
// like any click, and taken as soon as the wait is over, though nothing
// else comes from the X server then: one close ends the program.
TEST_F(WindowFrameTest, ACloseSentDuringAWaitIsTakenAsSoonAsTheWaitIsOver)
{
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", QString::fromStdString(server->display()));
    program.setProcessEnvironment(env);
    program.start(DAYBROOK_TEST_HELPER_DIR "/waitingwindow", {QString::fromStdString(folder())});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(waitOnServer([&] { return fileExists(path("waiting")); }, 20000));
    ASSERT_TRUE(
        waitOnServer([&] { return !server->framedWindows("waitingwindow").empty(); }, 20000));

    server->closeWindows("waitingwindow");
    // The close reaches the program's looks, every 25 ms, well within this.
    waitFor([] { return false; }, 500);
    EXPECT_EQ(program.state(), QProcess::Running);
    writeFile(path("release"), "");
    ASSERT_TRUE(waitFor([&] { return fileExists(path("waited")); }, 10000));
    EXPECT_TRUE(endsWithCode(program, 0, CloseMs));
}

TEST_F(WindowFrameTest, WindowsOpenCentredFrameAndAll)
{
    // Talliant's window is wider than the headless screen of the window
    // tests.
    for (const char* name : {"verscope", "talliant"}) {
        SCOPED_TRACE(name);
        start(name);
        EXPECT_TRUE(framedCentred(name));
        stopProcess(program);
    }
}

}  // namespace
}  // namespace daybrook::test
