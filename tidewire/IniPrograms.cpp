// The programs the toolbar's menus start besides its own list: a command
// line from the settings file and the screen savers.
#include <QAction>
#include <QMenu>
#include <algorithm>

#include "foundation/ProgramStarter.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/DesktopOpen.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "platform/TextEditor.h"
#include "server_exchange/modToolbarFiles.h"
#include "tidewire/modDaybrookToolbar.h"

namespace daybrook {

cLauncher glbLauncher;

namespace {

// The screen-saver programs draw in a window of their own when told so, at
// once, on any X desktop; drawing on the root window instead would stay
// hidden under a compositing desktop's windows.
const char* const ShowSaverNow = "-window";

// The stored text editor: the files it names open with the desktop's "Open"
// action; with none, the desktop's plain-text editor starts empty.
void startTextEditor(const std::string& command, const std::vector<std::string>& files)
{
    if (files.empty()) {
        const std::vector<std::string> editor = desktopTextEditorCommand();
        if (editor.empty()) {
            WriteLog("Failed to start Program '" + command + "': no text editor on this desktop",
                     0);
            return;
        }
        if (!theProgramStarter().start(editor.front(), {editor.begin() + 1, editor.end()}))
            WriteLog("Failed to start Program '" + command + "': " + whyNotStarted(editor.front()),
                     0);
        return;
    }
    for (const std::string& file : files) {
        std::string target = nativePath(file);
        if (target.empty()) continue;
        if (target.front() != '/') target = joinPath(homeFolder(), target);
        if (!theDesktopOpen().open(target)) WriteLog("Failed to ShellExecute '" + file + "'", 0);
    }
}

QMenu* menuOf(QAction* item)
{
    for (QObject* owner : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner)) return menu;
    return qobject_cast<QMenu*>(item->parent());
}

// The menu place after the last item of the array there already.
QAction* placeAfter(QMenu* menu, const std::vector<QAction*>& items)
{
    const QList<QAction*> actions = menu->actions();
    qsizetype last = -1;
    for (QAction* item : items)
        if (item) last = std::max(last, actions.indexOf(item));
    return last >= 0 && last + 1 < actions.size() ? actions[last + 1] : nullptr;
}

}  // namespace

void LaunchIniProgram(const std::string& section, const std::string& key)
{
    const std::string command = ReadINI(glbIniFile, section, key);
    if (command.empty()) {
        thePrompt().messageBox("Cant find the INI file entry to launch the file '" + key + "' ",
                               PromptButtons::OK, PromptIcon::None, "");
        return;
    }
    const SplitCommand split = splitCommandLine(command);
    if (split.program.empty()) return;
    if (namesDesktopTextEditor(split.program)) {
        startTextEditor(command, split.arguments);
        return;
    }
    WriteLog("Started Program '" + command + "'", 3);
    if (!theProgramStarter().start(split.program, split.arguments))
        WriteLog("Failed to start Program '" + command + "': " + whyNotStarted(split.program), 0);
}

void FillScreenSaverMenu(std::vector<QAction*>& menuArray, const std::vector<std::string>& names,
                         std::int16_t count)
{
    if (menuArray.empty() || !menuArray[0]) return;
    QMenu* menu = menuOf(menuArray[0]);
    const std::size_t last = std::min<std::size_t>(std::max<std::int16_t>(count, 0),
                                                   names.empty() ? 0 : names.size() - 1);
    for (std::size_t n = 1; n <= last && menu; ++n) {
        const std::string& name = names[n];
        if (name.empty()) continue;
        if (menuArray.size() <= n) menuArray.resize(n + 1, nullptr);
        QAction*& item = menuArray[n];
        if (!item) {
            item = new QAction(menu);
            item->setObjectName(QString("mnuScreenSaverList(%1)").arg(n));
            menu->insertAction(placeAfter(menu, menuArray), item);
        }
        // An ampersand in a name is shown, not taken as the item's shortcut.
        item->setText(toDisplay(name).replace('&', "&&"));
        item->setData(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
    }
    menuArray[0]->setVisible(false);
}

void RunScreenSaver(const std::string& name)
{
    const std::string folder = screenSaverFolder();
    std::string error;
    if (folder.empty())
        error = "this desktop has no screen savers";
    else if (!isPlainFileName(name))
        error = "not the name of a screen saver";
    else if (!theProgramStarter().start(joinPath(folder, name), {ShowSaverNow}))
        error = whyNotStarted(joinPath(folder, name));
    if (!error.empty()) WriteLog("Cant launch screen saver '" + name + "'" + " Err = " + error, 0);
}

}  // namespace daybrook
