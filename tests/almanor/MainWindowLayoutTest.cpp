/*
 * Checks MainWindowLayout, which works out the main window's control places in twips from a
 * MainWindowDescription holding the window and inner sizes, each control's left, top, width,
 * height and visibility, list columns, calendar months and drag flags. Each test builds a layout
 * from a description, calls one handler such as Form_Resize, a sizing step or a splitter mouse
 * handler, and compares places() with worked numbers. The window helper gives one fixed 12000 x
 * 9000 description that each test changes in a few fields. A quantum of 15 makes the layout work
 * in whole pixels of 15 twips.
 */
#include <gtest/gtest.h>

#include "almanor/MainWindowLayout.h"

namespace daybrook::test {
namespace {

using C = LayoutControl;

// A window of 12000 x 9000 twips: 120 of frame across, 600 of title and menu
// bar, a status bar of 300; a calendar of 3600 x 2700 in the top left
// corner, the vertical splitter beside it, the horizontal one at 4250.
MainWindowDescription window(int width, int height)
{
    MainWindowDescription d;
    d.windowWidth = width;
    d.windowHeight = height;
    // The inner area is 11880 x 8400, so panes end at 8100 above the status bar.
    d.innerWidth = width - 120;
    d.innerHeight = height - 600;
    d.statusHeight = 300;
    // Each place reads left, top, width, height, visible; the calendar ends at 2700, which puts
    // the first caption bar 80 below at 2780.
    d[C::MonthView1] = {0, 0, 3600, 2700, true};
    d[C::frameToolbar] = {3690, 0, 8190, 510, true};
    d[C::gridDays] = {3690, 540, 8190, 7560, true};
    // The diary list shares the grid's place but is hidden; the tests expect both to move
    // together.
    d[C::lstDiary] = {3690, 540, 8190, 7560, false};
    d[C::Label1] = {0, 2780, 3640, 270, true};
    d[C::cmdCloseFile] = {3360, 2800, 255, 195, true};
    d[C::lstFiles] = {0, 3030, 3650, 1000, true};
    d[C::Label2] = {0, 4350, 3640, 270, true};
    d[C::cmdCloseTask] = {3360, 4370, 255, 195, true};
    d[C::lstTasks] = {0, 4600, 3650, 3500, true};
    d[C::imgSplitter] = {3650, 540, 60, 8700, true};
    // The drag bar, hidden until the vertical splitter is pressed.
    d[C::picSplitter] = {3650, 540, 30, 8680, false};
    d[C::imgVert] = {0, 4250, 3650, 75, true};
    d[C::picVert] = {0, 4250, 3630, 37, false};
    d[C::lvUsers] = {0, 0, 3650, 1000, false};
    d[C::lblUsers] = {100, 0, 3550, 270, false};
    // Four grid columns; the first two keep their widths when the day columns are shared out.
    d.gridColWidths = {600, 900, 1000, 1000};
    // The middle value is taken off, with 90 more, from the room beside the splitter to give the
    // last column's width; the last value is that width before any layout.
    d.diaryLastColumn = {true, 2000, 1000};
    d.tasksLastColumn = {true, 1500, 1000};
    return d;
}

int bottom(const ControlPlace& p)
{
    // Bottom edge of a place.
    return p.top + p.height;
}

// The resize handling on windows of several sizes and panes. Places not
// asked for in a row are -1; a hidden caption bar is -2.
TEST(MainWindowLayoutTest, ResizeHandlingPlacesThePanes)
{
    struct Row {
        const char* name;
        int width, height;
        bool calendar, files, tasks;
        bool loading, dragHoriz;
        int splitLeft, splitTop;
        // Expected:
        int windowWidth, gridLeft, gridWidth, imgVertTop;
        int label1Top, filesTop, filesBottom, label2Top, tasksTop;
    };
    // Traced rows: with both panes the files list runs from 3030 to 20 below the split at 4250,
    // 4270, which becomes the splitter's top, Label2 stands 80 below at 4350 and the task list at
    // 4600. In the low window the status bar starts at 3500, yet the list keeps 500 from 3030 and
    // ends at 3530. In the very low window 2800 - 1500 = 1300 beats the 1500 minimum.
    const Row rows[] = {
        {"calendar and both lists hidden: the grid 540 from the left", 12000, 9000, false, false,
         false, false, true, 3650, 4250, 12000, 540, 11340, 4250, -2, -1, -1, -2, -1},
        {"both panes: the splitter at the foot of the PC-usage list, the task pane 40 below", 12000,
         9000, true, true, true, false, true, 3650, 4250, 12000, 3690, 8190, 4270, 2780, 3030, 4270,
         4350, 4600},
        {"PC-usage pane alone: its list ends 30 above the status bar", 12000, 9000, true, true,
         false, false, true, 3650, 4250, 12000, 3690, 8190, 4250, 2780, 3030, 8070, -2, -1},
        {"task pane alone: directly below the calendar", 12000, 9000, true, false, true, false,
         true, 3650, 4250, 12000, 3690, 8190, 4250, -2, -1, -1, 2780, 3030},
        {"no calendar: the first caption bar 40 from the top, then 40 more", 12000, 9000, false,
         true, true, false, true, 3650, 4250, 12000, 3690, 8190, 4270, 80, 330, 4270, 4350, 4600},
        {"a low window: the PC-usage list keeps 500 and runs under the status bar", 12000, 4400,
         true, true, false, false, true, 3650, 2900, 12000, 3690, 8190, 2900, 2780, 3030, 3530, -2,
         -1},
        {"both panes, the splitter close under the calendar: the list keeps 500", 12000, 9000, true,
         true, true, false, true, 3650, 3300, 12000, 3690, 8190, 3530, 2780, 3030, 3530, 3610,
         3860},
        {"the split at least 1500 from the top", 12000, 9000, false, false, true, false, false,
         3650, 100, 12000, 3690, 8190, 1500, -1, -1, -1, -1, -1},
        {"the split at most 1500 from the foot; in a very low window that rule wins", 12000, 2800,
         true, false, false, false, false, 3650, 100, 12000, 3690, 8190, 1300, -1, -1, -1, -1, -1},
        {"a window under 3000 wide becomes 3000, the left column 1500", 2500, 9000, true, true,
         true, false, false, 3650, 4250, 3000, 1540, 1340, 4250, -1, -1, -1, -1, -1},
        {"the left column at most the window width - 1500", 6000, 9000, true, true, true, false,
         false, 5000, 4250, 6000, 4540, 1340, 4250, -1, -1, -1, -1, -1},
        {"while loading the splitter stands 40 right of the calendar", 12000, 9000, true, true,
         true, true, false, 8000, 4250, 12000, 3680, 8200, 4270, 2780, 3030, 4270, 4350, 4600},
    };
    // A 2500 window becomes 3000 with a 1500 column, so the grid at 1540 is 2880 - 1540 = 1340
    // wide; while loading, a splitter at 8000 moves to 3640, 40 past the calendar's right edge.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts from the same base and changes only the panes shown, the two splitter
        // positions and the two flags.
        MainWindowDescription d = window(r.width, r.height);
        d[C::MonthView1].visible = r.calendar;
        d[C::lstFiles].visible = r.files;
        d[C::lstTasks].visible = r.tasks;
        d[C::imgSplitter].left = r.splitLeft;
        d[C::imgVert].top = r.splitTop;
        d.gBoolMainWindowLoading = r.loading;
        d.gBoolDragHorizSplitter = r.dragHoriz;
        MainWindowLayout layout(d);
        layout.Form_Resize();
        const MainWindowDescription& p = layout.places();

        EXPECT_EQ(p.windowWidth, r.windowWidth);
        EXPECT_EQ(p[C::gridDays].left, r.gridLeft);
        EXPECT_EQ(p[C::lstDiary].left, r.gridLeft);
        EXPECT_EQ(p[C::frameToolbar].left, r.gridLeft);
        EXPECT_EQ(p[C::gridDays].width, r.gridWidth);
        // The grid, diary list and toolbar always start 40 right of the vertical splitter.
        EXPECT_EQ(p[C::imgSplitter].left + 40, r.gridLeft);
        EXPECT_EQ(p[C::imgVert].top, r.imgVertTop);
        // The task list, the grid and the list always end at the status bar.
        for (C c : {C::lstTasks, C::gridDays, C::lstDiary})
            if (p[c].visible) {
                EXPECT_EQ(bottom(p[c]), p.innerHeight - p.statusHeight);
            }
        if (r.label1Top != -1) {
            // A hidden caption bar reads as -2 so a row can expect it hidden.
            EXPECT_EQ(p[C::Label1].visible ? p[C::Label1].top : -2, r.label1Top);
        }
        if (r.label2Top != -1) {
            EXPECT_EQ(p[C::Label2].visible ? p[C::Label2].top : -2, r.label2Top);
        }
        // Close buttons are shown exactly when their caption bars are.
        EXPECT_EQ(p[C::cmdCloseFile].visible, p[C::Label1].visible);
        EXPECT_EQ(p[C::cmdCloseTask].visible, p[C::Label2].visible);
        if (r.filesTop != -1) {
            EXPECT_EQ(p[C::lstFiles].top, r.filesTop);
            EXPECT_EQ(bottom(p[C::lstFiles]), r.filesBottom);
        }
        if (r.tasksTop != -1) {
            EXPECT_EQ(p[C::lstTasks].top, r.tasksTop);
        }
    }
}

TEST(MainWindowLayoutTest, SizeControlsBesideTheVerticalSplitter)
{
    MainWindowDescription d = window(12000, 9000);
    MainWindowLayout layout(d);
    // 4000 is the new width of the left column.
    layout.SizeControls(4000);
    const MainWindowDescription& p = layout.places();
    EXPECT_EQ(p[C::lstFiles].width, 4000);
    EXPECT_EQ(p[C::lstTasks].width, 4000);
    EXPECT_EQ(p[C::lvUsers].width, 4000);
    // lblUsers starts at 100, so it is 100 narrower; the caption bars are 10 narrower.
    EXPECT_EQ(p[C::lblUsers].width, 3900);
    EXPECT_EQ(p[C::imgVert].width, 4000);
    EXPECT_EQ(p[C::Label1].width, 3990);
    EXPECT_EQ(p[C::Label2].width, 3990);
    // Close buttons stand 20 in from the column's right edge.
    EXPECT_EQ(p[C::cmdCloseFile].left, 4000 - 255 - 20);
    EXPECT_EQ(p[C::cmdCloseTask].left, 4000 - 255 - 20);
    // The right-hand controls start 40 past the column and run to the inner width of 11880.
    EXPECT_EQ(p[C::lstDiary].width, 11880 - 4040);
    EXPECT_EQ(p[C::frameToolbar].width, 11880 - 4040);
    EXPECT_EQ(p[C::imgSplitter].top, 540);
    EXPECT_EQ(p[C::imgSplitter].height, 9000 - 300);
    // 4000 less left 0, 1500 and 90 gives 2410.
    EXPECT_EQ(p.tasksLastColumn.width, 4000 - 0 - 1500 - 90);

    // With no calendar the left column may be 0 wide: what would be a
    // negative width is refused and the caption bars keep theirs.
    layout.SizeControls(0);
    EXPECT_EQ(layout.places()[C::lstFiles].width, 0);
    EXPECT_EQ(layout.places()[C::Label1].width, 3990);
    // The button's left is still set, to 0 - 255 - 20.
    EXPECT_EQ(layout.places()[C::cmdCloseFile].left, -275);
}

TEST(MainWindowLayoutTest, SizeControlsVertReportsTheTopItUsedAndReplacesOnlyWhenAsked)
{
    MainWindowDescription d = window(12000, 9000);
    d.quantum = 15;
    {
        MainWindowLayout layout(d);
        // With 15-twip pixels 4259 rounds down to 4245, 283 pixels, and that is the top returned.
        EXPECT_EQ(layout.SizeControlsVert(4259), 4245);
        // Not dragging, not loading: the panes stay where they are.
        EXPECT_EQ(layout.places()[C::lstFiles], d[C::lstFiles]);
        EXPECT_EQ(layout.places()[C::Label2], d[C::Label2]);
        EXPECT_EQ(layout.places()[C::imgVert].top, 4245);
    }
    d.gBoolDragHorizSplitter = true;
    MainWindowLayout layout(d);
    EXPECT_EQ(layout.SizeControlsVert(4259), 4245);
    // Dragging makes the panes be redone: the splitter ends at 4260 and spans 3645, the column's
    // 3650 rounded down to whole pixels.
    EXPECT_EQ(layout.places()[C::imgVert].top, 4260);
    EXPECT_EQ(layout.places()[C::imgVert].width, 3645);
}

TEST(MainWindowLayoutTest, OnWholePixelsEachCaptionBarStandsItsGapOf80BelowWhatItFollows)
{
    MainWindowDescription d = window(12000, 9000);
    // 15 twips to the pixel.
    d.quantum = 15;
    d.gBoolDragHorizSplitter = true;
    MainWindowLayout layout(d);
    layout.SizeControlsVert(4250);
    const MainWindowDescription& p = layout.places();
    // 80 twips are 5⅓ pixels: 75, rounded once, not 60 as two rounded 40s.
    EXPECT_EQ(p[C::Label1].top - bottom(p[C::MonthView1]), 75);
    EXPECT_EQ(p[C::Label2].top - p[C::imgVert].top, 75);
}

TEST(MainWindowLayoutTest, ThePCUsageListShowsWholeLinesSoTheSplitterStaysPut)
{
    MainWindowDescription d = window(12000, 9000);
    d.quantum = 15;
    // Each line is 225 high and the frame adds 30, so a list of whole lines is 30 plus a multiple
    // of 225.
    d.filesLineHeight = 225;
    d.filesBorder = 30;
    d.gBoolDragHorizSplitter = true;
    MainWindowLayout layout(d);
    const int first = layout.SizeControlsVert(4250);
    const int foot = layout.places()[C::imgVert].top;
    EXPECT_EQ((layout.places()[C::lstFiles].height - 30) % 225, 0);
    // Rounding to whole lines may move the splitter, but no more than 20 below the top used.
    EXPECT_LE(foot, first + 20);
    // Laid out again from where it stands, it stays there.
    for (int i = 0; i < 5; ++i) layout.SizeControlsVert(layout.places()[C::imgVert].top);
    EXPECT_EQ(layout.places()[C::imgVert].top, foot);
}

TEST(MainWindowLayoutTest, DayColumnsShareTheGridWidth)
{
    struct Row {
        const char* name;
        bool autosize;
        int gridWidth;
        std::vector<int> columns;
        std::vector<int> expected;
        int lastListColumn;
    };
    // The expected widths leave 150 of the grid to its frame: 9000 - 600 - 900 - 150 = 7350, 1050
    // for each of seven days. At 3001, 1351 halved is 675.5; at 3003, 1353 halved is 676.5; both
    // give the even 676. With autosize off the last list column is 11880 - 3690 - 2000 - 90 =
    // 6100; a 1000 grid has no room for the day columns at all.
    const Row rows[] = {
        {"seven days",
         false,
         9000,
         {600, 900, 1, 1, 1, 1, 1, 1, 1},
         {600, 900, 1050, 1050, 1050, 1050, 1050, 1050, 1050},
         11880 - 3690 - 2000 - 90},
        {"a half rounds up to the even number",
         false,
         3001,
         {600, 900, 1, 1},
         {600, 900, 676, 676},
         6100},
        {"a half rounds down to the even number",
         false,
         3003,
         {600, 900, 1, 1},
         {600, 900, 676, 676},
         6100},
        {"two columns keep their widths", false, 9000, {600, 900}, {600, 900}, 6100},
        {"no room: the widths are refused", false, 1000, {600, 900, 1, 1}, {600, 900, 1, 1}, 6100},
        {"AutosizeWidth 1: neither grid nor list",
         true,
         9000,
         {600, 900, 1, 1},
         {600, 900, 1, 1},
         1000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MainWindowDescription d = window(12000, 9000);
        d.autosizeWidth = r.autosize;
        d[C::gridDays].width = r.gridWidth;
        d.gridColWidths = r.columns;
        MainWindowLayout layout(d);
        layout.ResizeGridColumns();
        EXPECT_EQ(layout.places().gridColWidths, r.expected);
        EXPECT_EQ(layout.places().diaryLastColumn.width, r.lastListColumn);
    }

    // A grid whose frame and vertical scroll bar take more than that leaves
    // them their room, so that it never scrolls sideways.
    MainWindowDescription d = window(12000, 9000);
    d[C::gridDays].width = 9000;
    d.gridColWidths = {600, 900, 1, 1, 1, 1, 1, 1, 1};
    // With 255 the seven days share 9000 - 1500 - 255 = 7245, 1035 each.
    d.gridBorders = 255;
    MainWindowLayout layout(d);
    layout.ResizeGridColumns();
    EXPECT_EQ(layout.places().gridColWidths,
              (std::vector<int>{600, 900, 1035, 1035, 1035, 1035, 1035, 1035, 1035}));
}

TEST(MainWindowLayoutTest, FitCalendarToWidth)
{
    struct Row {
        const char* name;
        int calendarWidth, across, monthRows, width;
        int expected;
    };
    // A 3750 calendar of one month needs 7200 for two across, so 7199 keeps one. Across times rows
    // stays within 12: six by two and four by three fit, while five across by three, fifteen
    // months, is refused and one kept.
    const Row rows[] = {
        {"3000 or less: unchanged", 1450, 1, 1, 3000, 1},
        {"just over 3000", 1450, 1, 1, 3001, 2},
        {"two months' width: two across", 3750, 1, 1, 7200, 2},
        {"a twip short of two months", 3750, 1, 1, 7199, 1},
        {"narrower than the months shown: fewer", 7350, 2, 1, 3700, 1},
        {"never more than six across", 3750, 1, 1, 60000, 6},
        {"six across in two rows: twelve months", 3750, 1, 2, 60000, 6},
        {"five across in three rows: refused, months kept", 3750, 1, 3, 18000, 1},
        {"four across in three rows: twelve months", 3750, 1, 3, 14400, 4},
        {"a calendar narrower than its frame", 100, 1, 1, 9000, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MainWindowDescription d = window(12000, 9000);
        d[C::MonthView1].width = r.calendarWidth;
        d.calendarColumns = r.across;
        d.calendarRows = r.monthRows;
        MainWindowLayout layout(d);
        layout.FitCalendarToWidth(r.width);
        EXPECT_EQ(layout.places().calendarColumns, r.expected);
        // Only the number across may change; the rows never do.
        EXPECT_EQ(layout.places().calendarRows, r.monthRows);
    }
}

TEST(MainWindowLayoutTest, DragsMoveOnlyTheBarUntilRelease)
{
    MainWindowDescription d = window(12000, 9000);
    d.gBoolDragHorizSplitter = false;
    MainWindowLayout layout(d);

    // Moves count only between a press and a release.
    layout.imgSplitter_MouseMove(500);
    EXPECT_EQ(layout.places(), d) << "no drag without a mouse down";

    layout.imgSplitter_MouseDown();
    const ControlPlace bar = layout.places()[C::picSplitter];
    // Pressing shows the drag bar at the splitter's place.
    EXPECT_EQ(bar, (ControlPlace{3650, 540, 30, 8680, true}));
    EXPECT_TRUE(layout.places().gBoolDragVertSplitter);
    // Moves are measured from the place at the press: 3650 - 5000 is held at 250, 3650 + 50000 at
    // 12000 - 250.
    layout.imgSplitter_MouseMove(-5000);
    EXPECT_EQ(layout.places()[C::picSplitter].left, 250);
    layout.imgSplitter_MouseMove(50000);
    EXPECT_EQ(layout.places()[C::picSplitter].left, 12000 - 250);
    MainWindowDescription moved = layout.places();
    moved[C::picSplitter] = d[C::picSplitter];
    moved.gBoolDragVertSplitter = false;
    EXPECT_EQ(moved, d) << "only the bar moved";
    layout.imgSplitter_MouseUp();
    EXPECT_FALSE(layout.places()[C::picSplitter].visible);
    EXPECT_FALSE(layout.places().gBoolDragVertSplitter);
    // Released at 11750, the splitter is held at the window width less 1500, 10500, and the grid
    // follows 40 to its right.
    EXPECT_EQ(layout.places()[C::imgSplitter].left, 12000 - 1500);
    EXPECT_EQ(layout.places()[C::gridDays].left, 12000 - 1500 + 40);
    // The left column now holds three calendar months.
    EXPECT_EQ(layout.places().calendarColumns, 3);

    layout.imgVert_MouseDown();
    // The horizontal bar spans the new column, 20 short of the splitter at 10500.
    EXPECT_EQ(layout.places()[C::picVert], (ControlPlace{0, 4250, 10480, 37, true}));
    const MainWindowDescription pressed = layout.places();
    layout.imgVert_MouseMove(-4000);
    // From the press at 4250, 250 is held at 1500 and 13250 at 9000 - 1500.
    EXPECT_EQ(layout.places()[C::picVert].top, 1500);
    layout.imgVert_MouseMove(9000);
    EXPECT_EQ(layout.places()[C::picVert].top, 9000 - 1500);
    moved = layout.places();
    moved[C::picVert] = pressed[C::picVert];
    EXPECT_EQ(moved, pressed) << "only the bar moved";
    // The last move, 4250 + 1000 = 5250, is where the splitter is released.
    layout.imgVert_MouseMove(1000);
    layout.imgVert_MouseUp();
    EXPECT_FALSE(layout.places().gBoolDragHorizSplitter);
    EXPECT_FALSE(layout.places()[C::picVert].visible);
    // Released: the panes follow the splitter.
    EXPECT_EQ(bottom(layout.places()[C::lstFiles]), 5250 + 20);
    EXPECT_EQ(layout.places()[C::imgVert].top, 5270);
    EXPECT_EQ(layout.places()[C::Label2].top, 5270 + 80);
}

TEST(MainWindowLayoutTest, AMinimisedWindowIsLeftAlone)
{
    MainWindowDescription d = window(2000, 900);
    d.minimised = true;
    MainWindowLayout layout(d);
    // Nothing changes, even at 2000 wide, below the 3000 minimum a resize otherwise applies.
    layout.Form_Resize();
    EXPECT_EQ(layout.places(), d);
}

}  // namespace
}  // namespace daybrook::test
