#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>

#include "AlmanorEnv.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/MonthView.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

// The window with both panes, the calendar and the grid.
class SplittersTest : public AlmanorEnv {
protected:
    void SetUp() override
    {
        AlmanorEnv::SetUp();
        EXPECT_TRUE(WriteINI("calendar", "ShowFileList", "1", glbIniFile));
    }
};

// A place in twips as a control reports it, in whole pixels.
int reported(int twips)
{
    return pixelsToTwips(twipsToPixels(twips));
}

void mouse(QWidget* w, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

int bottom(const QWidget* w)
{
    return controlTop(w) + controlHeight(w);
}

frmClientDiaryMain& sized(frmClientDiaryMain& w)
{
    w.resize(1000, 700);
    QApplication::processEvents();
    return w;
}

TEST_F(SplittersTest, TheVerticalBarStopsShortOfTheEdgesAndThePanesChangeOnRelease)
{
    frmClientDiaryMain& w = sized(load());
    const int width = pixelsToTwips(w.frameGeometry().width());
    const QRect grid = w.gridDays()->geometry();
    const QRect files = w.lstFiles()->geometry();
    QWidget* strip = w.imgSplitter();

    mouse(strip, QEvent::MouseButtonPress, {1, 20});
    EXPECT_TRUE(w.gBoolDragVertSplitter);
    EXPECT_TRUE(w.picSplitter()->isVisibleTo(&w));
    EXPECT_EQ(w.picSplitter()->geometry().topLeft(), strip->geometry().topLeft());

    mouse(strip, QEvent::MouseMove, {-2000, 20});
    EXPECT_EQ(controlLeft(w.picSplitter()), reported(250));
    mouse(strip, QEvent::MouseMove, {3000, 20});
    EXPECT_EQ(controlLeft(w.picSplitter()), reported(width - 250));
    // Only the bar has moved.
    EXPECT_EQ(w.gridDays()->geometry(), grid);
    EXPECT_EQ(w.lstFiles()->geometry(), files);

    mouse(strip, QEvent::MouseButtonRelease, {3000, 20});
    EXPECT_FALSE(w.gBoolDragVertSplitter);
    EXPECT_FALSE(w.picSplitter()->isVisibleTo(&w));
    // Released past the right edge: the left column stops 1500 short of it.
    EXPECT_EQ(controlWidth(w.lstFiles()), reported(width - 1500));
    EXPECT_EQ(controlLeft(w.imgSplitter()), reported(width - 1500));
    EXPECT_EQ(controlLeft(w.gridDays()), reported(width - 1500 + 40));
    // The grid reaches the right edge, to the pixel.
    EXPECT_NEAR(controlLeft(w.gridDays()) + controlWidth(w.gridDays()),
                pixelsToTwips(w.centralWidget()->width()), TwipsPerPixel);
}

TEST_F(SplittersTest, TheHorizontalBarStopsShortOfTopAndFootAndReleaseReplacesTheLeftColumn)
{
    frmClientDiaryMain& w = sized(load());
    const int height = pixelsToTwips(w.frameGeometry().height());
    const QRect files = w.lstFiles()->geometry();
    const QRect tasks = w.lstTasks()->geometry();
    QWidget* strip = w.imgVert();

    mouse(strip, QEvent::MouseButtonPress, {20, 1});
    EXPECT_TRUE(w.gBoolDragHorizSplitter);
    EXPECT_TRUE(w.picVert()->isVisibleTo(&w));
    mouse(strip, QEvent::MouseMove, {20, -2000});
    EXPECT_EQ(controlTop(w.picVert()), 1500);
    mouse(strip, QEvent::MouseMove, {20, 2000});
    EXPECT_EQ(controlTop(w.picVert()), reported(height - 1500));
    EXPECT_EQ(w.lstFiles()->geometry(), files);
    EXPECT_EQ(w.lstTasks()->geometry(), tasks);

    const int release = controlTop(strip) + 1500;
    mouse(strip, QEvent::MouseMove, {20, twipsToPixels(1500)});
    mouse(strip, QEvent::MouseButtonRelease, {20, twipsToPixels(1500)});
    EXPECT_FALSE(w.gBoolDragHorizSplitter);
    EXPECT_FALSE(w.picVert()->isVisibleTo(&w));
    EXPECT_EQ(controlTop(w.picVert()), reported(release));
    // The PC-usage list, of whole lines, ends at most 20 below the release;
    // the splitter sits at its foot and the task pane starts 40 below that.
    EXPECT_LE(bottom(w.lstFiles()), reported(release) + 20);
    EXPECT_GT(bottom(w.lstFiles()), reported(release) - 300);
    EXPECT_EQ(controlTop(strip), bottom(w.lstFiles()));
    EXPECT_EQ(controlTop(w.Label2()), reported(controlTop(strip) + 80));
    EXPECT_EQ(bottom(w.lstTasks()), pixelsToTwips(w.centralWidget()->height()));

    // Laid out again from where it stands, the splitter stays put.
    const int foot = controlTop(strip);
    w.gBoolDragHorizSplitter = true;
    for (int i = 0; i < 3; ++i) w.Form_Resize();
    EXPECT_EQ(controlTop(strip), foot);

    // Asked for a split too close to the top, it reports the one it took.
    w.gBoolDragHorizSplitter = false;
    int used = 0;
    w.SizeControlsVert(100, used);
    EXPECT_EQ(used, 1500);
    EXPECT_EQ(controlTop(strip), 1500);
}

TEST_F(SplittersTest, AClosedPaneLetsThePanesBelowMoveUp)
{
    frmClientDiaryMain& w = sized(load());
    const int captionTop = controlTop(w.Label1());
    const int listTop = controlTop(w.lstFiles());

    mouse(w.cmdCloseFile(), QEvent::MouseButtonPress, {3, 3});
    mouse(w.cmdCloseFile(), QEvent::MouseButtonRelease, {3, 3});
    EXPECT_FALSE(w.lstFiles()->isVisibleTo(&w));
    EXPECT_FALSE(w.Label1()->isVisibleTo(&w));
    EXPECT_FALSE(w.cmdCloseFile()->isVisibleTo(&w));
    EXPECT_EQ(controlTop(w.Label2()), captionTop);
    EXPECT_EQ(controlTop(w.lstTasks()), listTop);
    EXPECT_EQ(bottom(w.lstTasks()), pixelsToTwips(w.centralWidget()->height()));

    w.cmdCloseTask_Click();
    EXPECT_FALSE(w.Label2()->isVisibleTo(&w));
    EXPECT_FALSE(w.cmdCloseTask()->isVisibleTo(&w));
    // The calendar still shows, so the left column keeps its width.
    EXPECT_EQ(controlLeft(w.gridDays()), reported(controlLeft(w.imgSplitter()) + 40));

    // The next redisplay brings the task pane back, below the calendar.
    w.DiaryTopLevelDisplay(w.MonthView1()->Value());
    EXPECT_TRUE(w.lstTasks()->isVisibleTo(&w));
    EXPECT_TRUE(w.Label2()->isVisibleTo(&w));
    EXPECT_EQ(controlTop(w.Label2()), captionTop);
    EXPECT_FALSE(w.lstFiles()->isVisibleTo(&w));
}

TEST_F(SplittersTest, LoadingPutsTheSplitterBesideTheCalendarAndSizeVertDecidesTheSplit)
{
    EXPECT_TRUE(WriteINI("ClientMain", "width", "15000", glbIniFile));
    EXPECT_TRUE(WriteINI("ClientMain", "height", "10500", glbIniFile));
    EXPECT_TRUE(WriteINI("ClientMain", "SizeHoriz", "6000", glbIniFile));
    EXPECT_TRUE(WriteINI("ClientMain", "SizeVert", "6000", glbIniFile));
    frmClientDiaryMain& w = load();
    QApplication::processEvents();
    EXPECT_EQ(controlLeft(w.imgSplitter()), controlWidth(w.MonthView1()) + 30);
    EXPECT_EQ(controlLeft(w.picSplitter()), 6000);
    EXPECT_EQ(controlTop(w.picVert()), 6000);
    EXPECT_LE(bottom(w.lstFiles()), 6000 + 20);
    EXPECT_GT(bottom(w.lstFiles()), 6000 - 300);
}

// Two months wide set while the program runs: the splitter's drag bar stays
// where the one month put it, and the exit keeps that narrower place.
TEST_F(SplittersTest, MonthsWideSurviveANarrowerSavedSplitterAndARestart)
{
    EXPECT_TRUE(WriteINI("ClientMain", "width", "15000", glbIniFile));
    EXPECT_TRUE(WriteINI("ClientMain", "height", "10500", glbIniFile));
    frmClientDiaryMain& first = load();
    QApplication::processEvents();
    ASSERT_EQ(first.MonthView1()->MonthColumns(), 1);
    const int oneMonth = controlWidth(first.MonthView1());

    EXPECT_TRUE(WriteINI("calendar", "cols", "2", glbIniFile));
    first.applySettingsAgain();
    EXPECT_EQ(first.MonthView1()->MonthColumns(), 2);
    first.ShutdownDiary();
    const int saved = std::stoi(ReadINI(glbIniFile, "ClientMain", "SizeHoriz"));
    ASSERT_GT(saved, 3000);
    ASSERT_LT(saved, 2 * (oneMonth - 150));

    // The next start shows the two months, the left column beside them.
    frmClientDiaryMain& w = load();
    QApplication::processEvents();
    EXPECT_EQ(w.MonthView1()->MonthColumns(), 2);
    EXPECT_GT(controlWidth(w.MonthView1()), 2 * (oneMonth - 150));
    EXPECT_EQ(controlLeft(w.imgSplitter()), controlWidth(w.MonthView1()) + 30);
    EXPECT_NEAR(controlLeft(w.gridDays()) - controlLeft(w.imgSplitter()), 40, 15);

    // A window too narrow for them shows what it holds, clear of the grid.
    EXPECT_TRUE(WriteINI("ClientMain", "width", "6000", glbIniFile));
    frmClientDiaryMain& narrow = load();
    QApplication::processEvents();
    EXPECT_EQ(narrow.MonthView1()->MonthColumns(), 1);
    EXPECT_LT(controlWidth(narrow.MonthView1()), controlLeft(narrow.gridDays()));
}

TEST_F(SplittersTest, AWindowMadeNarrowerThan3000TwipsSpringsBack)
{
    frmClientDiaryMain& w = sized(load());
    w.resize(100, 700);
    QApplication::processEvents();
    EXPECT_EQ(pixelsToTwips(w.frameGeometry().width()), 3000);
}

TEST_F(SplittersTest, GridColumnsFollowAutosizeWidthAsItStandsNow)
{
    frmClientDiaryMain& w = sized(load());
    QTableWidget* grid = w.gridDays();
    ASSERT_GT(grid->columnCount(), 2);
    const int day = colWidth(grid, 2);
    setColWidth(grid, 2, 300);
    EXPECT_TRUE(WriteINI("appointments", "AutosizeWidth", "1", glbIniFile));
    w.ResizeGridColumns();
    EXPECT_EQ(colWidth(grid, 2), 300);
    EXPECT_TRUE(WriteINI("appointments", "AutosizeWidth", "0", glbIniFile));
    w.ResizeGridColumns();
    EXPECT_EQ(colWidth(grid, 2), day);
}

// The week's days share the grid's width: in a window of medium size with
// the panes beside it each day's heading takes a narrower font and shows
// whole, and in a wide one takes its own font back.
TEST_F(SplittersTest, DayHeadingsNarrowWithTheirColumnsAndWidenBack)
{
    frmClientDiaryMain& w = sized(load());
    glbNumDaysToDisplay = 7;
    checkOnly(w, &DiaryMainWindow::mnuViewType, 1, 3);
    checkOnly(w, &DiaryMainWindow::mnuViewTypeDaily, 0, 3);
    w.DiaryTopLevelDisplay(QDate(2024, 3, 13));
    QTableWidget* grid = w.gridDays();
    ASSERT_EQ(grid->columnCount(), 9);
    const int margins =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const auto check = [&](int width, int height, bool narrowed) {
        w.resize(twipsToPixels(width), twipsToPixels(height));
        QApplication::processEvents();
        for (int c = 2; c < grid->columnCount(); ++c) {
            const QTableWidgetItem* heading = grid->item(0, c);
            ASSERT_NE(heading, nullptr);
            SCOPED_TRACE(heading->text().toStdString() + " at " + std::to_string(width));
            EXPECT_LE(QFontMetrics(heading->font()).horizontalAdvance(heading->text()),
                      grid->columnWidth(c) - 1 - margins);
            EXPECT_TRUE(heading->font().bold());
            if (!narrowed) {
                EXPECT_EQ(heading->font().stretch(), QFont::AnyStretch);
            }
        }
        if (narrowed) {
            EXPECT_NE(grid->item(0, 2)->font().stretch(), QFont::AnyStretch);
        }
    };
    check(10500, 7500, true);
    check(18000, 12000, false);
}

TEST_F(SplittersTest, TheCalendarShowsAsManyMonthsAsTheLeftColumnHolds)
{
    frmClientDiaryMain& w = sized(load());
    MonthView* calendar = w.MonthView1();
    const int month = controlWidth(calendar) - 150;
    w.FitCalendarToWidth(2 * month + 10);
    EXPECT_EQ(calendar->MonthColumns(), 2);
    EXPECT_GT(controlWidth(calendar), 2 * month);
    ASSERT_TRUE(calendar->setMonthRows(3));
    w.FitCalendarToWidth(20 * month);
    EXPECT_EQ(calendar->MonthColumns(), 2);
    EXPECT_EQ(calendar->MonthRows(), 3);
}

}  // namespace
}  // namespace daybrook::test
