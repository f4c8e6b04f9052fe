/*
 * Tests of SetupGrid, which lays out the host window's day grid for a first date and a number of
 * days. Column 0 holds the hour labels, column 1 the am, pm and minute labels, day columns start
 * at column 2, and row 0 heads each day. The fixture sets a half-hour day from nine, weekend and
 * today colours and a minimum row height, and each test checks the headings, widths, fonts and
 * colours that come out against these.
 */
#include <gmock/gmock.h>
#include <QTableWidget>

#include "ViewsEnv.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/GridLayout.h"
#include "common/ViewsHostWindow.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

// Widths go through pixels once; this is what a width in twips comes back as.
int asShown(int twips)
{
    return pixelsToTwips(twipsToPixels(twips));
}

class GridLayoutTest : public ViewsEnv {
protected:
    void SetUp() override
    {
        ViewsEnv::SetUp();
        useHalfHourDayFromNine();
        glbWeekendBackColor = 0xE0E9E9;
        glbWeekendForeColor = 0x000080;
        glbTodayForeColor = 0x0000FF;
        glbRowHeightMin = 300;
    }
    QTableWidget* layOut(const QDate& first, int days)
    {
        // The day count is cast to int16_t, the type SetupGrid takes; the window's own grid is
        // laid out and returned for the test to read.
        SetupGrid(glbTimeSlots, window.gridDays(), first, std::int16_t(days), window);
        return window.gridDays();
    }
    static QColor foreOf(QTableWidget* g, int r, int c)
    {
        return g->item(r, c)->foreground().color();
    }
    static QColor backOf(QTableWidget* g, int r, int c)
    {
        return g->item(r, c)->background().color();
    }

    ViewsHostWindow window;
};

TEST_F(GridLayoutTest, MonthOfANonLeapFebruaryRunsIntoMarch)
{
    QTableWidget* g = layOut(QDate(2001, 2, 1), 31);
    // 31 days plus the hour and minute columns give 33 columns; one heading row sits above the
    // slots.
    EXPECT_EQ(g->columnCount(), 33);
    EXPECT_EQ(g->rowCount(), glbTimeSlots.SlotCount + 1);
    EXPECT_FALSE(g->isHidden());
    EXPECT_EQ(colData(g, 2).toDate(), QDate(2001, 2, 1));
    // Column 2 is 1 February, so column c is day c - 1 and column 29 is the 28th; 2001 is no leap
    // year, so columns 30 to 32 are 1 to 3 March.
    EXPECT_EQ(cellText(g, 0, 29), "28");
    for (int c = 30; c <= 32; ++c) {
        EXPECT_EQ(colData(g, c).toDate(), QDate(2001, 3, c - 29));
        EXPECT_EQ(cellText(g, 0, c), std::to_string(c - 29));
        // In a month layout each day column is expected at 351 twips, with a bold 8-point heading.
        EXPECT_EQ(colWidth(g, c), asShown(351));
        EXPECT_EQ(g->item(0, c)->font().pointSize(), 8);
        EXPECT_TRUE(g->item(0, c)->font().bold());
    }
    EXPECT_EQ(colWidth(g, 0), asShown(600));
    EXPECT_EQ(rowHeight(g, 0), asShown(500));
}

TEST_F(GridLayoutTest, WeekHeadingsWidthsWeekendAndToday)
{
    setNow(QDateTime(QDate(2001, 12, 8), QTime(10, 0)));  // the Saturday
    QTableWidget* g = layOut(QDate(2001, 12, 3), 7);
    const char* headings[] = {"Mon-3", "Tue-4", "Wed-5", "Thu-6", "Fri-7", "Sat-8", "Sun-9"};
    for (int c = 2; c <= 8; ++c) {
        EXPECT_EQ(cellText(g, 0, c), headings[c - 2]);
        // Column 2 is Monday the 3rd, so columns 7 and 8 are Saturday and Sunday, expected at 1150
        // twips against 1500 for weekdays.
        EXPECT_EQ(colWidth(g, c), asShown(c >= 7 ? 1150 : 1500)) << c;
        EXPECT_EQ(g->item(0, c)->font().pointSize(), 10);
    }
    // Weekend cells in the weekend colours; today's heading wins over the grey.
    for (int r = 1; r <= glbTimeSlots.SlotCount; ++r) {
        EXPECT_EQ(backOf(g, r, 7), toQColor(0xE0E9E9)) << r;
        EXPECT_EQ(foreOf(g, r, 8), toQColor(0x000080)) << r;
        EXPECT_EQ(g->item(r, 6), nullptr);  // a weekday cell stays untouched
    }
    // Today, the 8th, is column 7, and its heading takes the today colour over the weekend one;
    // Sunday's heading keeps the grey text.
    EXPECT_EQ(foreOf(g, 0, 7), toQColor(0x0000FF));
    EXPECT_EQ(foreOf(g, 0, 8), greyTextColour());
}

TEST_F(GridLayoutTest, OneDayReachesTheRightEdgeWithoutAHeadingRow)
{
    window.resize(900, 600);
    QTableWidget* g = layOut(QDate(2001, 12, 5), 1);
    EXPECT_EQ(g->columnCount(), 3);
    EXPECT_EQ(cellText(g, 0, 2), "Details for Wed-5-Dec-2001");
    EXPECT_EQ(colData(g, 2).toDate(), QDate(2001, 12, 5));
    // With a single day the heading text is set but row 0 has height 0, so it does not show.
    EXPECT_EQ(g->rowHeight(0), 0);
    // The day column runs from its left edge to the window's scale width, worked in twips and then
    // converted to pixels.
    EXPECT_EQ(g->columnWidth(2),
              twipsToPixels(window.ScaleWidth() - controlLeft(g) - cellLeft(g, 2)));
    EXPECT_GT(g->columnWidth(2), 0);
}

TEST_F(GridLayoutTest, HourAndMinuteLabelsMergePerHour)
{
    QTableWidget* g = layOut(QDate(2001, 12, 5), 1);
    // Each hour's label spans its two half-hour rows, rows 1 and 2 for 9, so hour h starts on row
    // (h - 9) * 2 + 1: 12 on row 7.
    EXPECT_EQ(cellText(g, 1, 0), "9 ");
    EXPECT_EQ(cellText(g, 2, 0), "9 ");
    EXPECT_EQ(g->rowSpan(1, 0), 2);
    EXPECT_EQ(g->rowSpan(7, 0), 2);
    EXPECT_EQ(cellText(g, 7, 0), "12 ");
    // The hour row shows am or pm and the half-hour row its minutes; row 9 is the 1 o'clock row
    // and shows pm.
    EXPECT_EQ(cellText(g, 1, 1), "am");
    EXPECT_EQ(cellText(g, 2, 1), "30");
    EXPECT_EQ(cellText(g, 9, 1), "pm");
    const QFont hour = g->item(1, 0)->font();
    EXPECT_EQ(hour.family(), "Arial Black");
    EXPECT_TRUE(hour.bold());
    EXPECT_EQ(hour.pointSize(), 17);
    EXPECT_TRUE(g->item(1, 1)->font().bold());
    EXPECT_FALSE(g->item(2, 1)->font().bold());
    EXPECT_EQ(foreOf(g, 2, 1), greyTextColour());
    EXPECT_EQ(g->item(1, 0)->textAlignment(), int(Qt::AlignRight | Qt::AlignTop));
    EXPECT_EQ(rowHeight(g, 1), asShown(300));
}

TEST_F(GridLayoutTest, RowHeightMinimumAndHourFontBySlotsPerHour)
{
    struct Case {
        int perHour, minIn, minOut, font;
    };
    // Each case gives slots per hour, the minimum set, the minimum the layout leaves and the hour
    // font size: with one slot an hour, 255 and 0 are raised to 400 with a 14-point hour font, 500
    // stays, and with two slots 0 stays 0.
    const Case cases[] = {{1, 255, 400, 14}, {1, 500, 500, 17}, {1, 0, 400, 14}, {2, 0, 0, 17}};
    for (const Case& c : cases) {
        glbTimeSlots.SlotsPerHour = std::int16_t(c.perHour);
        BuildTimeSlots(glbTimeSlots);
        glbRowHeightMin = std::int16_t(c.minIn);
        QTableWidget* g = layOut(QDate(2001, 12, 5), 7);
        // The layout writes the adjusted minimum back into the global.
        EXPECT_EQ(glbRowHeightMin, c.minOut) << c.perHour << "/" << c.minIn;
        EXPECT_EQ(g->item(1, 0)->font().pointSize(), c.font) << c.perHour << "/" << c.minIn;
        EXPECT_EQ(rowHeight(g, glbTimeSlots.SlotCount), asShown(c.minOut));
    }
}

TEST_F(GridLayoutTest, NoSlotsLeavesTheHeadingRowOnly)
{
    // The table is reset, then a stop hour before the start hour is set, which leaves no slots to
    // lay out.
    glbTimeSlots = TimeSlotTable{};
    glbTimeSlots.StartHour = 10;
    glbTimeSlots.StopHour = 9;
    BuildTimeSlots(glbTimeSlots);
    QTableWidget* g = layOut(QDate(2001, 12, 3), 7);
    EXPECT_EQ(g->rowCount(), 1);
    EXPECT_EQ(cellText(g, 0, 2), "Mon-3");
}

}  // namespace
}  // namespace daybrook::test
