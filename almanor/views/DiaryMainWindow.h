#pragma once

#include <QDate>
#include <cstdint>
#include <map>
#include <string>

#include <QIcon>

class QAction;
class QLabel;
class QListWidget;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace daybrook {

class MonthView;
class StatusPanelBar;

// What the diary views use of Almanor's main window: its controls, the
// window's own layout and redisplay procedures, and its drawing width. The
// main window implements it; so does a small host window for tests and for
// looking at the views. The views never include the window itself.
//
// Controls that the window does not have come back as nothing, and the views
// then skip what they would have done with them.
class DiaryMainWindow {
public:
    virtual ~DiaryMainWindow() = default;

    // The timed grid (see FlexGrid.h for how it stands for a flexible grid).
    virtual QTableWidget* gridDays() = 0;
    // The event list and the task list: list views in report mode.
    virtual QTreeWidget* lstDiary() = 0;
    virtual QTreeWidget* lstTasks() = 0;
    // The sorted PC-usage list; its Tag names the layout of its lines.
    virtual QListWidget* lstFiles() = 0;
    // Panel 1 the period, panel 2 its totals or the grid cell's description.
    virtual StatusPanelBar* status() = 0;
    // Label1 heads the PC-usage list, Label2 the task list; lblDate is the
    // caption of the period.
    virtual QLabel* Label1() = 0;
    virtual QLabel* Label2() = 0;
    virtual QLabel* lblDate() = 0;
    virtual MonthView* MonthView1() = 0;
    virtual QWidget* imgSplitter() = 0;
    virtual QWidget* frameToolbar() = 0;

    // Menu items whose check marks or visibility the display settings set.
    // The arrays take an index from 0.
    virtual QAction* mnuViewFileList() = 0;
    virtual QAction* mnuPopupFileSum() = 0;
    virtual QAction* mnuViewCalendar() = 0;
    virtual QAction* mnuViewType(int index) = 0;
    virtual QAction* mnuViewTypeDaily(int index) = 0;
    virtual QAction* mnuViewFiles() = 0;
    virtual QAction* mnuPopupFileSummary(int index) = 0;

    // The window's drawing width, in twips.
    virtual int ScaleWidth() = 0;
    // Lays the controls out on both sides of the vertical splitter at x
    // twips, and above and below the horizontal splitter at y twips.
    virtual void SizeControls(int x) = 0;
    virtual void SizeControlsVert(int y) = 0;
    // Redisplays the period that holds the date from the loaded records.
    virtual void DiaryTopLevelDisplay(const QDate& date) = 0;
};

// Index in glbDiaryEvents of the current event, -1 for none: set by the grid
// selection and the PC-usage list, acted on by the event operations.
extern std::int32_t gintcur;

// The main window's image list: icons by key ("reminder", "general", "save",
// "open", ...). The window that owns the images registers them; a list view
// that shows an icon by key also keeps the key in ImageKeyRole, so the
// choice can be seen without the picture. An unknown key gives no icon.
constexpr int ImageKeyRole = 0x0100 + 1;  // Qt::UserRole + 1
void setImageList(std::map<std::string, QIcon> images);
QIcon imageListIcon(const std::string& key);

// What this module keeps between calls (the registered images), in one
// object so that a test can put it back as a program starts with it.
struct DiaryMainWindowState {
    std::map<std::string, QIcon> images;
    void reset() { *this = DiaryMainWindowState{}; }
};
DiaryMainWindowState& diaryMainWindowState();

// Places of controls, in twips, as the window's layout code states them.
int controlLeft(const QWidget* control);
void setControlLeft(QWidget* control, int twips);
int controlTop(const QWidget* control);
int controlWidth(const QWidget* control);
int controlHeight(const QWidget* control);

// A caption or list text from outside is shown as plain text only. A pane's
// caption fits its text to its room; its caption is the text as set.
void setCaption(QLabel* label, const std::string& text);
std::string captionOf(const QLabel* label);
// The same for a tooltip, which Qt would render as rich text when it looks
// like some.
void setPlainToolTip(QWidget* control, const QString& text);

// Checks the item of a menu array and clears the other check marks.
void checkOnly(DiaryMainWindow& window, QAction* (DiaryMainWindow::*item)(int), int index,
               int count);

}  // namespace daybrook
