/*
 * Builds the window's menu bar from one ordered table. A level-0 entry opens a new bar menu,
 * level-1 entries go into the last one opened, and level-2 entries go into the submenu that
 * "mnuOptAdvanced" opens. Each action, separators included, takes its table name as its object
 * name and is stored in menu_ under that name. menuItem looks items up there, by plain name or by
 * name with "(index)" for the array-like entries. connectAppointments runs only once every action
 * exists.
 */
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "almanor/frmClientDiaryMain.h"

namespace daybrook {

namespace {

// How an item stands once the window has loaded (the settings then set the
// check marks of the View and PC Usage items).
enum class At { Enabled, Disabled, Checkable, Checked, Hidden };

// One row of the table. Its level decides which menu the action goes into.
struct MenuEntry {
    int level;  // 0 a menu of the bar, 1 its item, 2 an item of a submenu
    const char* name;
    const char* caption;  // "-" for a separator
    const char* shortcut;
    At at;
};

// The order matters: each level-1 row belongs to the level-0 row above it. A repeated name would
// leave menu_ pointing at the later action.
const MenuEntry MenuTree[] = {
    {0, "mnuFile", "&File", nullptr, At::Enabled},
    {1, "mnuFilePrint", "Print ...", "Ctrl+P", At::Enabled},
    {1, "mnuFileExit", "E&xit", nullptr, At::Enabled},
    {0, "mnuApp", "&Appointments", nullptr, At::Enabled},
    {1, "mnuAppAdd", "&Add", "Ctrl+N", At::Enabled},
    {1, "mnuAppEdit", "&Edit", "Ctrl+E", At::Disabled},
    {1, "mnuAppDelete", "&Delete", "Ctrl+D", At::Disabled},
    {1, "mnuAppDummy", "-", nullptr, At::Enabled},
    {1, "mnuAppRecurring", "Add &Multiple Day Event", "Ctrl+M", At::Enabled},
    {1, "mnuAppDummy2", "-", nullptr, At::Enabled},
    {1, "mnuAppPlanMeeting", "&Plan a Meeting with other users", "Ctrl+Z", At::Enabled},
    {0, "mnuTasks", "&Tasks", nullptr, At::Enabled},
    {1, "mnuTaskMenu(0)", "&Add Task", "Ctrl+T", At::Enabled},
    {1, "mnuTaskMenu(1)", "&Edit Selected Task", "Ctrl+F12", At::Disabled},
    {1, "mnuTaskMenu(2)", "&Delete Selected Task", "Del", At::Disabled},
    {0, "mnuSearch", "&Search", nullptr, At::Enabled},
    {1, "mnuSearchQuick", "Quick &Find", "Ctrl+F", At::Enabled},
    {1, "mnuSearchPower", "Power Search", "Ctrl+S", At::Enabled},
    {1, "mnuSearchDummy1", "-", nullptr, At::Enabled},
    {1, "mnuSearchUpcoming", "Show &Upcoming Appointments", "Shift+F4", At::Enabled},
    {1, "mnuSearchFileAll", "Find times that File was modified", nullptr, At::Enabled},
    {0, "mnuPopupFileSum", "&PC Usage", nullptr, At::Enabled},
    {1, "mnuPopupFileSummary(0)", "Show All File Usage (Default)", "Ctrl+A", At::Checkable},
    {1, "mnuPopupFileSummary(1)", "Summarise PC Usage", "Ctrl+U", At::Checkable},
    {1, "mnuPopupFileSummary(2)", "Show List of Files used", "Ctrl+L", At::Checkable},
    {1, "mnuPopupFileDummy", "-", nullptr, At::Enabled},
    {1, "mnuPopupFileGather", "Scan Hard drive for Files Used", nullptr, At::Enabled},
    {0, "mnuView", "&View", nullptr, At::Enabled},
    {1, "mnuViewType(0)", "Daily View", "F2", At::Checked},
    {1, "mnuViewType(1)", "Weekly View", "F3", At::Checkable},
    {1, "mnuViewType(2)", "Monthly View", "F4", At::Checkable},
    {1, "mnuViewDummy0", "-", nullptr, At::Enabled},
    {1, "mnuViewFiles", "View File access in Appointments", "F5", At::Checkable},
    {1, "mnuViewDummy1", "-", nullptr, At::Enabled},
    {1, "mnuViewTypeDaily(0)", "Timed View (all events fit into fixed timeslots)", "F6",
     At::Checked},
    {1, "mnuViewTypeDaily(1)", "List View ( List Events Only - no spacing)", "F7", At::Checkable},
    // The views address a third item of the array; the window never shows it.
    {1, "mnuViewTypeDaily(2)", "Hidden", nullptr, At::Hidden},
    {1, "mnuDummy3", "-", nullptr, At::Enabled},
    {1, "mnuViewCalendar", "View Calendar", "F8", At::Checked},
    {1, "mnuViewFileList", "File List", "F9", At::Checked},
    {1, "mnuViewTasks", "Task List", "F11", At::Checked},
    {1, "mnuDummy4", "-", nullptr, At::Enabled},
    {1, "mnuViewRefresh", "&Refresh", nullptr, At::Enabled},
    {0, "mnuTools", "&Tools", nullptr, At::Enabled},
    {1, "mnuOptScrapPaper", "Scrap Paper", "Ctrl+F1", At::Enabled},
    {1, "mnuToolsQuickAdd", "Quick Event Adder (Favourites)", "Ctrl+Q", At::Enabled},
    {1, "mnuToolsDummy1", "-", nullptr, At::Enabled},
    {1, "mnuToolsTimesheet", "Produce Timesheet &Report", "Ctrl+R", At::Enabled},
    // Kept for installations that have the backup program; never shown.
    {1, "mnuToolsBackup", "&Backup DataFiles", nullptr, At::Hidden},
    {0, "mnuOptions", "&Options", nullptr, At::Enabled},
    {1, "mnuViewSetup", "&Diary Options...", nullptr, At::Enabled},
    {1, "mnuOptionsDisplay", "&Choose Colours...", nullptr, At::Enabled},
    {1, "mnuViewDummy2", "-", nullptr, At::Enabled},
    {1, "mnuOptionsListView", "&Diary Headings in List mode...", nullptr, At::Enabled},
    {1, "mnuOptionsTaskHeadings", "&Task Headings...", nullptr, At::Enabled},
    {1, "mnuOptionsDumm2", "-", nullptr, At::Hidden},
    {1, "mnuOptAdvanced", "Advanced (used for Debugging)", nullptr, At::Hidden},
    {2, "mnuOptionsDumpMemory", "Save Memory Dump Of Diary Records", nullptr, At::Enabled},
    {2, "mnuOptAdvReIndex", "Re-index datafiles", nullptr, At::Enabled},
    {2, "mnuOptAdvClearLogfile", "Clear Logfile (deletes DIARY.LOG)", nullptr, At::Hidden},
    {0, "mnuHelp", "&Help", nullptr, At::Enabled},
    {1, "mnuHelpContents", "Contents...", "F1", At::Enabled},
    {1, "mnuHelpDummy1", "-", nullptr, At::Enabled},
    {1, "mnuHelpShowcase", "Corvane Softwares Catalog...", nullptr, At::Enabled},
    {1, "mnuHelpDummy2", "-", nullptr, At::Enabled},
    {1, "mnuHelpAbout", "&About...", "Shift+F1", At::Enabled},
    {0, "mnuPopupGrid", "mnuPopupGrid", nullptr, At::Enabled},
    {1, "mnuPopupGridAdd", "Add Event to this Timeslot", nullptr, At::Enabled},
    {1, "mnuPopupGridEdit", "Edit this Event", nullptr, At::Enabled},
    {1, "mnuPopupGridDelete", "Delete this Event", nullptr, At::Enabled},
    {1, "mnuPopupGridReschedule", "Reschedule this event ", nullptr, At::Enabled},
};

// Checked implies checkable. Hidden items stay enabled and can still be found by name; Disabled is
// the only state that disables.
void applyState(QAction* action, At at)
{
    action->setCheckable(at == At::Checkable || at == At::Checked);
    action->setChecked(at == At::Checked);
    action->setEnabled(at != At::Disabled);
    action->setVisible(at != At::Hidden);
}

}  // namespace

void frmClientDiaryMain::buildMenus()
{
    QMenu* top = nullptr;
    QMenu* sub = nullptr;
    for (const MenuEntry& e : MenuTree) {
        QAction* action = nullptr;
        if (e.level == 0) {
            // "mnuPopupGrid" is added to the bar like any other menu, and its pointer is also kept
            // for use as a popup.
            top = menuBar()->addMenu(QString::fromUtf8(e.caption));
            sub = nullptr;
            action = top->menuAction();
            if (std::string(e.name) == "mnuPopupGrid") mnuPopupGrid_ = top;
        } else if (e.level == 1 && std::string(e.name) == "mnuOptAdvanced") {
            sub = top->addMenu(QString::fromUtf8(e.caption));
            action = sub->menuAction();
        } else {
            QMenu* into = e.level == 2 ? sub : top;
            // A "-" caption gives a separator, which is still named and stored like any other
            // item.
            action = std::string(e.caption) == "-" ? into->addSeparator()
                                                   : into->addAction(QString::fromUtf8(e.caption));
        }
        action->setObjectName(QString::fromUtf8(e.name));
        if (e.shortcut) {
            // The text uses portable key names, so "Ctrl+P" and "Shift+F1" parse as written.
            action->setShortcut(QKeySequence(QString::fromUtf8(e.shortcut)));
            // Wherever the focus is in the window.
            action->setShortcutContext(Qt::WindowShortcut);
        }
        applyState(action, e.at);
        menu_[e.name] = action;
    }
    connectAppointments();
}

QAction* frmClientDiaryMain::menuItem(const std::string& name, int index) const
{
    // An index of 0 or more appends it in brackets: ("mnuTaskMenu", 1) looks up "mnuTaskMenu(1)".
    // An unknown name gives null.
    const std::string key = index < 0 ? name : name + "(" + std::to_string(index) + ")";
    const auto it = menu_.find(key);
    return it == menu_.end() ? nullptr : it->second;
}

}  // namespace daybrook
