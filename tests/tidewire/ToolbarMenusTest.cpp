// The commands of the toolbar's pop-up menus, driven through their items on
// a headless toolbar window.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "ToolbarEnv.h"
#include "common/RecordingDesktopOpen.h"
#include "common/RecordingProgramStarter.h"
#include "foundation/ProgramStarter.h"
#include "platform/DesktopOpen.h"
#include "platform/ProgramInfo.h"
#include "platform/Wait.h"
#include "server_exchange/frmInfoSearch.h"
#include "server_exchange/modToolbarFiles.h"

namespace daybrook::test {
namespace {

// Gives each menu test the recording starter and desktop opener, and an empty saver folder of its
// own.
class ToolbarMenusTest : public ToolbarEnv {
protected:
    void SetUp() override
    {
        ToolbarEnv::SetUp();
        starter = std::make_shared<RecordingProgramStarter>();
        setProgramStarter(starter);
        desktop = std::make_shared<RecordingDesktopOpen>();
        setDesktopOpen(desktop);
        // No screen saver of the machine's own comes into the menu.
        QDir().mkpath(QString::fromStdString(path("savers")));
        setScreenSaverFolder(path("savers"));
    }
    void TearDown() override
    {
        // The fakes and the saver folder are cleared after the base fixture's teardown.
        ToolbarEnv::TearDown();
        setProgramStarter(nullptr);
        setDesktopOpen(nullptr);
        setScreenSaverFolder("");
    }

    // Reads a key of the "display" section from the toolbar's ini file as a string. Size and place
    // values are in twips.
    std::string display(const char* key) const { return ReadINI(glbIniFile, "display", key); }
    // Returns the checked state of the three view items, in menu order.
    std::vector<bool> viewTicks() const
    {
        return {window->mnuTaskBarView[0]->isChecked(), window->mnuTaskBarView[1]->isChecked(),
                window->mnuTaskBarView[2]->isChecked()};
    }
    // Returns only the program paths the starter recorded, in start order, without their
    // arguments.
    std::vector<std::string> started() const
    {
        std::vector<std::string> out;
        for (const auto& s : starter->starts) out.push_back(s.program);
        return out;
    }

    std::shared_ptr<RecordingProgramStarter> starter;
    std::shared_ptr<RecordingDesktopOpen> desktop;
};

TEST_F(ToolbarMenusTest, ViewsTickOneItemAndKeepTheirSizeAndPlace)
{
    frmNetToolbarMain& w = loadStill();
    const auto written = [&] {
        return std::vector<int>{std::stoi(display("width")), std::stoi(display("height"))};
    };
    // Allows 15 twips of difference, since the size written comes from pixels turned into twips.
    const auto near = [](int twips, int wanted) { return std::abs(twips - wanted) <= 15; };

    w.mnuTaskBarView[1]->trigger();
    EXPECT_EQ(viewTicks(), (std::vector<bool>{false, true, false}));
    // View item 1 writes a size near 3000 by 1005 twips, and view item 0 one near 4000 by 2700.
    // Both write ShowInTaskBarOnly as 0.
    EXPECT_TRUE(near(written()[0], 3000) && near(written()[1], 1005))
        << display("width") << " x " << display("height");
    EXPECT_EQ(display("ShowInTaskBarOnly"), "0");

    w.mnuTaskBarView[0]->trigger();
    EXPECT_EQ(viewTicks(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(near(written()[0], 4000) && near(written()[1], 2700))
        << display("width") << " x " << display("height");
    // The stored width and left must equal the window's real frame converted to twips.
    EXPECT_EQ(written()[0], pixelsToTwips(w.frameGeometry().width()));
    EXPECT_EQ(display("left"), std::to_string(pixelsToTwips(w.frameGeometry().left())));
    EXPECT_EQ(display("ShowInTaskBarOnly"), "0");
}

TEST_F(ToolbarMenusTest, TrayViewKeepsTheStoredPlaceAndAViewBringsTheWindowBack)
{
    frmNetToolbarMain& w = loadStill();
    // The window is moved 40 by 30 pixels so the test can show that the tray view does not store
    // this place.
    w.move(w.x() + 40, w.y() + 30);

    w.mnuTaskBarView[2]->trigger();
    EXPECT_EQ(viewTicks(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(gBoolTrayIconShown);
    EXPECT_TRUE(w.isMinimized() || !w.isVisible());
    EXPECT_EQ(display("ShowInTaskBarOnly"), "1");
    // Left and top keep the stored 450 and 300 twips despite the move.
    EXPECT_EQ(display("left"), "450");
    EXPECT_EQ(display("top"), "300");

    // Chosen from the tray icon's menu: the window comes back first.
    w.mnuTaskBarView[1]->trigger();
    EXPECT_FALSE(gBoolTrayIconShown);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isMinimized());
    EXPECT_EQ(viewTicks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(display("ShowInTaskBarOnly"), "0");
}

TEST_F(ToolbarMenusTest, NetworkViewsShowTheCompactListAndTheMessageLineChoices)
{
    frmNetToolbarMain& w = loadStill();
    w.mnuTaskBarView[1]->trigger();
    // A network view chosen while the compact view is ticked switches to view 0 and sets the
    // display combo to that network view's index.
    w.mnuNetworkView[3]->trigger();
    EXPECT_EQ(viewTicks(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(w.cmbType->currentIndex(), 3);
    w.mnuNetworkView[1]->trigger();
    EXPECT_EQ(w.cmbType->currentIndex(), 1);

    // The two message line items act as a pair, and each trigger ticks one and clears the other.
    w.mnuTaskBarMsg[1]->trigger();
    EXPECT_FALSE(w.mnuTaskBarMsg[0]->isChecked());
    EXPECT_TRUE(w.mnuTaskBarMsg[1]->isChecked());
    w.mnuTaskBarMsg[0]->trigger();
    EXPECT_TRUE(w.mnuTaskBarMsg[0]->isChecked());
    EXPECT_FALSE(w.mnuTaskBarMsg[1]->isChecked());
}

TEST_F(ToolbarMenusTest, LaunchItemsStartTheirProgramOrOpenTheirPage)
{
    // Creates the four programs and the about program in the test folder, and the two help pages,
    // before the load.
    for (const char* name : {"almanor", "glimra", "gatherly", "spandial", "verscope"})
        makeExecutable(path(name));
    QDir().mkpath(QString::fromStdString(path("help")));
    writeFile(path("help/help-diary-apps-client.html"), "<html></html>");
    writeFile(path("help/catalogue.html"), "<html></html>");
    frmNetToolbarMain& w = loadStill();
    // As with a server: the meeting items can be chosen.
    for (QAction* item : {w.mnuTaskBarLaunch[2], w.mnuNetworkPlanMeeting}) item->setEnabled(true);

    using Item = std::function<QAction*()>;
    const struct {
        const char* what;
        Item item;
        const char* program;  // or the page opened
        bool stopsMessage;
    } cases[] = {
        {"events: diary", [&] { return w.mnuEvents[0]; }, "almanor", true},
        {"events: glimra", [&] { return w.mnuEvents[1]; }, "glimra", true},
        {"events: book", [&] { return w.mnuEvents[2]; }, "gatherly", true},
        {"events: calculator", [&] { return w.mnuEvents[6]; }, "spandial", true},
        {"main: diary", [&] { return w.mnuTaskBarLaunch[0]; }, "almanor", false},
        {"main: glimra", [&] { return w.mnuTaskBarLaunch[1]; }, "glimra", false},
        {"main: book", [&] { return w.mnuTaskBarLaunch[2]; }, "gatherly", false},
        {"main: calculator", [&] { return w.mnuTaskBarLaunch[8]; }, "spandial", false},
        {"network: gatherly", [&] { return w.mnuNetworkPlanMeeting; }, "gatherly", false},
        {"about", [&] { return w.mnuTaskbarAbout; }, "verscope", false},
        {"help", [&] { return w.mnuTaskbarHelp; }, "help/help-diary-apps-client.html", false},
        {"catalogue", [&] { return w.mnuTaskBarLaunch[3]; }, "help/catalogue.html", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        starter->starts.clear();
        const std::size_t openedBefore = desktop->opened().size();
        // A message is scrolled before each item. Events menu items stop it, and main menu items
        // leave it running.
        w.ScrollMessage("A message", 0x00FFFFFF);
        ASSERT_TRUE(c.item()->isEnabled());
        c.item()->trigger();
        // Pages are told apart from programs by their "help/" prefix. A page goes to the desktop
        // opener and starts nothing.
        if (std::string(c.program).rfind("help/", 0) == 0) {
            EXPECT_TRUE(starter->starts.empty());
            ASSERT_EQ(desktop->opened().size(), openedBefore + 1);
            EXPECT_EQ(desktop->opened().back(), path(c.program));
        } else {
            EXPECT_EQ(started(), std::vector<std::string>{path(c.program)});
        }
        EXPECT_EQ(gBoolScrolling, !c.stopsMessage);
        // Stops the scroll so the next case starts from the same state.
        w.StopScrollingMessage();
    }
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(ToolbarMenusTest, AMissingProgramIsToldAndTheToolbarRunsOn)
{
    makeExecutable(path("almanor"));
    frmNetToolbarMain& w = loadStill();

    w.mnuEvents[2]->trigger();
    ASSERT_EQ(prompt->records().size(), 1u);
    // Only almanor exists, so the book item reports the missing program by the path it looked for.
    // It starts nothing, records no exit code and leaves the window open.
    EXPECT_EQ(prompt->records()[0].text, "File not found\r\n" + path("Gatherly.exe"));
    EXPECT_TRUE(starter->starts.empty());
    EXPECT_TRUE(ender->codes.empty());
    EXPECT_TRUE(w.isVisible());

    w.mnuTaskBarLaunch[0]->trigger();
    // After the failed start, a program that does exist still starts.
    EXPECT_EQ(started(), std::vector<std::string>{path("almanor")});
}

TEST_F(ToolbarMenusTest, TextEditorTakesTheNotePadBesideTheProgramFolderOnly)
{
    // The program folder one level down, so that a folder can stand beside it.
    setProgramFolder(path("suite/programs"));
    QDir().mkpath(QString::fromStdString(path("suite/programs")));
    makeExecutable(path("editor"));
    frmNetToolbarMain& w = loadStill();
    // The editor setting is written after the load, and WriteINI must report success for the rest
    // of the test to mean anything.
    EXPECT_TRUE(WriteINI("general", "texteditorEXE", path("editor"), glbIniFile));

    // A note pad beside the current folder, not beside the program folder.
    makeExecutable(path("work/scrivlet/scrivlet"));
    QDir().mkpath(QString::fromStdString(path("work/here")));
    const QString before = QDir::currentPath();
    // A scrivlet beside the current folder is ignored, so the stored editor is started instead.
    QDir::setCurrent(QString::fromStdString(path("work/here")));
    w.mnuTaskBarLaunch[9]->trigger();
    QDir::setCurrent(before);
    EXPECT_EQ(started(), std::vector<std::string>{path("editor")});

    // Once a scrivlet stands beside the program folder's parent, in suite/scrivlet, the same item
    // starts it.
    makeExecutable(path("suite/scrivlet/scrivlet"));
    starter->starts.clear();
    w.mnuTaskBarLaunch[9]->trigger();
    EXPECT_EQ(started(), std::vector<std::string>{path("suite/scrivlet/scrivlet")});

    // The notes menu's item goes straight to the stored editor.
    starter->starts.clear();
    w.ScrollMessage("A message", 0x00FFFFFF);
    // The notes menu item starts the stored editor even now that the scrivlet exists, and it also
    // stops the scrolling message.
    w.mnuNotes[1]->trigger();
    EXPECT_EQ(started(), std::vector<std::string>{path("editor")});
    EXPECT_FALSE(gBoolScrolling);
}

TEST_F(ToolbarMenusTest, ScreenSaversStartByNameAndNoneFoundDoesNothing)
{
    frmNetToolbarMain& w = loadStill();
    // With an empty saver folder, the saver item starts nothing, shows no prompt and leaves the
    // toolbar open.
    w.mnuTaskBarLaunch[10]->trigger();
    EXPECT_TRUE(starter->starts.empty());
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_TRUE(w.isVisible());

    // The window is rebuilt because the saver list is read at load. The poll timer is stopped by
    // hand, as loadStill would stop it.
    window.reset();
    makeExecutable(path("savers/alpha"));
    makeExecutable(path("savers/b&w"));
    frmNetToolbarMain& again = load();
    again.timerSecond->stop();
    again.mnuTaskBarLaunch[10]->trigger();
    // The saver item starts the first saver. Entry 2 of the list starts the second.
    ASSERT_EQ(started(), std::vector<std::string>{path("savers/alpha")});
    starter->starts.clear();
    ASSERT_GE(again.mnuScreenSaverList.size(), 3u);
    again.mnuScreenSaverList[2]->trigger();
    EXPECT_EQ(started(), std::vector<std::string>{path("savers/b&w")});
}

TEST_F(ToolbarMenusTest, QuickItemsRunTheirPicturesClick)
{
    frmNetToolbarMain& w = loadStill();
    // The calendar picture opens the events menu and waits for it.
    bool eventsMenuOpen = false;
    // Opening the menu blocks inside trigger, so a 5 ms timer finds the active popup, records
    // whether it is the events menu and closes it, which lets trigger return.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            eventsMenuOpen = menu == w.mEvents;
            menu->close();
        }
    });
    closer.start(5);
    w.mnuTaskBarLaunch[7]->trigger();
    EXPECT_TRUE(eventsMenuOpen);

    w.txtNotes->setPlainText("lunch");
    w.mnuTaskBarLaunch[5]->trigger();
    // Quick item 5 writes the box's text as a note to the month file and empties the box.
    EXPECT_NE(readFile(data + "D200001.dat").find("lunch"), std::string::npos);
    EXPECT_TRUE(w.txtNotes->toPlainText().isEmpty());

    w.mnuTaskBarLaunch[6]->trigger();
    // OpenSearch hands back the open search window, which the test deletes so that it does not
    // outlive the test.
    QPointer<frmInfoSearch> search = frmInfoSearch::OpenSearch();
    ASSERT_FALSE(search.isNull());
    EXPECT_TRUE(search->isVisible());
    delete search.data();
}

TEST_F(ToolbarMenusTest, WhoAmIShowsTheUserNameInItsBox)
{
    loadStill();
    // As with a server: the item can be chosen.
    window->mnuNetworkWhoAmi->setEnabled(true);
    // The name comes from the last folder of the client's network data path: "/srv/share/alice/"
    // gives "alice".
    glbClientsNetworkDatapath = "/srv/share/alice/";
    window->mnuNetworkWhoAmi->trigger();
    ASSERT_EQ(prompt->records().size(), 1u);
    const PromptRecord& box = prompt->records()[0];
    EXPECT_EQ(box.text, "Your username is \r\n\r\nalice");
    EXPECT_EQ(box.title, "Who Am I");
    EXPECT_EQ(box.icon, PromptIcon::Information);
}

// The configuration program is the sleeper, which writes two settings as it
// ends; the toolbar waits for it, responsive, its poll resting.
TEST_F(ToolbarMenusTest, OptionsWaitsForTheConfigurationProgramAndTakesUpItsSettings)
{
    // The real starter is restored so that the copied helper actually runs as the configuration
    // program.
    setProgramStarter(nullptr);
    std::error_code ec;
    std::filesystem::copy_file(DAYBROOK_TEST_HELPER_DIR "/sleeper", path("dialcraft"), ec);
    ASSERT_FALSE(ec) << ec.message();
    // The helper writes its own path to the marker file. The second variable lists the ini file,
    // then section, key and value triples for it to write.
    qputenv("DAYBROOK_SLEEPER_MARKER", QByteArray::fromStdString(path("dialcraft.ran")));
    qputenv("DAYBROOK_SLEEPER_INI",
            QByteArray::fromStdString(glbIniFile + "|network|security|3|display|AlwaysOnTop|1"));
    writeIni();
    frmNetToolbarMain& w = load();
    AddTrayIcon(&w);
    ASSERT_NE(glbSecurityLevel, "3");

    bool sawWait = false, trayGone = false, pollResting = false;
    // Fires 300 ms into the wait, which proves that events are still handled. At that point the
    // tray icon is gone and the poll timer is stopped. The network options item is also triggered
    // during the wait.
    QTimer::singleShot(300, &w, [&] {
        sawWait = true;
        trayGone = !gBoolTrayIconShown;
        pollResting = !w.timerSecond->isActive();
        w.mnuNetworkOptions->trigger();
    });
    w.mnuTaskBarOptions->trigger();
    qunsetenv("DAYBROOK_SLEEPER_MARKER");
    qunsetenv("DAYBROOK_SLEEPER_INI");

    EXPECT_TRUE(sawWait);
    EXPECT_TRUE(trayGone);
    EXPECT_TRUE(pollResting);
    // The marker holds the helper's path once, so the nested trigger started no second run.
    EXPECT_EQ(readFile(path("dialcraft.ran")), path("dialcraft") + "\n");
    // After the wait the toolbar rereads both settings, applies always-on-top and restarts its
    // poll.
    EXPECT_EQ(glbSecurityLevel, "3");
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.timerSecond->isActive());
}

}  // namespace
}  // namespace daybrook::test
