#include "almanor/MainWindowLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/TextConv.h"

namespace daybrook {

namespace {
using C = LayoutControl;
}

int MainWindowLayout::reported(int twips) const
{
    return w_.quantum > 1 ? twips / w_.quantum * w_.quantum : twips;
}

void MainWindowLayout::setLeft(LayoutControl c, int twips)
{
    at(c).left = reported(twips);
}

void MainWindowLayout::setTop(LayoutControl c, int twips)
{
    at(c).top = reported(twips);
}

void MainWindowLayout::setWidth(LayoutControl c, int twips)
{
    if (twips >= 0) at(c).width = reported(twips);
}

void MainWindowLayout::setHeight(LayoutControl c, int twips)
{
    if (twips >= 0) at(c).height = reported(twips);
}

void MainWindowLayout::setListHeight(LayoutControl c, int twips)
{
    if (twips < 0) return;
    const int line = w_.filesLineHeight;
    if (c == C::lstFiles && line > 0) {
        // A list box of whole lines: what does not fill a line is given back.
        const int border = w_.filesBorder;
        twips = twips <= border ? twips : border + (twips - border) / line * line;
    }
    setHeight(c, twips);
}

void MainWindowLayout::setColumnWidth(LastColumn& column, int twips)
{
    if (column.exists && twips >= 0) column.width = reported(twips);
}

void MainWindowLayout::Form_Resize()
{
    if (w_.minimised) return;
    if (w_.windowWidth < SmallestWindowWidth) {
        w_.innerWidth += SmallestWindowWidth - w_.windowWidth;
        w_.windowWidth = SmallestWindowWidth;
    }
    SizeControlsVert(at(C::imgVert).top);
    if (w_.gBoolMainWindowLoading)
        setLeft(C::imgSplitter, at(C::MonthView1).width + LoadingSplitterGap);
    SizeControls(at(C::imgSplitter).left);
    ResizeGridColumns();
}

void MainWindowLayout::SizeControls(int x)
{
    if (x > w_.windowWidth - RightColumnRoom) x = w_.windowWidth - RightColumnRoom;

    setWidth(C::lstFiles, x);
    setWidth(C::lstTasks, x);
    setWidth(C::lvUsers, x - at(C::lvUsers).left);
    setWidth(C::lblUsers, x - at(C::lblUsers).left);

    if (!at(C::MonthView1).visible && !at(C::lstFiles).visible && !at(C::lstTasks).visible)
        x = EmptyLeftColumn;

    setLeft(C::imgSplitter, x);
    setWidth(C::imgVert, x);
    setLeft(C::gridDays, x + ColumnGap);
    setLeft(C::lstDiary, x + ColumnGap);
    setWidth(C::Label1, x - at(C::Label1).left - CaptionRightMargin);
    setWidth(C::Label2, x - at(C::Label2).left - CaptionRightMargin);
    setLeft(C::cmdCloseFile, x - at(C::cmdCloseFile).width - CloseButtonRightMargin);
    setLeft(C::cmdCloseTask, x - at(C::cmdCloseTask).width - CloseButtonRightMargin);
    setLeft(C::frameToolbar, x + ColumnGap);

    const int right = w_.innerWidth - (x + ColumnGap);
    setWidth(C::lstDiary, right);
    setWidth(C::frameToolbar, right);
    setWidth(C::gridDays, right);

    setTop(C::imgSplitter, at(C::gridDays).top);
    setHeight(C::imgSplitter, w_.windowHeight - w_.statusHeight);

    const ControlPlace& tasks = at(C::lstTasks);
    setColumnWidth(w_.tasksLastColumn,
                   tasks.width - tasks.left - w_.tasksLastColumn.left - LastColumnMargin);

    // While the window loads the calendar decides the left column's width,
    // not the other way round: it keeps the months the settings ask for,
    // whatever width a previous run left the splitter at (or the window has
    // before it is placed), and the loading resize then puts the splitter
    // beside it. The first display after the load fits it to a window too
    // narrow for it.
    if (!w_.gBoolMainWindowLoading) FitCalendarToWidth(at(C::imgSplitter).left);
}

int MainWindowLayout::SizeControlsVert(int y)
{
    if (y < HorizSplitMargin) y = HorizSplitMargin;
    // In a window lower than twice the margin the lower limit wins.
    if (y > w_.windowHeight - HorizSplitMargin) y = w_.windowHeight - HorizSplitMargin;

    setTop(C::imgVert, y);
    y = at(C::imgVert).top;

    if (w_.gBoolDragHorizSplitter || w_.gBoolMainWindowLoading) placePanes(y);

    const int bottom = w_.innerHeight - w_.statusHeight;
    for (C c : {C::lstTasks, C::gridDays, C::lstDiary}) setHeight(c, bottom - at(c).top);
    return y;
}

void MainWindowLayout::placePanes(int y)
{
    const ControlPlace& calendar = at(C::MonthView1);
    // The panes start from the unrounded place: rounded here and again in
    // PlaceFrame, the two gaps would each lose part of a pixel.
    const int top =
        calendar.visible ? calendar.top + calendar.height + FirstCaptionGap : FirstCaptionGap;
    setTop(C::Label1, top);
    setTop(C::cmdCloseFile, at(C::Label1).top + ButtonBelowStart - CaptionBelowStart);
    setTop(C::lstFiles, at(C::Label1).top + at(C::Label1).height + ListBelowCaption);

    // PlaceFrame shows again the captions and buttons of the panes that show.
    for (C c : {C::Label1, C::cmdCloseFile, C::Label2, C::cmdCloseTask}) at(c).visible = false;

    const int captionHeight = at(C::Label1).height;
    const int bottom = w_.innerHeight - w_.statusHeight;
    const bool files = at(C::lstFiles).visible;
    const bool tasks = at(C::lstTasks).visible;
    if (files && tasks) {
        PlaceFrame(top, y - captionHeight, C::Label1, C::cmdCloseFile, C::lstFiles);
        setTop(C::imgVert, at(C::lstFiles).top + at(C::lstFiles).height);
        PlaceFrame(at(C::imgVert).top + TaskPaneGap, bottom, C::Label2, C::cmdCloseTask,
                   C::lstTasks);
    } else if (files) {
        PlaceFrame(top, bottom - captionHeight - LonePaneStatusRoom, C::Label1, C::cmdCloseFile,
                   C::lstFiles);
    } else if (tasks) {
        PlaceFrame(top, bottom, C::Label2, C::cmdCloseTask, C::lstTasks);
    }

    setLeft(C::imgVert, 0);
    setWidth(C::imgVert, at(C::imgSplitter).left);
}

void MainWindowLayout::PlaceFrame(int yStart, int yStop, LayoutControl label, LayoutControl button,
                                  LayoutControl list)
{
    at(label).visible = true;
    at(button).visible = true;
    setTop(label, yStart + CaptionBelowStart);
    setTop(button, yStart + ButtonBelowStart);
    setTop(list, yStart + at(label).height + ListBelowCaption);
    setListHeight(list, yStop - yStart);
    if (at(list).height < SmallestListHeight) setListHeight(list, SmallestListHeight);
}

void MainWindowLayout::ResizeGridColumns()
{
    if (w_.autosizeWidth) return;
    std::vector<int>& widths = w_.gridColWidths;
    const int columns = int(widths.size());
    if (columns > 2) {
        const double fixed = double(widths[0]) + double(widths[1]);
        const double room =
            double(at(C::gridDays).width) - fixed - std::max(GridFreeWidth, w_.gridBorders);
        const auto day = roundHalfEven(room / double(columns - 2));
        if (day >= 0)
            for (int i = 2; i < columns; ++i) widths[std::size_t(i)] = reported(int(day));
    }
    setColumnWidth(w_.diaryLastColumn, w_.innerWidth - at(C::lstDiary).left -
                                           w_.diaryLastColumn.left - LastColumnMargin);
}

void MainWindowLayout::FitCalendarToWidth(int width)
{
    if (width <= CalendarRefitWidth) return;
    const double perMonth =
        (double(at(C::MonthView1).width) - CalendarFrameWidth) / double(w_.calendarColumns);
    // A calendar narrower than its frame has no month width to go by.
    if (!(perMonth > 0)) return;
    double across = std::floor(double(width) / perMonth);
    if (across > MostMonthsAcross) across = MostMonthsAcross;
    // The calendar refuses a layout of no month or of more than twelve.
    if (across < 1 || across * w_.calendarRows > MostMonths) return;
    w_.calendarColumns = int(across);
}

void MainWindowLayout::imgSplitter_MouseDown()
{
    const ControlPlace strip = at(C::imgSplitter);
    setLeft(C::picSplitter, strip.left);
    setTop(C::picSplitter, strip.top);
    setWidth(C::picSplitter, strip.width / 2);
    setHeight(C::picSplitter, strip.height - DragBarShortening);
    at(C::picSplitter).visible = true;
    w_.gBoolDragVertSplitter = true;
}

void MainWindowLayout::imgSplitter_MouseMove(int x)
{
    if (!w_.gBoolDragVertSplitter) return;
    int left = at(C::imgSplitter).left + x;
    if (left < VertDragMargin) left = VertDragMargin;
    if (left > w_.windowWidth - VertDragMargin) left = w_.windowWidth - VertDragMargin;
    setLeft(C::picSplitter, left);
}

void MainWindowLayout::imgSplitter_MouseUp()
{
    SizeControls(at(C::picSplitter).left);
    at(C::picSplitter).visible = false;
    w_.gBoolDragVertSplitter = false;
    ResizeGridColumns();
}

void MainWindowLayout::imgVert_MouseDown()
{
    const ControlPlace strip = at(C::imgVert);
    setLeft(C::picVert, strip.left);
    setTop(C::picVert, strip.top);
    setWidth(C::picVert, strip.width - DragBarShortening);
    setHeight(C::picVert, strip.height / 2);
    at(C::picVert).visible = true;
    w_.gBoolDragHorizSplitter = true;
}

void MainWindowLayout::imgVert_MouseMove(int y)
{
    if (!w_.gBoolDragHorizSplitter) return;
    int top = at(C::imgVert).top + y;
    if (top < HorizSplitMargin) top = HorizSplitMargin;
    if (top > w_.windowHeight - HorizSplitMargin) top = w_.windowHeight - HorizSplitMargin;
    setTop(C::picVert, top);
}

void MainWindowLayout::imgVert_MouseUp()
{
    // The flag is still set, so the panes follow the splitter.
    SizeControlsVert(at(C::picVert).top);
    at(C::picVert).visible = false;
    w_.gBoolDragHorizSplitter = false;
}

}  // namespace daybrook
