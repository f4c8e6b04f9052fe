/*
 * Drives the main window's day grid with real mouse events and checks what a cell selection
 * reports: the status panel's second text, the current event index gintcur and the log. SetUp
 * shows the window in the first view type with no current event. display sets the global day count
 * and the calendar's date, then redisplays, so the grid is rebuilt from the events the environment
 * loaded. click sends a press and then a release to the cell's centre, so the mouse-down handler
 * always runs before the click handler, as with a user's click.
 */
#include <gmock/gmock.h>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTableWidget>

#include "almanor/frmClientDiaryMain.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/GridSelection.h"
#include "almanor/views/MonthView.h"
#include "almanor/views/StatusPanelBar.h"
#include "almanor/views/TimedGrid.h"
#include "views/FilledViewsEnv.h"

namespace daybrook::test {
namespace {

using ::testing::HasSubstr;

// The grid of Almanor's main window, filled by its redisplay; cells are
// clicked with the mouse as a user would.
class GridSelectionTest : public FilledViewsEnv {
protected:
    void SetUp() override
    {
        FilledViewsEnv::SetUp();
        // gintcur -1 is the no-event value the tests compare against; TearDown resets it as well,
        // so a value left by one test cannot reach the next.
        gintcur = -1;
        // Checking the first view-type item before showing makes the grid, not the list, the view
        // the clicks reach.
        window.mnuViewTypeDaily(0)->setChecked(true);
        window.resize(1200, 800);
        window.show();
    }
    void TearDown() override
    {
        gintcur = -1;
        FilledViewsEnv::TearDown();
    }
    void display(const QDate& date, int days)
    {
        // The day count must be set before DiaryTopLevelDisplay, which lays out one column per day
        // from it; 1 gives the day view and 7 the week view.
        glbNumDaysToDisplay = std::int16_t(days);
        window.MonthView1()->setValue(date);
        window.DiaryTopLevelDisplay(date);
    }
    void click(int row, int column)
    {
        QTableWidget* g = window.gridDays();
        // Scrolling first makes visualItemRect give the cell's rectangle inside the viewport, so
        // the computed centre lands on that cell.
        g->scrollToItem(gridCell(g, row, column));
        const QPoint at = g->visualItemRect(g->item(row, column)).center();
        QWidget* viewport = g->viewport();
        const QPointF local(at);
        const QPointF global(viewport->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // Both events go to the viewport, where the item view takes its mouse input; the release
        // carries no held buttons.
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    }
    std::string panel() { return window.status()->panelText(1); }

    frmClientDiaryMain window;
};

TEST_F(GridSelectionTest, AnEmptyCellIsABlankTimeslot)
{
    loadEvents({eventOf("20011205", "0930", "Budget", "60")});
    gintcur = 0;
    display(QDate(2001, 12, 5), 7);  // the week of Monday 3 December
    // In the week of Monday 3 December, column 5 is Thursday 6 December and row 4 is the 1030
    // slot; the 0930 Budget event is not there, so gintcur drops from 0 to -1.
    click(4, 5);
    EXPECT_EQ(panel(), "Blank Timeslot on 6-Dec-2001 at 1030");
    EXPECT_EQ(gintcur, -1);

    // In the day view the date is the calendar's.
    display(QDate(2001, 12, 5), 1);
    // In the day view, row 1 is the 0900 slot and column 2 the one day's column.
    click(1, 2);
    EXPECT_EQ(panel(), "Blank Timeslot on 5-Dec-2001 at 0900");
}

TEST_F(GridSelectionTest, TheStatusDescribesTheEventCurrentOnEntry)
{
    // Log level 3 makes GetEventFromGrid write the BEFORE and AFTER lines checked at the end.
    glbLogLevel = 3;
    EventRecord lunch = eventOf("20011205", "1200", "Lunch", "");
    lunch.id = "D200112050002";
    loadEvents({eventOf("20011205", "0930", "Budget", "60"), lunch});
    display(QDate(2001, 12, 3), 7);

    // One click: MouseDown finds the event, Click describes it.
    click(2, 4);
    // Row 2, column 4 is 0930 on Wednesday 5 December, where Budget at index 0 sits.
    EXPECT_EQ(gintcur, 0);
    EXPECT_EQ(panel(), "At 0930 on 20011205 spent 60 minutes on 'Budget'");

    // The press alone still describes the event selected before.
    QTableWidget* g = window.gridDays();
    g->setCurrentCell(7, 4);
    // Calling the handler directly runs MouseDown without Click: row 7 is the 1200 slot, so
    // gintcur moves to Lunch at index 1 while the panel still shows Budget.
    window.gridDays_MouseDown(Qt::LeftButton, 0, 0);
    EXPECT_EQ(gintcur, 1);
    EXPECT_EQ(panel(), "At 0930 on 20011205 spent 60 minutes on 'Budget'");
    window.gridDays_Click();
    EXPECT_EQ(panel(), "At 1200 on 20011205 worked on 'Lunch'");

    EXPECT_THAT(logText(), HasSubstr("GetEventFromGrid BEFORE: gintcur=-1"));
    EXPECT_THAT(logText(),
                HasSubstr("User selected ID in grid : ID#  0 = D200112050001 on 20011205 0930 = "
                          "Budget"));
    EXPECT_THAT(logText(), HasSubstr("GetEventFromGrid AFTER: gintcur= 1"));
}

TEST_F(GridSelectionTest, ACellOfSeveralEventsPointsToTheList)
{
    loadEvents({eventOf("20011205", "0930", "Budget", "60"),
                eventOf("20011205", "0945", "Call back", "15")});
    display(QDate(2001, 12, 3), 7);
    // Both events start inside the 0930 slot and share one cell, so no single index is chosen.
    click(2, 4);
    EXPECT_EQ(gintcur, -1);
    EXPECT_EQ(panel(),
              "Multiple Events for 5-Dec-2001 at 0930.   Use List View mode (F7) to edit them");
}

TEST_F(GridSelectionTest, TheDayViewFindsByKeyTheWeekByText)
{
    EventRecord accented = eventOf("20011205", "1000", "R\xE9union \xE0 Paris", "30");
    accented.id = "D200112050002";
    loadEvents({eventOf("20011205", "0930", "Budget", "30"), accented});

    // The row's key finds the event whatever the cell says.
    display(QDate(2001, 12, 5), 1);
    // Replacing the cell's text leaves the day view's lookup unaffected, so it cannot be matching
    // the text.
    setCellText(window.gridDays(), 2, 2, "Renamed");
    click(2, 2);
    EXPECT_EQ(gintcur, 0);

    // The week view compares the cell's text, with the bytes it was filled
    // with even where they are not UTF-8.
    display(QDate(2001, 12, 3), 7);
    // Row 3 is the 1000 slot of 5 December, which holds the accented event at index 1.
    click(3, 4);
    EXPECT_EQ(gintcur, 1);
    // Once the text no longer matches what the grid was filled with, the same cell finds no event.
    setCellText(window.gridDays(), 3, 4, "Renamed");
    click(3, 4);
    EXPECT_EQ(gintcur, -1);
}

}  // namespace
}  // namespace daybrook::test
