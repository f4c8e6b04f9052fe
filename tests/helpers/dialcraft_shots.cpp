// Writes pictures of Dialcraft's windows into a folder, for a developer to
// look at:
//   QT_QPA_PLATFORM=offscreen dialcraft_shots <output folder>
// The folder picker, on a made-up set of drives (one of each picture) whose
// demo drive, a small tree in a temporary folder, has been clicked and one
// of its folders listed; nothing outside the temporary folder is written.
// The security dialog with a level chosen, and every tab of the Tidewire
// options and of the diary's screen options, and the main window, over a
// settings file of defaults in the temporary program folder.
// The first-run dialog, as a new user meets it.

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <functional>

#include "CaptionFit.h"
#include "dialcraft/frmBrowseFolders.h"
#include "dialcraft/frmDialcraftMain.h"
#include "dialcraft/frmNetToolbarOptions.h"
#include "dialcraft/frmOptScreen.h"
#include "dialcraft/frmRunFirstTime.h"
#include "dialcraft/frmSecurity.h"
#include "dialcraft/modDefaultSettings.h"
#include "dialcraft/modFiles.h"
#include "foundation/modConfig.h"
#include "platform/Drives.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"

using namespace daybrook;

namespace {

using daybrook::shots::save;

void select(frmBrowseFolders& picker, const std::string& key)
{
    if (QStandardItem* node = picker.nodeByKey(key))
        picker.tvwControl->setCurrentIndex(node->index());
    else
        std::fprintf(stderr, "no node %s\n", key.c_str());
}

// The picker over a mount table of one drive of each kind: the system's own
// folders stand as their mount points, and the demo drive is a short-named
// temporary folder holding a few folders of a diary user.
bool folderPicker(const QString& out, const std::string& work)
{
    QTemporaryDir demo(QStringLiteral("/tmp/dbk-XXXXXX"));
    const std::string drive = demo.path().toStdString();
    for (const char* f : {"Budget", "Diary/2002", "Diary/2003", "letters", "Photos 2003"})
        QDir().mkpath(QString::fromStdString(joinPath(drive, f)));
    const std::string block = joinPath(work, "block");
    QDir().mkpath(QString::fromStdString(block + "/sdb"));
    writeFileAtomic(block + "/sdb/removable", "1\n", Durability::Disposable);
    writeFileAtomic(joinPath(work, "mounts"),
                    "/dev/sda1 / ext4 rw 0 0\n"
                    "/dev/fd0 /media vfat rw 0 0\n"
                    "/dev/sdb /mnt vfat rw 0 0\n"
                    "/dev/sr0 /opt iso9660 ro 0 0\n"
                    "tmpfs /run tmpfs rw 0 0\n"
                    "diary-server:/export /srv nfs4 rw 0 0\n"
                    "/dev/sdc1 " +
                        drive + " ext4 rw 0 0\n",
                    Durability::Disposable);
    setDriveSources(joinPath(work, "mounts"), block);

    glbSelectedFolder.clear();
    frmBrowseFolders picker;
    picker.Form_Load();
    picker.show();
    select(picker, drive + "Dir");
    select(picker, drive + "/DiaryDir");
    const bool ok = save(&picker, out, "dialcraft_folder_picker.png");
    picker.close();
    setDriveSources("", "");
    return ok;
}

// The settings file of a new installation, as the option dialogs find it.
void defaultSettings(const std::string& work)
{
    glbIniFile = joinPath(work, "daybrook.ini");
    if (!fileExists(glbIniFile)) CreateDefaultIni();
}

bool securityDialog(const QString& out, const std::string& work)
{
    defaultSettings(work);
    frmSecurity dialog;
    dialog.Form_Load();
    dialog.show();
    return save(&dialog, out, "dialcraft_security.png");
}

// One picture of each tab of a tab strip, named after the tab.
template <class W>
bool eachTab(W& dialog, QTabBar* tabs, const QString& out, const std::string& prefix)
{
    bool ok = true;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        std::string name = tabs->tabText(tab).toLower().replace(' ', '_').toStdString();
        ok = save(&dialog, out, (prefix + "_" + name + ".png").c_str()) && ok;
    }
    return ok;
}

bool toolbarOptions(const QString& out, const std::string& work)
{
    defaultSettings(work);
    frmNetToolbarOptions dialog;
    dialog.Form_Load();
    dialog.show();
    return eachTab(dialog, dialog.TabStrip1, out, "dialcraft_tidewire_options");
}

bool screenOptions(const QString& out, const std::string& work)
{
    defaultSettings(work);
    frmOptScreen dialog;
    dialog.Form_Load();
    dialog.show();
    // A row height moved, so that its preview shows the chosen height.
    dialog.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    return eachTab(dialog, dialog.tabOpt, out, "dialcraft_screen_options");
}

bool firstRun(const QString& out, const std::string&)
{
    frmRunFirstTime dialog;
    dialog.show();
    const bool ok = save(&dialog, out, "dialcraft_first_run.png");
    dialog.close();
    return ok;
}

// The main window over the defaults, with both data folders filled in.
bool mainWindow(const QString& out, const std::string& work)
{
    defaultSettings(work);
    // A fixed folder, so that the picture is the same on every run.
    if (!WriteINI("diary", "dataPath", "/home/jsmith/daybrook/", glbIniFile) ||
        !WriteINI("Network", "dataPath", "N:/users/jsmith/", glbIniFile) ||
        !WriteINI("Network", "security", "2", glbIniFile))
        return false;
    frmDialcraftMain window;
    window.Form_Load();
    return save(&window, out, "dialcraft_main.png");
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = shots::outputFolder(argc, argv, "dialcraft_shots");
    if (out.isEmpty()) return 2;

    // A program folder of its own, and boxes that only record.
    QTemporaryDir tmp;
    setProgramFolder(tmp.path().toStdString());
    setProgramName("dialcraft");
    setPrompt(std::make_shared<ScriptedPrompt>());

    // One entry per window; later windows add theirs here.
    const std::function<bool(const QString&, const std::string&)> pictures[] = {
        folderPicker, securityDialog, toolbarOptions, screenOptions, firstRun, mainWindow};
    bool ok = true;
    for (const auto& picture : pictures) ok = picture(out, programFolder()) && ok;
    return ok ? 0 : 1;
}
