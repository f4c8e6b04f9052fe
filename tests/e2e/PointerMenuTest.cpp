// The menus that open at the pointer, on an X server whose window manager
// gives the input focus to the window under the pointer (twm as the window
// tests set it up): real clicks through the server, and every menu they open
// stays open as the pointer goes on to it, until Escape closes it.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <functional>
#include <memory>
#include <optional>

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

constexpr unsigned KeyEscape = 0xff1b;
constexpr unsigned KeyF7 = 0xffc4;
constexpr unsigned KeyD = 0x64;
constexpr int LeftButton = 1;
constexpr int RightButton = 3;
constexpr int Clicks = 20;

// How long a menu on show must stay so to count as open. A menu that the
// window manager's move of the focus closed went 70 to 160 ms after the
// pointer came to stand in it (the toolkit waits 100 ms for the focus to
// come back before it takes the program for left and closes its menus),
// well within this, which keeps 80 clicks within a minute.
constexpr int StaysOpenMs = 500;

// Looks at the X server every 50 ms: a menu's few hundred milliseconds on
// show are seen.
bool waitOnMenus(const std::function<bool()>& done, int timeoutMs)
{
    return waitOnServer(done, timeoutMs, 50);
}

class PointerMenuTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        server = std::make_unique<OwnXServer>("1280x1024x24", folder());
        if (server->display().empty()) GTEST_SKIP() << "no Xvfb with twm";
        writeFile(path("prompts.txt"), "");
        QDir().mkpath(QString::fromStdString(path("data")));
    }
    void TearDown() override
    {
        stopProcess(program);
        server.reset();
        TestEnv::TearDown();
    }

    // Starts the program, its clock set to now, and waits for its window
    // framed at that corner; origin is then where the window's inside begins.
    void start(const std::string& name, const QPoint& frameCorner,
               const char* now = "20240313 10:20:00")
    {
        if (!fileExists(path(name))) linkProgram(DAYBROOK_BIN_DIR "/" + name, path(name));
        QProcessEnvironment env = programEnvironment(folder(), folder());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", QString::fromStdString(server->display()));
        env.insert("DAYBROOK_TEST_NOW", now);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QString::fromStdString(path(name)), {});
        ASSERT_TRUE(program.waitForStarted(5000));
        std::optional<QPoint> inside;
        ASSERT_TRUE(waitOnMenus(
            [&] { return (inside = server->clientOrigin(name, frameCorner)).has_value(); }, 20000));
        origin = *inside;
    }

    // Clicks there Clicks times and tells how many of the menus the clicks
    // open stay open as the pointer goes on to them, as to choose an item.
    int menusStayingOpen(const std::string& name, const QPoint& at, int button)
    {
        const auto shown = [&] { return !server->popups(name).empty(); };
        int open = 0;
        for (int i = 0; i < Clicks; ++i) {
            EXPECT_TRUE(server->click(at, button));
            if (!waitOnMenus(shown, 10000)) {
                // The count falls short already; the clicks left would each
                // wait as long for nothing.
                ADD_FAILURE() << "click " << i << " opened no menu";
                break;
            }
            // A menu is mapped first and takes the pointer after: a move
            // into it before that is seen by the window manager, which then
            // gives the focus away. A hand is slower than that; the test
            // waits for the hold, which on a busy machine came only after the
            // first look for one menu in 30 to 90.
            if (!waitOnMenus([&] { return server->pointerHeld() || !shown(); }, 10000)) {
                ADD_FAILURE() << "the menu of click " << i << " took no hold of the pointer";
            }
            const std::vector<QRect> menus = server->popups(name);
            if (!menus.empty()) {
                EXPECT_TRUE(server->movePointer(menus.front().center()));
            }
            if (waitOnMenus([&] { return !shown(); }, StaysOpenMs)) continue;
            ++open;
            EXPECT_TRUE(server->key(KeyEscape));
            if (!waitOnMenus([&] { return !shown(); }, 10000)) {
                ADD_FAILURE() << "Escape did not close the menu of click " << i;
                break;
            }
        }
        return open;
    }

    // Almanor with the settings of a new installation on the test's data
    // folder, its window about 600 x 450 pixels at 100, 80: the day's grid
    // right of the calendar.
    void startAlmanor()
    {
        const std::string ini = path("daybrook.ini");
        ASSERT_TRUE(CreateDefaultIni());
        glbForceIniWrite = false;
        ASSERT_TRUE(WriteINI("diary", "dataPath", path("data/"), ini));
        const char* place[][2] = {
            {"left", "1500"}, {"top", "1200"}, {"width", "9000"}, {"height", "6750"}};
        for (const auto& p : place) ASSERT_TRUE(WriteINI("ClientMain", p[0], p[1], ini));
        start("almanor", {100, 80});
    }

    std::unique_ptr<OwnXServer> server;
    QProcess program;
    QPoint origin;
};

TEST_F(PointerMenuTest, TidewiresClockPictureOpensItsMenuForEveryLeftClick)
{
    const struct {
        const char* mode;
        const char* width;
        const char* height;
    } modes[] = {{"toolbar", "3000", "1005"}, {"compact", "4000", "2700"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        writeFile(path("daybrook.ini"),
                  "[diary]\r\ndataPath=" + path("data/") +
                      "\r\n[Network]\r\nrunLocalModeOnly=1\r\n[display]\r\nwidth=" + m.width +
                      "\r\nheight=" + m.height +
                      "\r\ntop=1500\r\nleft=1500\r\nShowInTaskBarOnly=0\r\n");
        start("tidewire", {100, 100});
        // The clock: 24 x 22 pixels at 0, 18 of the window's inside.
        EXPECT_EQ(menusStayingOpen("tidewire", origin + QPoint(12, 29), LeftButton), Clicks);
        stopProcess(program);
    }
}

TEST_F(PointerMenuTest, TidewiresPicturesOpenTheirMenusOnTheirLowerHalfOnceTheDiskSpaceShows)
{
    // The toolbar view; the drives are checked every minute, first at
    // 10:30:00, three seconds after the start. The start of Rawmill (not in
    // the program folder) comes after the drives in the same tick and is
    // logged, which tells the test that the check has run.
    writeFile(path("daybrook.ini"),
              "[diary]\r\ndataPath=" + path("data/") +
                  "\r\n[Network]\r\nrunLocalModeOnly=1\r\n[display]\r\nwidth=3000\r\n"
                  "height=1005\r\ntop=1500\r\nleft=1500\r\nShowInTaskBarOnly=0\r\n"
                  "[general]\r\nEnableDiskSpaceWarning=1\r\nNumberOfDisks=2\r\nDisk_1=C:\r\n"
                  "Disk_2=D:\r\nEnableUsageLogging=1\r\n[intervals]\r\ndiskSpace=1\r\n"
                  "tasklist=1\r\n");
    start("tidewire", {100, 100}, "20240313 10:29:57");
    ASSERT_TRUE(waitOnMenus(
        [&] {
            return readFile(path("tidewire.log")).find("Could not start rawmill") !=
                   std::string::npos;
        },
        90000))
        << "no disk check within 90 s";
    // The pictures with a menu, 24 x 22 pixels each at 18 pixels down the
    // window's inside, clicked three quarters of the way down.
    const struct {
        const char* name;
        int left;
    } pictures[] = {
        {"main menu", 0}, {"events", 72}, {"notes", 120}, {"network", 144}, {"screen", 168}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(menusStayingOpen("tidewire", origin + QPoint(p.left + 12, 34), LeftButton),
                  Clicks);
    }
}

TEST_F(PointerMenuTest, AlmanorsGridAndListOpenTheirMenusForEveryRightClick)
{
    ASSERT_NO_FATAL_FAILURE(startAlmanor());
    const QPoint inGrid = origin + QPoint(450, 220);
    EXPECT_EQ(menusStayingOpen("almanor", inGrid, RightButton), Clicks) << "grid";
    // F7 shows the list in the grid's place, before the next click comes;
    // the keys go to the window under the pointer.
    ASSERT_TRUE(server->movePointer(inGrid));
    ASSERT_TRUE(waitOnMenus([&] { return server->hasFocus("almanor"); }, 10000));
    ASSERT_TRUE(server->key(KeyF7));
    EXPECT_EQ(menusStayingOpen("almanor", inGrid, RightButton), Clicks) << "list";
}

// In the list, after a click on one event, a right click on another: the
// menu's Delete asks about the event right-clicked.
TEST_F(PointerMenuTest, AlmanorsListMenuActsOnTheRowRightClicked)
{
    std::string month;
    for (const auto& [time, details] : {std::pair{"0900", "Dentist"}, {"1230", "Lunch with Tom"}}) {
        EventRecord r;
        r.id = std::string("D20240313") + time;
        r.DateEvent = "20240313";
        r.TimeEvent = time;
        r.details = details;
        month += FormatRecordLine(r, std::string(1, RecordSeparator), "") + "\r\n";
    }
    writeFile(path("data/D202403.dat"), month);
    writeFile(path("prompts.txt"), "No\n");
    ASSERT_NO_FATAL_FAILURE(startAlmanor());
    // F7, to the window under the pointer, shows the list before the clicks.
    ASSERT_TRUE(server->movePointer(origin + QPoint(450, 220)));
    ASSERT_TRUE(waitOnMenus([&] { return server->hasFocus("almanor"); }, 10000));
    ASSERT_TRUE(server->key(KeyF7));
    // The list's rows, 18 pixels high, at 84 and 102 pixels down the
    // window's inside, in the time order.
    EXPECT_TRUE(server->click(origin + QPoint(300, 84), LeftButton));
    EXPECT_TRUE(server->click(origin + QPoint(300, 102), RightButton));
    ASSERT_TRUE(waitOnMenus([&] { return !server->popups("almanor").empty(); }, 10000));
    ASSERT_TRUE(waitOnMenus([&] { return server->pointerHeld(); }, 10000));
    // The Appointments menu's "&Delete".
    ASSERT_TRUE(server->key(KeyD));
    const std::string transcript = path("transcript.txt");
    ASSERT_TRUE(waitOnMenus(
        [&] { return readFile(transcript).find("Deleting Event from Diary") != std::string::npos; },
        10000))
        << readFile(transcript);
    EXPECT_NE(readFile(transcript).find("Lunch with Tom"), std::string::npos);
    EXPECT_EQ(readFile(transcript).find("Dentist"), std::string::npos);
}

}  // namespace
}  // namespace daybrook::test
