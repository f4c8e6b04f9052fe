// The commands of the toolbar window's five pop-up menus: the suite's other
// programs and two outside ones, the views, what the message line shows,
// the screen savers and the configuration program.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <algorithm>

#include "almanor/scrappaper/frmClipboard.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/modNetworkClient.h"
#include "server_exchange/modTidewire.h"
#include "tidewire/frmCalendarView.h"
#include "tidewire/frmNetToolbarMain.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

namespace {

// The suite's programs by the names the commands have always used; the
// launcher finds the executable of each in the program folder.
void startFromProgramFolder(const char* name)
{
    StartProgram(joinPath(programFolder(), name), 0);
}

// The outside note pad, installed beside the program folder. Looked for
// there, never relative to the current folder: that is wherever the user
// started the toolbar, and a program planted there would run.
std::string notePadProgram()
{
    return joinPath(folderOf(programFolder()), "scrivlet/scrivlet");
}

// The screen saver an item stands for: the name it was filled with, which
// its caption shows with any ampersand doubled.
std::string saverName(const QAction* item)
{
    const QByteArray name = item->data().toByteArray();
    if (!name.isEmpty()) return name.toStdString();
    return fromTyped(item->text());
}

constexpr int CompactWidth = 4000;
constexpr int CompactHeight = 2700;
constexpr int ToolbarWidth = 3000;
constexpr int ToolbarHeight = 1005;

}  // namespace

void frmNetToolbarMain::connectMenuCommands()
{
    const auto on = [this](QAction* item, auto handler) {
        connect(item, &QAction::triggered, this, handler);
    };
    on(mnuTaskbarAbout, [this] { mnuTaskbarAbout_Click(); });
    on(mnuTaskbarHelp, [this] { mnuTaskbarHelp_Click(); });
    on(mnuTaskBarOptions, [this] { mnuTaskBarOptions_Click(); });
    on(mnuNetworkOptions, [this] { mnuNetworkOptions_Click(); });
    on(mnuNetworkWhoAmi, [this] { mnuNetworkWhoAmi_Click(); });
    on(mnuNetworkPing, [this] { mnuNetworkPing_Click(); });
    on(mnuNetworkPlanMeeting, [this] { mnuNetworkPlanMeeting_Click(); });
    for (int i = 0; i < static_cast<int>(mnuTaskBarView.size()); ++i)
        on(mnuTaskBarView[i], [this, i] { mnuTaskBarView_Click(i); });
    for (int i = 0; i < static_cast<int>(mnuTaskBarMsg.size()); ++i)
        on(mnuTaskBarMsg[i], [this, i] { mnuTaskBarMsg_Click(i); });
    for (int i = 0; i < static_cast<int>(mnuTaskBarLaunch.size()); ++i)
        on(mnuTaskBarLaunch[i], [this, i] { mnuTaskBarLaunch_Click(i); });
    for (int i = 0; i < static_cast<int>(mnuNotes.size()); ++i)
        on(mnuNotes[i], [this, i] { mnuNotes_Click(i); });
    for (int i = 0; i < static_cast<int>(mnuEvents.size()); ++i)
        on(mnuEvents[i], [this, i] { mnuEvents_Click(i); });
    for (int i = 0; i < static_cast<int>(mnuNetworkView.size()); ++i)
        on(mnuNetworkView[i], [this, i] { mnuNetworkView_Click(i); });
    // The screen-saver items are added once the window has loaded, so the
    // menu passes on whichever of them was chosen.
    connect(mnuScreen, &QMenu::triggered, this, [this](QAction* item) {
        for (std::size_t n = 1; n < mnuScreenSaverList.size(); ++n)
            if (mnuScreenSaverList[n] == item) mnuScreenSaverList_Click(static_cast<int>(n));
    });
}

void frmNetToolbarMain::mnuTaskbarAbout_Click()
{
    startFromProgramFolder("Verscope.exe");
}

void frmNetToolbarMain::mnuTaskbarHelp_Click()
{
    startFromProgramFolder("help/help-diary-apps-client.html");
}

void frmNetToolbarMain::showNormalInFront()
{
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    show();
    raise();
    activateWindow();
}

// Sizes are the window's outer ones, as the settings keep them.
void frmNetToolbarMain::resizeOuterTwips(int width, int height)
{
    const QSize frame = frameGeometry().size() - size();
    resize(std::max(twipsToPixels(width) - frame.width(), 1),
           std::max(twipsToPixels(height) - frame.height(), 1));
}

void frmNetToolbarMain::saveWindowPlace()
{
    // Ended while it still loads (a log-off during the start), the window
    // has no place of its own yet: the stored one stays.
    if (!placed_) {
        WriteLog(
            "The window was closed before it stood at its place - its place is kept as "
            "stored",
            0);
        return;
    }
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen) ||
        isMinimized())
        return;
    const QRect outer = frameGeometry();
    // The window's place, kept unasked: a write that fails is only logged.
    const auto keep = [](const char* key, int twips) {
        (void)WriteINI("display", key, std::to_string(twips), glbIniFile);
    };
    keep("left", pixelsToTwips(outer.left()));
    keep("top", pixelsToTwips(outer.top()));
    keep("height", pixelsToTwips(outer.height()));
    keep("width", pixelsToTwips(outer.width()));
}

void frmNetToolbarMain::mnuTaskBarView_Click(int index)
{
    showNormalInFront();
    const auto tick = [this](bool compact, bool strip, bool tray) {
        mnuTaskBarView[0]->setChecked(compact);
        mnuTaskBarView[1]->setChecked(strip);
        mnuTaskBarView[2]->setChecked(tray);
    };
    switch (index) {
        case 0:
        case 1:
            RemoveTrayIcon(this);
            tick(index == 0, index == 1, false);
            if (index == 0)
                resizeOuterTwips(CompactWidth, CompactHeight);
            else
                resizeOuterTwips(ToolbarWidth, ToolbarHeight);
            // A choice not written is shown; it holds for this run all the same.
            (void)writeSettingsReported({{"display", "ShowInTaskBarOnly", "0"}}, glbIniFile);
            break;
        case 2:
            // Closing the window is refused and sends it to the tray.
            close();
            tick(false, false, true);
            showMinimized();
            AddTrayIcon(this);
            hideToTray();
            (void)writeSettingsReported({{"display", "ShowInTaskBarOnly", "1"}}, glbIniFile);
            return;
        case 3:
            CheckDiskSpace(this);
            break;
        default:
            return;
    }
    saveWindowPlace();
}

void frmNetToolbarMain::mnuTaskBarMsg_Click(int index)
{
    mnuTaskBarMsg[0]->setChecked(index == 0);
    mnuTaskBarMsg[1]->setChecked(index == 1);
    if (index == 1) CheckDiskSpace(this);
}

void frmNetToolbarMain::mnuTaskBarOptions_Click()
{
    const BusyGuard guard(optionsBusy_);
    if (guard.busy()) return;
    showNormalInFront();
    RemoveTrayIcon(this);
    StopScrollingMessage();
    // The configuration program may change any setting the poll works
    // with, so the poll rests until it has ended.
    const bool polling = timerSecond->isActive();
    timerSecond->stop();
    RunAndWait(joinPath(programFolder(), "Dialcraft.exe"));
    LoadToolbarSettings();
    InitialiseClient();
    SetupTidewireScreen();
    if (polling) startTick();
}

void frmNetToolbarMain::mnuNetworkOptions_Click()
{
    mnuTaskBarOptions_Click();
}

void frmNetToolbarMain::mnuTaskBarLaunch_Click(int index)
{
    switch (index) {
        case 0:
            startFromProgramFolder("Almanor.EXE");
            break;
        case 1:
            startFromProgramFolder("glimra.exe");
            break;
        case 2:
            startFromProgramFolder("Gatherly.EXE");
            break;
        case 3:
            startFromProgramFolder("help/catalogue.html");
            break;
        case 5:
            imgToolbar_Click(1, true);
            break;
        case 6:
            imgToolbar_Click(2, true);
            break;
        case 7:
            imgToolbar_Click(4, true);
            break;
        case 8:
            startFromProgramFolder("spandial.exe");
            break;
        case 9:
            if (const std::string notePad = notePadProgram(); isProgramFile(notePad))
                StartProgram(notePad, 0);
            else
                LaunchIniProgram("general", "texteditorEXE");
            break;
        case 10: {
            const auto saver =
                std::find_if(mnuScreenSaverList.begin() + 1, mnuScreenSaverList.end(),
                             [](const QAction* item) { return item != nullptr; });
            if (saver == mnuScreenSaverList.end())
                WriteLog("Activate Screen Saver: no screen saver found on this desktop", 0);
            else
                RunScreenSaver(saverName(*saver));
            break;
        }
        default:
            break;
    }
}

void frmNetToolbarMain::mnuNotes_Click(int index)
{
    if (index == 0) {
        showScrapPaper();
    } else if (index == 1) {
        LaunchIniProgram("general", "texteditorEXE");
        StopScrollingMessage();
    }
}

void frmNetToolbarMain::mnuEvents_Click(int index)
{
    switch (index) {
        case 0:
            startFromProgramFolder("Almanor.exe");
            break;
        case 1:
            startFromProgramFolder("Glimra.exe");
            break;
        case 2:
            startFromProgramFolder("Gatherly.exe");
            break;
        case 5:
            ShowCalendarView();
            break;
        case 6:
            startFromProgramFolder("Spandial.exe");
            break;
        default:
            return;
    }
    StopScrollingMessage();
}

void frmNetToolbarMain::mnuScreenSaverList_Click(int index)
{
    if (index < 1 || index >= static_cast<int>(mnuScreenSaverList.size())) return;
    if (const QAction* item = mnuScreenSaverList[index]) RunScreenSaver(saverName(item));
}

void frmNetToolbarMain::mnuNetworkView_Click(int index)
{
    mnuTaskBarView_Click(0);
    // Choosing the type shown already lists it afresh.
    if (cmbType->currentIndex() == index)
        cmbType_Click();
    else
        cmbType->setCurrentIndex(index);
}

void frmNetToolbarMain::mnuNetworkWhoAmi_Click()
{
    thePrompt().messageBox("Your username is \r\n\r\n" + GetMyUserName(), PromptButtons::OK,
                           PromptIcon::Information, "Who Am I");
}

void frmNetToolbarMain::mnuNetworkPing_Click()
{
    cmbType->setCurrentIndex(DisplayUsers);
    GetServerStatus();
    LoadUserList(lstDisplay);
    QCoreApplication::processEvents();
    Form_Resize();
}

void frmNetToolbarMain::mnuNetworkPlanMeeting_Click()
{
    startFromProgramFolder("Gatherly.EXE");
}

}  // namespace daybrook
