/*
 * Checks the grid that layOut (and SetupGridOneDay directly) builds: row counts, hour and minute
 * labels, slot keys kept as row data, row heights, fonts, the hour column's merges and one column
 * per ticked user after TOTAL. It also checks the helpers TimeToGridRow and ShadeTotalColumn.
 * Every layOut rebuilds the grid from the fixture's user tree, so anything checked after a second
 * layOut sees only the rebuilt grid. Heights and widths are compared through asShown, because the
 * grid holds them in pixels and a twip size does not always survive the round trip unchanged.
 */
#include <gmock/gmock.h>
#include <QFontMetrics>
#include <QStyle>

#include "GatherlyGridEnv.h"
#include "platform/GuiSeams.h"
#include "platform/ProgramInfo.h"

namespace daybrook::test {
namespace {

// Sizes go through pixels once; this is what a size in twips comes back as.
int asShown(int twips)
{
    // A size set in twips is read back after twips to pixels to twips, so expected values go
    // through the same rounding instead of being compared as raw twips.
    return pixelsToTwips(twipsToPixels(twips));
}

class GatherlyGridLayout : public GatherlyGridEnv {};

// The expected labels of one row in the two time columns.
struct CellTexts {
    int row;
    const char* hour;     // column 0
    const char* minutes;  // column 1
};

// One layout and what it should give: rows counts the heading row, every day's slot rows and day
// row, and the totals row (one day 8 to 17 in half hours: 1 + 20 + 1 + 1 = 23).
struct LayoutCase {
    const char* name;
    int days, interval, fromHour, toHour;
    int rows;
    std::vector<CellTexts> cells;
    // Slot keys are the slot's time as hhmm, e.g. 1730 for 17:30 and 0 for midnight.
    std::vector<std::pair<int, int>> rowData;  // row, slot key
    // Zero means the layout has no time rows, so the slot-row height and hour-font checks are
    // skipped.
    int timeRowHeight;                         // twips
    int hourFontSize;
};

TEST_F(GatherlyGridLayout, RowsLabelsKeysHeightsAndFonts)
{
    const LayoutCase cases[] = {
        {"one day 8-17 in half hours",
         1,
         1,
         8,
         17,
         23,
         {{1, "8 ", "am"},
          {2, "8 ", "30"},
          {19, "5 ", "pm"},
          {20, "5 ", "30"},
          {21, "Mon", "Mar-4"},
          {22, "", ""}},
         {{1, 800}, {2, 830}, {19, 1700}, {20, 1730}},
         300,
         17},
        {"three days",
         3,
         1,
         8,
         17,
         65,
         {{21, "Mon", "Mar-4"},
          {22, "8 ", "am"},
          {40, "5 ", "pm"},
          {42, "Tue", "Mar-5"},
          {43, "8 ", "am"},
          {63, "Wed", "Mar-6"}},
         {{22, 800}, {41, 1730}, {43, 800}, {62, 1730}},
         300,
         17},
        {"one-hour slots",
         1,
         0,
         8,
         17,
         13,
         {{1, "8 ", "am"}, {5, "12 ", "pm"}, {6, "1 ", "pm"}, {11, "Mon", "Mar-4"}},
         {{5, 1200}, {6, 1300}},
         400,
         14},
        {"ten-minute slots from midnight",
         1,
         5,
         0,
         0,
         9,
         {{1, "0 ", "am"}, {2, "0 ", "10"}, {6, "0 ", "50"}, {7, "Mon", "Mar-4"}},
         {{1, 0}, {4, 30}},
         300,
         17},
        {"from-hour after to-hour",
         2,
         1,
         17,
         8,
         4,
         {{1, "Mon", "Mar-4"}, {2, "Tue", "Mar-5"}, {3, "", ""}},
         {},
         0,
         17},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        layOut(c.days, c.interval, c.fromHour, c.toHour);
        ASSERT_EQ(grid->rowCount(), c.rows);
        EXPECT_TRUE(grid->isHidden());
        for (const CellTexts& t : c.cells) {
            EXPECT_EQ(text(t.row, 0), t.hour) << "row " << t.row;
            EXPECT_EQ(text(t.row, 1), t.minutes) << "row " << t.row;
        }
        // Row data is read only on the listed rows; day rows and headings carry no key here.
        for (const auto& [row, key] : c.rowData) EXPECT_EQ(rowData(grid.get(), row), key) << row;
        // The heading row and the totals row are both 590 twips high in every case.
        EXPECT_EQ(rowHeight(grid.get(), 0), asShown(590));
        EXPECT_EQ(rowHeight(grid.get(), c.rows - 1), asShown(590));
        if (c.timeRowHeight) {
            EXPECT_EQ(rowHeight(grid.get(), 1), asShown(c.timeRowHeight));
            EXPECT_EQ(grid->item(1, 0)->font().pointSize(), c.hourFontSize);
            EXPECT_EQ(grid->item(1, 0)->font().family(), "Arial Black");
        }
        EXPECT_EQ(grid->item(0, 0)->font().pointSize(), c.hourFontSize);
        // The shared minimum row height follows the interval: 400 twips for one-hour slots and 300
        // for any shorter slot.
        EXPECT_EQ(multiUserGridState().rowHeightMin, c.interval == 0 ? 400 : 300);
    }
}

TEST_F(GatherlyGridLayout, HourMergesOverItsSlotsAndMinutesAreGrey)
{
    // Interval 3 is quarter hours; 8 to 9 gives 8 slots, so day one is rows 1 to 8, its day row is
    // 9 and day two starts at 10.
    layOut(2, 3, 8, 9);  // quarter hours: 8 slots a day
    EXPECT_EQ(grid->rowSpan(1, 0), 4);
    EXPECT_EQ(grid->rowSpan(5, 0), 4);
    EXPECT_EQ(grid->rowSpan(9, 0), 1);  // the day row stands alone
    EXPECT_EQ(grid->rowSpan(10, 0), 4);
    EXPECT_EQ(text(2, 1), "15");
    EXPECT_EQ(fore(2, 1), greyTextColour());
    EXPECT_FALSE(grid->item(2, 1)->font().bold());
    EXPECT_EQ(fore(1, 1), QColor(Qt::black));
    EXPECT_TRUE(grid->item(1, 1)->font().bold());
    EXPECT_EQ(grid->item(1, 0)->textAlignment(), int(Qt::AlignRight | Qt::AlignTop));
    // One-hour slots merge nothing.
    layOut(1, 0, 8, 12);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(grid->rowSpan(r, 0), 1) << r;
}

TEST_F(GatherlyGridLayout, DayRowShowsItsDateWhole)
{
    // The widest dates of the year in the 600-twip minutes column.
    for (const QDate& day : {QDate(2024, 5, 31), QDate(2024, 9, 30), QDate(2024, 11, 28)}) {
        SetupGridOneDay(grid.get(), day, 1, users.get(), 1, 8, 17);
        const QTableWidgetItem* date = grid->item(21, 1);
        // The focus frame's margin plus one pixel on each side is the space a cell's text cannot
        // use.
        const int margins =
            2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid.get()) + 1);
        EXPECT_LE(QFontMetrics(date->font()).horizontalAdvance(date->text()) + margins,
                  grid->columnWidth(1))
            << date->text().toStdString();
    }
}

TEST_F(GatherlyGridLayout, OneColumnPerTickedUserAfterTotal)
{
    addUser("anna");
    // Unticked, so bob gets no column: 2 time columns + TOTAL + anna + Carol = 5.
    addUser("bob", false);
    addUser("Carol Long-Name");
    layOut();
    ASSERT_EQ(grid->columnCount(), 5);
    EXPECT_EQ(text(0, 2), "TOTAL");
    EXPECT_EQ(text(0, 3), "anna");
    EXPECT_EQ(text(0, 4), "Carol Long-Name");
    EXPECT_EQ(colWidth(grid.get(), 0), asShown(700));
    EXPECT_EQ(colWidth(grid.get(), 1), asShown(600));
    EXPECT_TRUE(grid->wordWrap());
    // Both time columns are headings, never selected.
    EXPECT_FALSE(grid->item(3, 1)->flags() & Qt::ItemIsSelectable);

    // A rebuild makes the user columns new: nothing of the last display stays.
    gridCell(grid.get(), 3, 3)->setBackground(Qt::red);
    // The colour and width set here must not survive the next layOut.
    setColWidth(grid.get(), 3, 3000);
    layOut();
    EXPECT_EQ(grid->item(3, 3), nullptr);
    EXPECT_NE(colWidth(grid.get(), 3), asShown(3000));

    // With no user ticked, only the two time columns and TOTAL remain.
    for (int i = 0; i < users->topLevelItemCount(); ++i)
        users->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    layOut();
    EXPECT_EQ(grid->columnCount(), 3);
}

TEST_F(GatherlyGridLayout, TimeToGridRow)
{
    struct Case {
        int perHour, start, stop, hour, minute;
        int row, hourAfter;
    };
    // For example, 2 slots an hour from 8 puts 09:45 at (9 - 8) × 2 + 1 (the 09:30 slot) + 1 = row
    // 4. An hour before the start is raised and written back into hour; an hour past the stop is
    // left as it is.
    const Case cases[] = {
        {2, 8, 17, 9, 45, 4, 9},    // the 09:30 slot
        {2, 8, 17, 7, 30, 2, 8},    // raised to the start hour, minute kept
        {2, 8, 17, 18, 0, 21, 18},  // past the stop hour: not held back
        {3, 8, 17, 8, 20, 2, 8},    // a slot's own start is its own slot
        {6, 0, 23, 23, 50, 144, 23}, {1, 8, 17, 8, 59, 1, 8},
    };
    for (const Case& c : cases) {
        TimeSlotTable t;
        t.StartHour = std::int16_t(c.start);
        t.StopHour = std::int16_t(c.stop);
        t.SlotsPerHour = std::int16_t(c.perHour);
        std::int16_t hour = std::int16_t(c.hour);
        EXPECT_EQ(TimeToGridRow(t, hour, std::int16_t(c.minute)), c.row)
            << c.hour << ":" << c.minute;
        EXPECT_EQ(hour, c.hourAfter);
    }
}

TEST_F(GatherlyGridLayout, ShadeTotalColumnColoursBusyCellsAboveTheTotals)
{
    addUser("anna");
    layOut();
    setCellText(grid.get(), 3, 2, "90 min (1 events)");
    setCellText(grid.get(), 4, 2, ". ");
    setCellText(grid.get(), 5, 2, "   ");
    setCellText(grid.get(), 22, 2, "90 min in 1 events");
    // Only cells above the totals row with text that is not blank get SpanningBack: the "   " cell
    // stays unshaded, and row 6, which has no item, gets none created.
    ShadeTotalColumn(grid.get(), 1, 2);
    EXPECT_EQ(back(3, 2), toQColor(SpanningBack));
    EXPECT_EQ(back(4, 2), toQColor(SpanningBack));
    EXPECT_NE(back(5, 2), toQColor(SpanningBack));
    EXPECT_NE(back(22, 2), toQColor(SpanningBack));
    EXPECT_EQ(grid->item(6, 2), nullptr);
}

}  // namespace
}  // namespace daybrook::test
