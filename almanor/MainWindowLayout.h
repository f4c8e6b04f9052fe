#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace daybrook {

// The controls of the main window that its layout places by hand.
enum class LayoutControl : std::size_t {
    MonthView1,
    frameToolbar,
    gridDays,
    lstDiary,
    lstFiles,
    Label1,
    cmdCloseFile,
    lstTasks,
    Label2,
    cmdCloseTask,
    imgSplitter,
    picSplitter,
    imgVert,
    picVert,
    lvUsers,
    lblUsers,
};
inline constexpr std::size_t LayoutControlCount = 16;

// A control's place in twips and whether it is shown, as the control reports
// them.
struct ControlPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = false;

    bool operator==(const ControlPlace&) const = default;
};

// The last column of a list view: where it starts and how wide it is.
struct LastColumn {
    bool exists = false;
    int left = 0;
    int width = 0;

    bool operator==(const LastColumn&) const = default;
};

// Everything the layout reads of the window, in twips. The layout's steps
// change it as the controls would, so what a step reads back is what the
// control would report after the steps before it.
struct MainWindowDescription {
    // The window's outer size, and the size of its client area (from below
    // the menu bar to the bottom, the status bar included).
    int windowWidth = 0;
    int windowHeight = 0;
    int innerWidth = 0;
    int innerHeight = 0;
    int statusHeight = 0;
    bool minimised = false;

    std::array<ControlPlace, LayoutControlCount> controls{};
    ControlPlace& operator[](LayoutControl c) { return controls[std::size_t(c)]; }
    const ControlPlace& operator[](LayoutControl c) const { return controls[std::size_t(c)]; }

    // The PC-usage list box shows whole lines only: it reports a height of
    // its border and as many lines as fit (0: any height).
    int filesLineHeight = 0;
    int filesBorder = 0;

    std::vector<int> gridColWidths;
    // What the grid's frame and its vertical scroll bar take of its width:
    // the day columns leave it free, or the grid scrolls sideways at a
    // click on a day and cuts its hours.
    int gridBorders = 0;
    LastColumn diaryLastColumn;
    LastColumn tasksLastColumn;

    int calendarRows = 1;
    int calendarColumns = 1;

    // [appointments] AutosizeWidth is "1": the grid's columns are left alone.
    bool autosizeWidth = false;

    bool gBoolDragVertSplitter = false;
    bool gBoolDragHorizSplitter = false;
    bool gBoolMainWindowLoading = false;

    // Twips per screen unit: every place is reported in whole units of it.
    int quantum = 1;

    bool operator==(const MainWindowDescription&) const = default;
};

// The main window's layout as pure geometry: it works on a description of
// the window and leaves the controls' new places in it. A value that a
// control would refuse (a negative width or height, a calendar of more than
// twelve months) is skipped and the next step runs.
class MainWindowLayout {
public:
    static constexpr int SmallestWindowWidth = 3000;
    static constexpr int LoadingSplitterGap = 40;
    static constexpr int VertDragMargin = 250;
    static constexpr int RightColumnRoom = 1500;
    static constexpr int EmptyLeftColumn = 500;
    static constexpr int ColumnGap = 40;
    static constexpr int CaptionRightMargin = 10;
    static constexpr int CloseButtonRightMargin = 20;
    static constexpr int HorizSplitMargin = 1500;
    static constexpr int FirstCaptionGap = 40;
    static constexpr int TaskPaneGap = 40;
    static constexpr int LonePaneStatusRoom = 50;
    static constexpr int CaptionBelowStart = 40;
    static constexpr int ButtonBelowStart = 60;
    static constexpr int ListBelowCaption = 20;
    static constexpr int SmallestListHeight = 500;
    static constexpr int GridFreeWidth = 150;
    static constexpr int LastColumnMargin = 90;
    static constexpr int CalendarRefitWidth = 3000;
    static constexpr int CalendarFrameWidth = 150;
    static constexpr int MostMonthsAcross = 6;
    static constexpr int MostMonths = 12;
    // Drag bars are this much shorter than their strips.
    static constexpr int DragBarShortening = 20;

    explicit MainWindowLayout(MainWindowDescription window) : w_(std::move(window)) {}

    const MainWindowDescription& places() const { return w_; }

    // The window's resize handling.
    void Form_Resize();
    // x: the wanted width of the left column; the calendar is fitted to it,
    // except while the window loads.
    void SizeControls(int x);
    // y: the wanted top edge of the horizontal splitter; returns the one used.
    int SizeControlsVert(int y);
    void PlaceFrame(int yStart, int yStop, LayoutControl label, LayoutControl button,
                    LayoutControl list);
    void ResizeGridColumns();
    void FitCalendarToWidth(int width);

    // The splitter drags; x and y are the mouse's place within the strip.
    void imgSplitter_MouseDown();
    void imgSplitter_MouseMove(int x);
    void imgSplitter_MouseUp();
    void imgVert_MouseDown();
    void imgVert_MouseMove(int y);
    void imgVert_MouseUp();

private:
    ControlPlace& at(LayoutControl c) { return w_[c]; }
    int reported(int twips) const;
    void setLeft(LayoutControl c, int twips);
    void setTop(LayoutControl c, int twips);
    void setWidth(LayoutControl c, int twips);
    void setHeight(LayoutControl c, int twips);
    void setListHeight(LayoutControl c, int twips);
    void setColumnWidth(LastColumn& column, int twips);
    void placePanes(int y);

    MainWindowDescription w_;
};

}  // namespace daybrook
