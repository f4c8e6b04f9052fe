/*
 * Holds the toolbar's global settings and state and starts the program. StartToolbar makes sure no
 * other copy holds the instance lock, finds the ini file and sets glbIniFile, then creates the
 * window, hands it to the toolbar services and runs its Form_Load. LoadToolbarSettings reads
 * glbIniFile, so it only makes sense once that path is set. resetToolbarProgram clears everything
 * StartToolbar created. The tray functions add and remove the icon, keep gBoolTrayIconShown and
 * two view menu checks in step, and turn icon clicks into callback codes on the window.
 */
#include "tidewire/modDaybrookToolbar.h"
#include "tidewire/frmClientDebug.h"

#include <QAction>
#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "diary_store/modPIM_Interface.h"
#include "foundation/cFileIO.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/Signals.h"
#include "platform/SingleInstance.h"
#include "platform/TextConv.h"
#include "platform/Wait.h"
#include "tidewire/TidewireServices.h"
#include "tidewire/frmNetToolbarMain.h"

namespace daybrook {

std::int32_t gLngFileCheckInterval = 0;
std::int32_t gLngReminderInterval = 0;
std::int32_t gLngDiskSpaceInterval = 0;
std::string glbTimeFormat;
std::int16_t gintScrollMessageSeconds = 0;

TrayIconData glbTrayIconData;
bool gBoolTrayIconShown = false;
bool gBoolLoggingOn = true;
cMessageLog glbMessageLog;
bool gBoolScrolling = false;
bool gBoolClockPaused = false;
std::string glbLastTickTime;

namespace {

// The unique_ptr owns the instance lock. The window is a raw pointer with no parent, and only
// resetToolbarProgram deletes it.
struct ToolbarProgram {
    std::unique_ptr<SingleInstance> instance;
    frmNetToolbarMain* window = nullptr;
};

ToolbarProgram& program()
{
    static ToolbarProgram p;
    return p;
}

// The leading number, rounded half to even; a number too large for the
// field is held at its limit.
template <typename Int>
Int numberSetting(const std::string& section, const std::string& key)
{
    const double v = Val(ReadINI(glbIniFile, section, key));
    // A value Val cannot read as a number becomes 0.
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<Int>::min();
    constexpr double hi = std::numeric_limits<Int>::max();
    // For a 16-bit field, "99999" gives 32767 and "-40000" gives -32768. Inside the range, "12.5"
    // rounds to 12 and "13.5" to 14.
    if (v <= lo) return std::numeric_limits<Int>::min();
    if (v >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(roundHalfEven(v));
}

// A switch that is not exactly "1" turns its check off.
void applySwitch(const std::string& key, std::int32_t& interval)
{
    // The value is not trimmed here, so " 1" also turns the check off.
    if (ReadINI(glbIniFile, "general", key) != "1") interval = 0;
}

}  // namespace

void LoadToolbarSettings()
{
    // All three intervals are read first, and then their switches may set them to zero.
    gLngFileCheckInterval = numberSetting<std::int32_t>("intervals", "tasklist");
    gLngReminderInterval = numberSetting<std::int32_t>("intervals", "reminders");
    gLngDiskSpaceInterval = numberSetting<std::int32_t>("intervals", "diskSpace");
    applySwitch("EnableUsageLogging", gLngFileCheckInterval);
    applySwitch("EnableReminders", gLngReminderInterval);
    applySwitch("EnableDiskSpaceWarning", gLngDiskSpaceInterval);

    SecurityLevelNow();
    gBoolLocalModeOnly = trim(ReadINI(glbIniFile, "Network", "runLocalModeOnly")) == "1";
    glbTimeFormat = ReadINI(glbIniFile, "display", "TimeFormat");
    if (glbTimeFormat.empty()) glbTimeFormat = DefaultTimeFormat;
    glbPingEachMinute = toUpper(trim(ReadINI(glbIniFile, "Network", "PingEachMinute")));
    // Trimmed and upper-cased, so "yes" is stored as "YES". An empty value also becomes "YES".
    if (glbPingEachMinute.empty()) glbPingEachMinute = "YES";
    gintScrollMessageSeconds = numberSetting<std::int16_t>("reminders", "scrollMessageSeconds");
    InitDiaryPaths(glbIniFile);
}

bool StartToolbar()
{
    ToolbarProgram& p = program();
    p.instance = std::make_unique<SingleInstance>(programFolder(), programName());
    // Returning false makes main return without entering the event loop.
    if (p.instance->heldByAnother()) {
        thePrompt().messageBox("Tidewire is already running ", PromptButtons::OK, PromptIcon::None,
                               "");
        endProgram(0);
        return false;
    }
    // A program folder that cannot be written is told, and the start goes
    // on, as for a data folder on a full disk.
    if (!p.instance->isFirst()) reportLockNotMade(*p.instance);

    // Finds the ini file whatever the case of its name.
    glbIniFile = resolveFileNoCase(joinPath(programFolder(), "daybrook.ini"));
    glbRawLogFile = joinPath(programFolder(), "diary.raw");
    WriteLog("Daybrook Toolbar started at " + FormatDate(clockNow(), "dd-MMM-yyyy hh:mm:ss"), 2);

    if (!fileExists(glbIniFile)) {
        thePrompt().messageBox(
            "Cant find thefile 'daybrook.ini' Tidewire will close and" + CRLF +
                "the Dialcraft program will start to configure Tidewire and the Diary." + CRLF +
                "When it finishes you will need to start Tidewire",
            PromptButtons::OK, PromptIcon::None, "");
        // Waits until the configuration program exits, then ends this program. The user has to
        // start it again.
        RunAndWait(joinPath(programFolder(), "Dialcraft.exe"));
        endProgram(0);
        return false;
    }

    p.window = new frmNetToolbarMain();
    setToolbar(std::make_shared<TidewireServices>(p.window));
    // Goes through toolbarWindow so that, after a reset, a signal finds a null window and does
    // nothing.
    onTerminationSignal([] {
        if (frmNetToolbarMain* window = toolbarWindow()) window->EndTidewire();
    });
    // Runs only after the services and the termination handler are in place.
    p.window->Form_Load();

    // Checked after Form_Load has run.
    if (gBoolServerAlive) {
        cFileIO alive;
        alive.init(joinPath(glbClientsNetworkDatapath, "ALIVE.TXT"));
        alive.appendLine("user logged on at " + FormatDate(clockNow(), "yyyy-MMM-dd hh:mm:ss"),
                         false);
    }
    return true;
}

frmNetToolbarMain* toolbarWindow()
{
    return program().window;
}

void resetToolbarProgram()
{
    ToolbarProgram& p = program();
    // The lock is released first, then the window is deleted, the debug window is unloaded and the
    // services are cleared.
    p.instance.reset();
    delete p.window;
    p.window = nullptr;
    unloadClientDebugWindow();
    setToolbar(nullptr);
}

namespace {

std::optional<bool>& trayAvailableOverride()
{
    // An empty value means the real Qt answer is used.
    static std::optional<bool> available;
    return available;
}

// The icon's clicks as the window's tray callback codes. A press of the
// left button is held for the double-click time: the menu it pops up would
// otherwise take the second click of a double click.
void connectTrayClicks(frmNetToolbarMain* form)
{
    // Parented to the tray icon, so it goes away when RemoveTrayIcon deletes the icon.
    auto* single = new QTimer(form->trayIcon);
    single->setSingleShot(true);
    single->setInterval(QApplication::doubleClickInterval());
    // The single-click code is sent only if no double click or context request stopped the timer
    // first. A double click therefore never also sends the single-click code.
    QObject::connect(single, &QTimer::timeout, form, [form] { form->trayIcon_MouseMove(514); });
    QObject::connect(form->trayIcon, &QSystemTrayIcon::activated, form,
                     [form, single](QSystemTrayIcon::ActivationReason reason) {
                         switch (reason) {
                             case QSystemTrayIcon::Trigger:
                                 single->start();
                                 break;
                             case QSystemTrayIcon::DoubleClick:
                                 single->stop();
                                 form->trayIcon_MouseMove(515);
                                 break;
                             case QSystemTrayIcon::Context:
                                 single->stop();
                                 form->trayIcon_MouseMove(517);
                                 break;
                             default:
                                 break;
                         }
                     });
}

}  // namespace

bool systemTrayAvailable()
{
    // A value set with setSystemTrayAvailable takes precedence over Qt.
    if (const std::optional<bool>& given = trayAvailableOverride()) return *given;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void setSystemTrayAvailable(std::optional<bool> available)
{
    trayAvailableOverride() = available;
}

void AddTrayIcon(frmNetToolbarMain* form)
{
    if (!form) return;
    form->show();
    form->update();
    // Only a real tray takes an icon; a test's stand-in has the flag alone.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // The icon is created once and reused by later calls. Its tooltip is set only when it is
        // created.
        if (!form->trayIcon) {
            form->trayIcon = new QSystemTrayIcon(form->windowIcon(), form);
            form->trayIcon->setToolTip(QString::fromStdString(glbTrayIconData.tip));
            connectTrayClicks(form);
        }
        form->trayIcon->show();
    }
    gBoolTrayIconShown = true;
    // RemoveTrayIcon puts these two checks back the other way.
    form->mnuTaskBarView[0]->setChecked(false);
    form->mnuTaskBarView[2]->setChecked(true);
    QCoreApplication::processEvents();
}

void RemoveTrayIcon(frmNetToolbarMain* form)
{
    // Does nothing when no icon is shown, so a second call leaves the menu checks unchanged.
    if (!form || !gBoolTrayIconShown) return;
    if (form->trayIcon) {
        form->trayIcon->hide();
        form->trayIcon->deleteLater();
        // Cleared so that the next AddTrayIcon creates a new icon and connects its clicks again.
        form->trayIcon = nullptr;
    }
    // Lets the hide be handled before the flag and the menu checks change.
    QCoreApplication::processEvents();
    gBoolTrayIconShown = false;
    form->mnuTaskBarView[0]->setChecked(true);
    form->mnuTaskBarView[2]->setChecked(false);
}

}  // namespace daybrook
