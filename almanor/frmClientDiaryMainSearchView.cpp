// The main window's Search, View and Options menus, and the advanced
// commands that only debug mode shows.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <filesystem>

#include "almanor/frmClientDiaryMain.h"
#include "almanor/frmEventSearchClient.h"
#include "almanor/frmSearchEvents.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/PCUsageList.h"
#include "almanor/views/frmColour.h"
#include "almanor/views/frmDiaryPickFields.h"
#include "almanor/views/modDiaryLauncher.h"
#include "almanor/views/modTasks.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modConfig.h"
#include "foundation/modLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Prompt.h"
#include "platform/TextConv.h"
#include "server_exchange/ToolbarServices.h"

namespace daybrook {

namespace {

// Shows text in an OK-only box with the information icon and the given title.
void information(const std::string& text, const std::string& title)
{
    thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::Information, title);
}

// An OK-only box with no icon and an empty title.
void plainBox(const std::string& text)
{
    thePrompt().messageBox(text, PromptButtons::OK, PromptIcon::None, "");
}

// Trailing slashes are removed, but a lone "/" is kept, so "/data//" becomes "/data" and "/" stays
// "/".
std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The data folder stands where "C:\" would: the user's home folder itself.
bool dataFolderIsHome()
{
    // Both paths are trimmed first, so "/x/" and "/x" compare equal as text.
    const std::string data = withoutTrailingSlash(glbDiaryDatapath);
    const std::string home = withoutTrailingSlash(homeFolder());
    // If either path is unset, the check never treats the data folder as home.
    if (data.empty() || home.empty()) return false;
    if (data == home) return true;
    std::error_code ec;
    // The file system is asked whether both paths name the same folder, so another spelling or a
    // link still matches; any error, such as a missing folder, counts as not equal.
    return std::filesystem::equivalent(data, home, ec) && !ec;
}

}  // namespace

// Connects each named menu item to its handler, then the three period items and the two
// daily-layout items by index. Each call adds new connections, so this must run once, after the
// menu items exist; a second call would make every handler run twice.
void frmClientDiaryMain::connectSearchView()
{
    // Maps each item name to the member handler it triggers; each name must be one that menuItem
    // can find.
    const std::pair<const char*, void (frmClientDiaryMain::*)()> handlers[] = {
        {"mnuSearchQuick", &frmClientDiaryMain::mnuSearchQuick_Click},
        {"mnuSearchPower", &frmClientDiaryMain::mnuSearchPower_Click},
        {"mnuSearchUpcoming", &frmClientDiaryMain::mnuSearchUpcoming_Click},
        {"mnuSearchFileAll", &frmClientDiaryMain::mnuSearchFileAll_Click},
        {"mnuViewFiles", &frmClientDiaryMain::mnuViewFiles_Click},
        {"mnuViewCalendar", &frmClientDiaryMain::mnuViewCalendar_Click},
        {"mnuViewFileList", &frmClientDiaryMain::mnuViewFileList_Click},
        {"mnuViewTasks", &frmClientDiaryMain::mnuViewTasks_Click},
        {"mnuViewRefresh", &frmClientDiaryMain::mnuViewRefresh_Click},
        {"mnuViewSetup", &frmClientDiaryMain::mnuViewSetup_Click},
        {"mnuOptionsDisplay", &frmClientDiaryMain::mnuOptionsDisplay_Click},
        {"mnuOptionsListView", &frmClientDiaryMain::mnuOptionsListView_Click},
        {"mnuOptionsTaskHeadings", &frmClientDiaryMain::mnuOptionsTaskHeadings_Click},
        {"mnuOptionsDumpMemory", &frmClientDiaryMain::mnuOptionsDumpMemory_Click},
        {"mnuOptAdvReIndex", &frmClientDiaryMain::mnuOptAdvReIndex_Click},
        {"mnuOptAdvClearLogfile", &frmClientDiaryMain::mnuOptAdvClearLogfile_Click},
    };
    // Qt flips a checkable item's tick before the handler runs; the handlers
    // decide the tick themselves from the one the user saw.
    auto untoggled = [](QAction* action) {
        // Undoes Qt's flip, so a handler's isChecked reads the tick as it was before the click: a
        // ticked item that is clicked still reads ticked, and the handler unticks it.
        if (action->isCheckable()) action->setChecked(!action->isChecked());
    };
    for (const auto& [name, handler] : handlers) {
        QAction* action = menuItem(name);
        connect(action, &QAction::triggered, this, [this, action, handler, untoggled]() {
            untoggled(action);
            (this->*handler)();
        });
    }
    // Three period items, indexes 0 to 2, which index the table of day counts in
    // mnuViewType_Click.
    for (int i = 0; i < 3; ++i) {
        QAction* period = mnuViewType(i);
        connect(period, &QAction::triggered, this, [this, period, untoggled, i]() {
            untoggled(period);
            mnuViewType_Click(i);
        });
    }
    // Two daily layouts: index 0 shows the day grid and index 1 shows the list.
    for (int i = 0; i < 2; ++i) {
        QAction* kind = mnuViewTypeDaily(i);
        connect(kind, &QAction::triggered, this, [this, kind, untoggled, i]() {
            untoggled(kind);
            mnuViewTypeDaily_Click(i);
        });
    }
}

// ---- Search -----------------------------------------------------------------

void frmClientDiaryMain::mnuSearchQuick_Click()
{
    // The window is shown before it is looked up; if none comes back, nothing is moved.
    showSearchEvents();
    frmSearchEvents* search = theSearchEvents();
    if (!search) return;
    // Just left of the diary, level with the window's top.
    search->move(x() + imgSplitter_->x() - search->width(), y());
}

void frmClientDiaryMain::mnuSearchPower_Click()
{
    showEventSearchClient();
}

// Both commands below run their search in the one power search window: while
// the user's own search runs there, they would stop it or find nothing. The
// window is brought forward instead.
bool frmClientDiaryMain::powerSearchRunning(const std::string& command)
{
    frmEventSearchClient& search = theEventSearchClient();
    if (!search.searching()) return false;
    // The refusal is logged, and the busy window is shown, raised and activated so that it comes
    // forward even when hidden or behind.
    WriteLog(command + " - the power search is still searching - nothing started", 0);
    search.show();
    search.raise();
    search.activateWindow();
    return true;
}

void frmClientDiaryMain::mnuSearchUpcoming_Click()
{
    // Refused before anything else, even before checking for a running search.
    if (dataFolderIsHome()) {
        plainBox(
            "This function doesnt work if you store you data files in the root of the C: "
            "drive");
        return;
    }
    if (powerSearchRunning("Upcoming")) return;
    frmEventSearchClient& search = theEventSearchClient();
    // The range runs from tomorrow to 31 days ahead: for today D, that is D+1 to D+31.
    const QDate today = clockNow().date();
    search.optDate[2]->setChecked(true);
    search.dtpickSearch[0]->setDate(today.addDays(1));
    search.dtpickSearch[1]->setDate(today.addDays(31));
    // The search text is cleared so earlier words do not narrow this search.
    search.txtSearch->clear();
    search.cmbEventType->setCurrentIndex(1);
    // Runs the search with these settings, just as the window's own button does.
    search.cmdSearch_Click();
}

void frmClientDiaryMain::mnuSearchFileAll_Click()
{
    if (powerSearchRunning("File search")) return;
    // When PC Usage shows summarized events (the value 1), the command refuses.
    if (glbDisplayFileEvents == 1) {
        information("This function will not work when the PC Usage is set to" + CRLF +
                        "display summarized events." + CRLF + CRLF +
                        "Chose 'Files Used' or all PC Usage from the PCUsage menu",
                    "No File Selected");
        return;
    }
    const QListWidgetItem* selected = lstFiles_->currentItem();
    // A list can have a current item that is not selected, so both tests must pass.
    if (!selected || !selected->isSelected()) {
        information("Select a file from the File list to search for", "No File Selected");
        return;
    }
    const int row = lstFiles_->row(selected);
    const std::string line = fileListLine(lstFiles_, row);
    const std::string tag = listTag(lstFiles_);
    // Where the file text begins in the line depends on the list's tag, counted from 1: with
    // "TimeDetails" it starts at position 6, so the first five characters are dropped. A line
    // shorter than the start gives empty text.
    const std::size_t start = tag == "TimeDetails" ? 6 : tag == "DateTimeDetails" ? 15 : 1;
    std::string text = line.size() >= start ? line.substr(start - 1) : std::string();

    // The decoded event index is stored in gintcur. If it names a real event that has a URL, that
    // URL replaces the display text as the search term.
    gintcur = DecodeFileListLine(MonthView1_, lstFiles_, row);
    if (gintcur >= 0 && gintcur < std::int32_t(glbDiaryEvents.size()) &&
        !glbDiaryEvents[std::size_t(gintcur)].url.empty())
        text = glbDiaryEvents[std::size_t(gintcur)].url;

    plainBox("Creating list of Appointments which include " + text);
    frmEventSearchClient& search = theEventSearchClient();
    search.show();
    // The window is placed at the main window's corner, its date option 1 is chosen, the search
    // runs, and the window closes once cmdSearch_Click returns.
    search.move(x(), y());
    search.txtSearch->setText(toDisplay(text));
    search.optDate[1]->setChecked(true);
    search.cmdSearch_Click();
    search.close();
}

// ---- View -------------------------------------------------------------------

void frmClientDiaryMain::dateClickHandling()
{
    // Re-runs the usual date-click load for the month view's current date, at midnight.
    MonthView1_DateClick(QDateTime(MonthView1_->Value(), QTime(0, 0)));
}

void frmClientDiaryMain::mnuViewType_Click(int index)
{
    // Indexes outside 0 to 2 are ignored.
    if (index < 0 || index > 2) return;
    // Index 0 shows 1 day, index 1 shows 7 and index 2 shows 31.
    const std::int16_t days[3] = {1, 7, 31};
    glbNumDaysToDisplay = days[index];
    // Only the chosen item is ticked, so the three act as one group.
    for (int i = 0; i < 3; ++i) mnuViewType(i)->setChecked(i == index);
    // Forgetting the loaded month makes the date click load it again.
    glbDiaryDate = QDate();
    dateClickHandling();
}

void frmClientDiaryMain::mnuViewFiles_Click()
{
    QAction* item = mnuViewFiles();
    // Because of untoggled, the tick here is the one from before the click. Turning file access on
    // also shrinks the month view to one row.
    if (item->isChecked()) {
        glbFileAccessInAppointments = false;
        item->setChecked(false);
    } else {
        glbFileAccessInAppointments = true;
        item->setChecked(true);
        MonthView1_->setMonthRows(1);
    }
    DiaryTopLevelDisplay(MonthView1_->Value());
}

void frmClientDiaryMain::mnuViewTypeDaily_Click(int index)
{
    if (index < 0 || index > 1) return;
    mnuViewTypeDaily(0)->setChecked(index == 0);
    mnuViewTypeDaily(1)->setChecked(index == 1);
    // Index 1 shows the list and index 0 the grid. The display is set up again before redrawing so
    // that it matches whichever control is now visible.
    lstDiary_->setVisible(index == 1);
    gridDays_->setVisible(index == 0);
    DiaryTopLevelInitDisplay();
    DiaryTopLevelDisplay(MonthView1_->Value());
}

void frmClientDiaryMain::mnuViewCalendar_Click()
{
    // Both splitter flags are set before Form_Resize, which the file list and task commands also
    // do.
    gBoolDragVertSplitter = false;
    QAction* item = mnuViewCalendar();
    std::string value;
    if (item->isChecked()) {
        item->setChecked(false);
        MonthView1_->hide();
        value = "0";
    } else {
        item->setChecked(true);
        MonthView1_->show();
        // The splitter is placed 2500 units right of the calendar's right edge, in controlLeft's
        // units.
        setControlLeft(imgSplitter_, controlLeft(MonthView1_) + controlWidth(MonthView1_) + 2500);
        value = "1";
    }
    // A choice not written is shown; it holds for this run all the same.
    (void)writeSettingsReported({{"calendar", "ShowCalendar", value}}, glbIniFile);
    gBoolDragHorizSplitter = true;
    Form_Resize();
}

void frmClientDiaryMain::mnuViewFileList_Click()
{
    gBoolDragVertSplitter = false;
    // The tick from before the click is negated, and that becomes the new state for the item, the
    // list and the summary popup.
    const bool shown = !mnuViewFileList()->isChecked();
    mnuViewFileList()->setChecked(shown);
    lstFiles_->setVisible(shown);
    mnuPopupFileSum()->setVisible(shown);
    (void)writeSettingsReported({{"calendar", "ShowFileList", shown ? "1" : "0"}}, glbIniFile);
    gBoolDragHorizSplitter = true;
    Form_Resize();
}

void frmClientDiaryMain::mnuViewTasks_Click()
{
    gBoolDragVertSplitter = false;
    QAction* item = menuItem("mnuViewTasks");
    if (item->isChecked()) {
        item->setChecked(false);
        lstTasks_->hide();
    } else {
        item->setChecked(true);
        lstTasks_->show();
        // When the tasks appear, the divider moves to half the window's height. Unlike the
        // calendar and file list, this choice is not written to the settings.
        imgVert_->move(imgVert_->x(), height() / 2);
    }
    gBoolDragHorizSplitter = true;
    Form_Resize();
}

void frmClientDiaryMain::mnuViewRefresh_Click()
{
    dateClickHandling();
    // Refresh always reloads the view. In debug mode it also marks the title, sets the grid's
    // background to white, and shows the advanced and dummy menus.
    if (!gBoolDebugMode) return;
    setWindowTitle(QStringLiteral("Corvane Softwares Daybrook - DEBUG MODE"));
    setGridColour(gridDays_, GridColour::BackColorBkg, 0xFFFFFF);
    menuItem("mnuOptAdvanced")->setVisible(true);
    menuItem("mnuOptionsDumm2")->setVisible(true);
}

// ---- Options ----------------------------------------------------------------

void frmClientDiaryMain::applySettingsAgain()
{
    // Rereads the settings and rebuilds the display; gBoolDragHorizSplitter is true only for the
    // resize and false afterwards.
    ReadDiarySettings();
    gBoolDragHorizSplitter = true;
    SetupDiaryDisplay(*this);
    Form_Resize();
    gBoolDragHorizSplitter = false;
}

void frmClientDiaryMain::mnuViewSetup_Click()
{
    // The menus stay usable while the configuration program runs; a second
    // copy of it would write the same settings file.
    const BusyGuard guard(gBoolSetupRunning);
    // When a run is already under way, the command does nothing.
    if (guard.busy()) return;
    RunAndWait(joinPath(programFolder(), "Dialcraft.exe"));
    // The settings are reapplied once the program returns, picking up what it wrote.
    applySettingsAgain();
}

void frmClientDiaryMain::mnuOptionsDisplay_Click()
{
    frmColour colours(this, this);
    // Settings are reread after the dialog closes, whatever button closed it.
    colours.exec();
    applySettingsAgain();
}

void frmClientDiaryMain::pickHeadings(const char* section)
{
    // Must be set before the picker is built, since it names the settings section the picker
    // edits.
    glbHeadingSection = section;
    frmDiaryPickFields picker(this);
    picker.exec();
    // The new headings are read before they are applied.
    ReadDiarySettings();
    SetupDiaryDisplay(*this);
}

void frmClientDiaryMain::mnuOptionsListView_Click()
{
    pickHeadings("ListViewHeadings");
}

void frmClientDiaryMain::mnuOptionsTaskHeadings_Click()
{
    pickHeadings("TaskHeadings");
    // Task headings also need the task columns rebuilt and the window resized.
    SetupTaskColumns(lstTasks_, *this);
    Form_Resize();
}

void frmClientDiaryMain::mnuOptionsDumpMemory_Click()
{
    DumpDiaryArray();
}

void frmClientDiaryMain::mnuOptAdvReIndex_Click()
{
    const PromptAnswer answer = thePrompt().messageBox(
        "This will close the diary and re-index all the diary data files "
        "you have. Do you want to continue ?",
        PromptButtons::YesNo, PromptIcon::None, "Proceed with Re-Index");
    // Any answer but Yes cancels, leaving the diary open.
    if (answer != PromptAnswer::Yes) return;
    std::string tool = "Keddle";
    LaunchDiaryTool(tool);
    // The re-index program needs the data files to itself: the window's
    // place is not saved either.
    endProgram(0);
}

void frmClientDiaryMain::mnuOptAdvClearLogfile_Click()
{
    // The clearing is recorded in logs.log in the program folder before the program log is
    // removed.
    WriteLogToFile(joinPath(programFolder(), "logs.log"), "User cleared logfile", 1, 0);
    const std::string log = programLogPath();
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as present and the
    // link itself is removed.
    const auto status = std::filesystem::symlink_status(log, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        information("Log File did not exist", "Logfile already cleared");
        return;
    }
    // The removal runs only when the status check raised no error; an error from either step is
    // logged and shown with its message.
    if (!ec) std::filesystem::remove(log, ec);
    if (ec) {
        WriteLog("Could not clear the logfile: " + ec.message(), 0);
        information("An error occurred clearing the logfile" + CRLF + ec.message(),
                    "Couldnt Clear Logfile");
        return;
    }
    information("Log File Cleared", "Done");
}

}  // namespace daybrook
