#pragma once

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "almanor/SplitterStrip.h"
#include "almanor/views/DiaryMainWindow.h"
#include "almanor/views/PaneCaption.h"
#include "diary_store/modPIM_Interface.h"

#include <QFrame>
class QMenu;
class QToolButton;
class QPushButton;
class QTreeWidgetItem;

class QDropEvent;

namespace daybrook {

enum class LayoutControl : std::size_t;
class MainWindowLayout;
struct MainWindowDescription;

// Almanor's main window: the calendar, the diary of the chosen period as a
// timed grid or a list, the PC-usage and task panes, the browse buttons with
// the period's caption, the status bar and the menus. It comes up once, from
// the splash, and lives until ShutdownDiary ends the program.
class frmClientDiaryMain : public QMainWindow, public DiaryMainWindow {
    Q_OBJECT
public:
    explicit frmClientDiaryMain(QWidget* parent = nullptr);
    ~frmClientDiaryMain() override;

    // ---- What the diary views use --------------------------------------
    QTableWidget* gridDays() override { return gridDays_; }
    QTreeWidget* lstDiary() override { return lstDiary_; }
    QTreeWidget* lstTasks() override { return lstTasks_; }
    QListWidget* lstFiles() override { return lstFiles_; }
    StatusPanelBar* status() override { return status_; }
    QLabel* Label1() override { return Label1_; }
    QLabel* Label2() override { return Label2_; }
    QLabel* lblDate() override { return lblDate_; }
    MonthView* MonthView1() override { return MonthView1_; }
    QWidget* imgSplitter() override { return imgSplitter_; }
    QWidget* frameToolbar() override { return frameToolbar_; }

    QAction* mnuViewFileList() override { return menuItem("mnuViewFileList"); }
    QAction* mnuPopupFileSum() override { return menuItem("mnuPopupFileSum"); }
    QAction* mnuViewCalendar() override { return menuItem("mnuViewCalendar"); }
    QAction* mnuViewType(int index) override { return menuItem("mnuViewType", index); }
    QAction* mnuViewTypeDaily(int index) override { return menuItem("mnuViewTypeDaily", index); }
    QAction* mnuViewFiles() override { return menuItem("mnuViewFiles"); }
    QAction* mnuPopupFileSummary(int index) override
    {
        return menuItem("mnuPopupFileSummary", index);
    }

    int ScaleWidth() override;
    // The left column x twips wide, the controls right of it beside it.
    void SizeControls(int x) override;
    // The horizontal splitter's top edge at y twips, within its limits;
    // `used` receives the top edge it took.
    void SizeControlsVert(int y) override;
    void SizeControlsVert(int y, int& used);
    // Redisplays a copy of the date; the caller's date stays as it is.
    void DiaryTopLevelDisplay(const QDate& date) override;

    // ---- The window's own procedures ------------------------------------
    // Redisplays the period that holds the date; the caller's variable then
    // holds the period's first day.
    void DiaryTopLevelDisplay(QDate& date);
    // Time slots and grid layout for the calendar's period.
    void DiaryTopLevelInitDisplay();
    // Writes the window's place (in its normal state only) and ends the
    // program.
    void ShutdownDiary();

    // The Load event: run once, by the splash (which it closes when given).
    void Form_Load(QWidget* splash = nullptr);
    // The calendar's date click, also run with today at load and with the
    // calendar's date by the browse buttons and several menu commands.
    void MonthView1_DateClick(const QDateTime& date);
    // Loads the month file that a date click on the date needs: another
    // month, the loaded month changed on disk, or in the week view the
    // adjacent month. True when it loaded.
    bool LoadMonthForDate(const QDateTime& date);
    void cmbBrowse_Click(int index);
    void cmdCloseFile_Click();
    void cmdCloseTask_Click();
    // Key preview: Shift, Ctrl or Alt held with a key sets gBoolShiftKeyDown,
    // any key's release clears it.
    void Form_KeyDown(Qt::KeyboardModifiers shift);
    void Form_KeyUp();
    // Closing is never cancelled.
    void Form_Unload();
    // The resize handling: the window at least 3000 twips wide, the panes
    // laid out again around the two splitters.
    void Form_Resize();
    // A pane of the left column from yStart down to yStop: its caption bar,
    // close button and list.
    void PlaceFrame(int yStart, int yStop, QLabel* label, QPushButton* button, QWidget* list);
    // The grid's day columns share its width; the list's last column fills it.
    void ResizeGridColumns();
    // As many calendar months across as fit a left column this wide.
    void FitCalendarToWidth(int width);
    // The splitter drags; x and y in twips within the strip.
    void imgSplitter_MouseDown(int x, int y);
    void imgSplitter_MouseMove(int x, int y);
    void imgSplitter_MouseUp(int x, int y);
    void imgVert_MouseDown(int x, int y);
    void imgVert_MouseMove(int x, int y);
    void imgVert_MouseUp(int x, int y);
    // The last step of the Load: a program log over 10000 bytes shows the
    // Clear Logfile item.
    void markBigLogFile();

    // ---- The Appointments menu --------------------------------------------
    void mnuAppAdd_Click();
    void mnuAppEdit_Click();
    void mnuAppDelete_Click();
    void mnuPopupGridAdd_Click();
    // A new event at the grid's current row, on the day of its column
    // (gridSlotDate). The period that holds that day is shown afterwards.
    void addEventAtCurrentSlot();
    // The day a column of the grid stands for: the date it was filled with,
    // which stays while the calendar's selection moves on without a date
    // click (its month arrows, its keys). In the day view its one day column
    // holds it whichever column is current; a column without a date, and a
    // grid hidden behind the list, give the calendar's date.
    QDate gridSlotDate(int column);
    // Redisplays after a change made in a slot of the grid: the calendar's
    // period when it holds the day, else the day's own, chosen in the
    // calendar as a click on it would.
    void showPeriodHolding(const QDate& day);

    // ---- File, Appointments, Tasks, PC Usage, Tools, Help and the grid pop-up
    void mnuFilePrint_Click();
    void mnuFileExit_Click();
    void mnuAppRecurring_Click();
    void mnuAppPlanMeeting_Click();
    // 0 add, 1 edit the selected task, 2 delete it; the status texts follow.
    void mnuTaskMenu_Click(std::int16_t index);
    // The PC-usage pane's mode 0, 1 or 2, kept in the settings file.
    void mnuPopupFileSummary_Click(std::int16_t index);
    void mnuPopupFileGather_Click();
    void mnuOptScrapPaper_Click();
    void mnuToolsQuickAdd_Click();
    void mnuToolsTimesheet_Click();
    void mnuToolsBackup_Click();
    void mnuHelpContents_Click();
    void mnuHelpShowcase_Click();
    void mnuHelpAbout_Click();
    void mnuPopupGridEdit_Click();
    void mnuPopupGridDelete_Click();
    void mnuPopupGridReschedule_Click();
    // Run once by the constructor: the items above to their handlers.
    void connectCommands();

    // ---- The timed grid's mouse: selection, pop-up, double click, drag and drop
    // Positions are in twips from the grid's top left corner, rounded.
    void gridDays_MouseDown(Qt::MouseButton button, int x, int y);
    void gridDays_MouseMove(int x, int y);
    void gridDays_MouseUp(Qt::MouseButton button);
    void gridDays_Click();
    void gridDays_DblClick();
    void gridDays_DragOver();
    // A drop of the control named source ("gridDays" or "lstTasks") at x, y.
    void gridDays_DragDrop(const std::string& source, int x, int y);
    void gridDays_Scroll();
    // The day column under x twips: the first whose right edge reaches x,
    // else the last; 2 over the hour labels.
    static int gridDropColumn(const QTableWidget* grid, int x);
    // Drags inside the window carry nothing but this private type; the drop
    // finds the dragged item through gintcur or the task list's selection.
    static constexpr const char* InWindowDragType = "application/x-daybrook-in-window-drag";
    // The control a drop came from when the drag started in this window and
    // carries the type above; null for anything else.
    static QWidget* inWindowSource(const QDropEvent* event, const QWidget* window);
    // Starts dragging a control of the window and returns when it has been
    // dropped or cancelled; tests put their own in its place.
    std::function<void(QWidget* source)> beginDrag;
    // The press that may become a drag at the next mouse move.
    bool gBoolDragArmed = false;
    std::string glbDragText;
    std::int16_t gintDragStartX = 0;
    std::int16_t gintDragStartY = 0;
    // Run once by the constructor: the grid's mouse, scroll and drop events.
    void connectGrid();
    // The current event moved to the drop cell. False when nothing changed;
    // true also when another program deleted or moved the event meanwhile,
    // so that the grid shows the months as read again.
    bool moveDraggedEvent(int row, int column);
    bool gridDragRunning = false;

    // ---- The event list, the PC-usage list, the task list and the calendar
    // Run once by the constructor: the three lists' mouse, headings and
    // drops, Label1's click and the calendar's events.
    void connectLists();
    void lstDiary_Click();
    void lstDiary_DblClick();
    // A heading click of lstDiary or lstTasks; column counted from 0.
    void lstDiary_ColumnClick(QTreeWidget* list, int column);
    // row: the row under the mouse, or nothing.
    void lstDiary_MouseDown(Qt::MouseButton button, QTreeWidgetItem* row);
    void lstFiles_Click();
    void lstFiles_DblClick();
    void Label1_Click();
    // Also run when the task list gets the focus.
    void lstTasks_Click();
    void lstTasks_DblClick();
    // row: the row under the mouse, or nothing; x, y in twips.
    void lstTasks_MouseDown(Qt::MouseButton button, QTreeWidgetItem* row, int x, int y);
    void lstTasks_MouseMove();
    void lstTasks_MouseUp();
    void lstTasks_DragDrop(const std::string& source);
    void MonthView1_SelChange();
    void MonthView1_MouseDown();
    void MonthView1_DblClick();
    // x, y: a point of the calendar, in its own pixels.
    void MonthView1_DragOver(int x, int y);
    void MonthView1_DragDrop(const std::string& source, int x, int y);
    // The current event, as its file holds it now, to the date: in memory
    // and saved when the loaded months hold the date, else filed in its
    // month and then deleted here. False when nothing changed.
    bool moveEventToDate(const QDate& date);
    // The first status panel of an event row and of the selected tasks.
    static std::string eventRowStatus(const EventRecord& record);
    static std::string selectedTasksStatus(std::int64_t minutes, int count);
    // What a PC-usage line searches for (mode 1) and opens (mode 2).
    static std::string usageSearchText(const std::string& line);
    static std::string usageLineFile(const std::string& line, const std::string& tag);
    // Shows a menu as a pop-up at the mouse; tests put their own in its place.
    std::function<void(QMenu* menu)> popupMenu;
    QMenu* menuOf(const std::string& name) const;
    // The lists' event filter; destroyed first as the window goes.
    QObject* listEvents_ = nullptr;
    // ---- The Search, View and Options menus and the advanced commands -----
    // Run once by the constructor: these menus' items to their handlers.
    void connectSearchView();
    void mnuSearchQuick_Click();
    void mnuSearchPower_Click();
    // Tomorrow to a month ahead, normal events, without showing the power
    // search; it stays loaded with those settings.
    void mnuSearchUpcoming_Click();
    // Every appointment holding the selected PC-usage line's file.
    void mnuSearchFileAll_Click();
    // True (with the window brought forward) while the power search runs.
    bool powerSearchRunning(const std::string& command);
    // 0 day, 1 week, 2 month; the month is loaded again even when it stays.
    void mnuViewType_Click(int index);
    void mnuViewFiles_Click();
    // 0 the timed grid, 1 the list; the grid's double click asks for 1.
    void mnuViewTypeDaily_Click(int index);
    void mnuViewCalendar_Click();
    void mnuViewFileList_Click();
    void mnuViewTasks_Click();
    // The date click again; in debug mode also its marks and the Advanced
    // menu.
    void mnuViewRefresh_Click();
    // Runs the configuration program and waits for it, then applies the
    // settings again; chosen again during the wait it does nothing.
    void mnuViewSetup_Click();
    void mnuOptionsDisplay_Click();
    void mnuOptionsListView_Click();
    void mnuOptionsTaskHeadings_Click();
    void mnuOptionsDumpMemory_Click();
    // Starts the re-index program and ends at once, found or not.
    void mnuOptAdvReIndex_Click();
    void mnuOptAdvClearLogfile_Click();
    // The calendar's date through the date-click handling.
    void dateClickHandling();
    // The settings read again and applied, the window laid out again.
    void applySettingsAgain();
    // The heading picker on a section, then the settings applied again.
    void pickHeadings(const char* section);
    // Diary Options is waiting for the configuration program.
    bool gBoolSetupRunning = false;

    // A menu item by its name, "mnuFileExit" or an item of an array
    // ("mnuTaskMenu", 1); nothing for a name that is not in the menus.
    QAction* menuItem(const std::string& name, int index = -1) const;
    QMenu* popupGridMenu() const { return mnuPopupGrid_; }

    QToolButton* cmbBrowse(int index) const { return cmbBrowse_[std::size_t(index & 1)]; }
    QPushButton* cmdCloseFile() const { return cmdCloseFile_; }
    QPushButton* cmdCloseTask() const { return cmdCloseTask_; }
    QWidget* picSplitter() const { return picSplitter_; }
    QWidget* picVert() const { return picVert_; }
    SplitterStrip* imgVert() const { return imgVert_; }

    // The calendar's selection changed since the last date click.
    bool gBoolCalendarSelChanged = false;
    // Splitter flags of the layout.
    bool gBoolDragVertSplitter = false;
    bool gBoolDragHorizSplitter = false;

protected:
    // Closing is never cancelled: it ends the program through ShutdownDiary.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Key preview: every key pressed in the window passes here first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void connectAppointments();
    // ImageList1: the icons the lists show by key.
    void registerImageList1();
    QAction* addItem(QMenu* menu, const std::string& name, const char* caption,
                     const char* shortcut = nullptr);
    void fillPeriod(const QDate& date);
    void showUsageCaption();
    void restorePlace();
    void askForDataPath();
    // The layout works on a description of the window and hands back the
    // controls' new places; only what changed is applied.
    void buildLayout(QWidget* area);
    QWidget* layoutControl(LayoutControl c) const;
    // readSettings: the step sizes the grid's columns and needs
    // [appointments] AutosizeWidth.
    MainWindowDescription describeLayout(bool readSettings) const;
    void applyLayout(const MainWindowDescription& before, const MainWindowDescription& after);
    template <class Step>
    void runLayout(Step step, bool sizesGridColumns = false);
    // The period's caption at its type, or narrower where the toolbar is
    // narrower than its text.
    void fitDateCaption();

    MonthView* MonthView1_;
    QFrame* frameToolbar_;
    std::array<QToolButton*, 2> cmbBrowse_{};
    QLabel* lblDate_;
    QFont lblDateFont_;
    QTableWidget* gridDays_;
    QTreeWidget* lstDiary_;
    QListWidget* lstFiles_;
    PaneCaption* Label1_;
    QPushButton* cmdCloseFile_;
    QTreeWidget* lstTasks_;
    PaneCaption* Label2_;
    QPushButton* cmdCloseTask_;
    StatusPanelBar* status_;
    SplitterStrip* imgSplitter_;
    QWidget* picSplitter_;
    SplitterStrip* imgVert_;
    QWidget* picVert_;
    QTreeWidget* lvUsers_;
    QLabel* lblUsers_;
    QMenu* mnuPopupGrid_ = nullptr;

    std::map<std::string, QAction*> menu_;
    // One line of the PC-usage list, in twips.
    int filesLineHeight_ = 0;
    QPointer<QWidget> splash_;
    // Set once the window stands at its stored place: only then has it a
    // place to keep.
    bool placed_ = false;
};

// The main window while it exists; nothing before the splash made it.
frmClientDiaryMain* theDiaryMainWindow();

// The period's caption, the PC-usage caption and the status panels follow
// these date forms.
inline constexpr const char* LongDateForm = "DDDD, d-MMM-yyyy";

}  // namespace daybrook
