// The toolbar window's five menus, built as pop-up trees in the order of
// the window's definition; none is ever shown as a menu bar.

#include <QAction>
#include <QMenu>

#include "tidewire/frmNetToolbarMain.h"

namespace daybrook {

namespace {

QAction* item(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}

QAction* separator(QMenu* menu, const QString& name, bool visible = true)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(name);
    a->setVisible(visible);
    return a;
}

QAction* ticked(QAction* a, bool on)
{
    a->setCheckable(true);
    a->setChecked(on);
    return a;
}

QMenu* topMenu(QWidget* owner, const QString& name, const QString& caption)
{
    auto* menu = new QMenu(caption, owner);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setVisible(false);
    return menu;
}

QString indexed(const char* name, std::size_t i)
{
    return QString("%1(%2)").arg(name).arg(i);
}

}  // namespace

void frmNetToolbarMain::buildMenus()
{
    buildTaskbarMenu();
    buildOtherMenus();
}

void frmNetToolbarMain::buildTaskbarMenu()
{
    mnuTaskbar = topMenu(this, "mnuTaskbar", "mnuTaskBar");
    mnuTaskBarShutdown = item(mnuTaskbar, "mnuTaskBarShutdown", "Exit Tidewire");
    separator(mnuTaskbar, "mnuPopup(2)");
    mnuTaskbarAbout = item(mnuTaskbar, "mnuTaskbarAbout", "About Tidewire");
    mnuTaskbarHelp = item(mnuTaskbar, "mnuTaskbarHelp", "&Help");
    const char* views[] = {"View Compact Mode", "View Toolbar", "View in System Tray",
                           "Show Disk Space..."};
    for (std::size_t i = 0; i < mnuTaskBarView.size(); ++i)
        mnuTaskBarView[i] = item(mnuTaskbar, indexed("mnuTaskBarView", i), views[i]);
    for (std::size_t i = 0; i < 3; ++i) ticked(mnuTaskBarView[i], i == 0);

    mnuTaskBarMessage = mnuTaskbar->addMenu("Message Area ...");
    mnuTaskBarMessage->setObjectName("mnuTaskBarMessage");
    mnuTaskBarMessage->menuAction()->setObjectName("mnuTaskBarMessage");
    mnuTaskBarMsg[0] =
        ticked(item(mnuTaskBarMessage, "mnuTaskBarMsg(0)", "Display Date and Time"), true);
    mnuTaskBarMsg[1] =
        ticked(item(mnuTaskBarMessage, "mnuTaskBarMsg(1)", "Display Current Disk Space"), false);

    mnuTaskBarOptions = item(mnuTaskbar, "mnuTaskBarOptions", "Options for Tidewire...");
    separator(mnuTaskbar, "mnuPopupdummy");
    const char* launches[] = {"Launch the Diary",
                              "Glimra - All Users",
                              "Book a Meeting",
                              "Corvane Softwares Catalog",
                              "-",
                              "Quickly Add Note...",
                              "Quick Find...",
                              "Display Calendar...",
                              "Date Calculator",
                              "Text Editor...",
                              "Activate Screen Saver"};
    for (std::size_t i = 0; i < mnuTaskBarLaunch.size(); ++i) {
        const QString name = indexed("mnuTaskBarLaunch", i);
        mnuTaskBarLaunch[i] =
            i == 4 ? separator(mnuTaskbar, name) : item(mnuTaskbar, name, launches[i]);
    }
    separator(mnuTaskbar, "mnuTaskBarDummy2", false);
}

void frmNetToolbarMain::buildOtherMenus()
{
    mNotes = topMenu(this, "mNotes", "mNotes");
    mnuNotes[0] = item(mNotes, "mnuNotes(0)", "Scrap Paper");
    mnuNotes[1] = item(mNotes, "mnuNotes(1)", "Text Editor");
    mnuNotes[2] = separator(mNotes, "mnuNotes(2)", false);

    mEvents = topMenu(this, "mEvents", "mEvents");
    const char* events[] = {"Launch the Diary (local events)",
                            "Glimra (all users)",
                            "Add Event to other Users diary (Book a Meeting)",
                            "<BLANK>",
                            "-",
                            "Display Full Year Calendar",
                            "Date Calculator"};
    for (std::size_t i = 0; i < mnuEvents.size(); ++i) {
        const QString name = indexed("mnuEvents", i);
        mnuEvents[i] = i == 4 ? separator(mEvents, name) : item(mEvents, name, events[i]);
    }
    mnuEvents[3]->setVisible(false);

    mnuScreen = topMenu(this, "mnuScreen", "Scn");
    mnuScreenHaltLogging = ticked(
        item(mnuScreen, "mnuScreenHaltLogging", "Pause Application Logging (Coffee Break)"), false);
    separator(mnuScreen, "mnuScreenDummy");
    mnuScreenSaverList.push_back(
        item(mnuScreen, "mnuScreenSaverList(0)", "Screen Saver (this is blank)"));
    mnuScreenSaverList[0]->setVisible(false);

    mnuNetwork = topMenu(this, "mnuNetwork", "network");
    mnuNetworkNetwork = item(mnuNetwork, "mnuNetworkNetwork", "Force Network Mode");
    mnuNetworkNetwork->setVisible(false);
    mnuNetworkLocal = item(mnuNetwork, "mnuNetworkLocal", "Force LocalMode");
    mnuNetworkLocal->setVisible(false);
    mnuNetworkOptions = item(mnuNetwork, "mnuNetworkOptions", "Options ...");
    separator(mnuNetwork, "mnuNetworkDummy2");
    const char* views[] = {"View Users", "View Events", "View Programs", "View Messages"};
    for (std::size_t i = 0; i < mnuNetworkView.size(); ++i)
        mnuNetworkView[i] = item(mnuNetwork, indexed("mnuNetworkView", i), views[i]);
    separator(mnuNetwork, "mnuNetworkDummy1");
    mnuNetworkWhoAmi = item(mnuNetwork, "mnuNetworkWhoAmi", "Who Am I ");
    mnuNetworkChatmode = ticked(
        item(mnuNetwork, "mnuNetworkChatmode", "Chat Mode (checks sever every sec, not minute)"),
        false);
    mnuNetworkChatmode->setVisible(false);
    mnuNetworkPing = item(mnuNetwork, "mnuNetworkPing", "Ping Server");
    mnuNetworkPlanMeeting = item(mnuNetwork, "mnuNetworkPlanMeeting", "Gatherly");
    separator(mnuNetwork, "mnuNetworkDummy4");
    mnuNetworkExit = item(mnuNetwork, "mnuNetworkExit", "Exit Tidewire");
}

}  // namespace daybrook
