/*
 * Builds the layout of the multi-user grid and keeps the state the fill reads afterwards.
 * setupGrid stores the slot settings in the shared state and builds the slot table. BuildTimeRows
 * then rebuilds every row while the grid is hidden, and SetUserColumns replaces the user columns
 * from the ticked list. A fill must follow the setup whose rows and slot table it relies on.
 * Column 0 repeats each hour's text in every slot of that hour, so one merge pass joins them into
 * a single label.
 */
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "almanor/views/DisplaySettings.h"
#include "almanor/views/FlexGrid.h"
#include "foundation/modControlHandling.h"
#include "multiuser/MultiUserGrid.h"
#include "multiuser/TickedUsers.h"
#include "platform/GuiSeams.h"
#include "platform/TextConv.h"

namespace daybrook {

std::string glbResultsFile;

// One function-local static shared by the layout and the fill: setupGrid writes the slot table and
// row minimum here, and both fills read them back.
MultiUserGridState& multiUserGridState()
{
    static MultiUserGridState state;
    return state;
}

namespace {

constexpr int HeadingRowTwips = 590;
constexpr int HourColumnTwips = 700;
constexpr int MinutesColumnTwips = 600;
constexpr std::int16_t RowHeightMinimum = 300;
constexpr std::int16_t OneSlotRowHeight = 400;
constexpr int DayRowFontSize = 7;

std::string lastTwo(const std::string& s)
{
    return s.size() < 2 ? s : s.substr(s.size() - 2);
}

void setBlack(QTableWidgetItem* item)
{
    item->setForeground(QColor(Qt::black));
}

// The cells of the time columns are made whole before they go into the
// grid, so a long run of days does not tell the grid of every property.
class NewCell {
public:
    // The item gets its text at construction and goes into the grid only in the destructor, so
    // every property set through get() is already on it when the grid takes it. Copying is deleted
    // so each item is handed over once.
    NewCell(QTableWidget* grid, int row, int column, const std::string& text)
        : grid_(grid), row_(row), column_(column), item_(newGridCell(grid, row, column))
    {
        item_->setText(toDisplay(text));
    }
    ~NewCell() { grid_->setItem(row_, column_, item_); }
    NewCell(const NewCell&) = delete;
    NewCell& operator=(const NewCell&) = delete;
    QTableWidgetItem* get() const { return item_; }

private:
    QTableWidget* grid_;
    int row_, column_;
    QTableWidgetItem* item_;
};

// The first slot of an hour: the hour over the hour's slots, "am" or "pm"
// beside it. Returns the hour text ("9 " of "9 am"; the blank stays).
std::string layOutHourRow(QTableWidget* grid, int r, const std::string& label, int hourFontSize)
{
    // Drops the last two characters, for example "9 am" gives "9 ". A label shorter than two gives
    // empty text.
    const std::string hourText = label.substr(0, label.size() >= 2 ? label.size() - 2 : 0);
    NewCell hour(grid, r, 0, hourText);
    setBlack(hour.get());
    setCellFont(hour.get(), "Arial Black", hourFontSize, true);
    setCellAlignment(hour.get(), 6);
    NewCell ampm(grid, r, 1, lastTwo(trim(label)));
    setCellAlignment(ampm.get(), 0);
    setBlack(ampm.get());
    setCellFont(ampm.get(), "Arial", 8, true);
    return hourText;
}

// A slot inside the hour: the hour's text again, so that column 0 merges it
// into one label, and the minutes in grey.
void layOutMinutesRow(QTableWidget* grid, int r, const std::string& key,
                      const std::string& hourText)
{
    // hourText is the text of the last hour row laid out, so the merge in BuildTimeRows sees equal
    // text down the whole hour.
    NewCell hour(grid, r, 0, hourText);
    NewCell minutes(grid, r, 1, lastTwo(trim(key)));
    setCellAlignment(minutes.get(), 0);
    setCellFont(minutes.get(), "Arial", 8, false);
    minutes.get()->setForeground(greyTextColour());
}

void layOutDayCell(QTableWidget* grid, int r, int c, const std::string& text)
{
    NewCell cell(grid, r, c, text);
    setCellFont(cell.get(), "Arial", DayRowFontSize, false);
}

void setupGrid(QTableWidget* grid, const QDate& firstDate, std::int16_t dayCount,
               QTreeWidget* userList, std::int16_t intervalIndex, std::int16_t fromHour,
               std::int16_t toHour)
{
    if (!grid) return;
    MultiUserGridState& state = multiUserGridState();
    // Reset to 300 before BuildTimeRows, which raises it to 400 for one slot an hour. This way a
    // previous one-slot layout does not carry its 400 into a finer one.
    state.rowHeightMin = RowHeightMinimum;
    TimeSlotTable& table = state.slotTable;
    table.StartHour = fromHour;
    table.StopHour = toHour;
    // Index 0 gives one slot an hour (60 minutes) and index 5 gives six (10 minutes).
    table.SlotsPerHour = std::int16_t(intervalIndex + 1);
    BuildTimeSlots(table);
    // A slot size the box cannot offer still makes whole slots.
    if (table.SlotsPerHour < 1) table.SlotsPerHour = 1;
    BuildTimeRows(table, grid, firstDate, dayCount);

    // Down to the two time columns first: the user and "TOTAL" columns come
    // back new, without the colours and fonts of the last display.
    grid->setColumnCount(2);
    grid->setColumnCount((userList ? userList->topLevelItemCount() : 0) + 3);
    // The hour and minutes columns stay fixed. SetUserColumns then sets the final count to the
    // ticked users plus 3.
    setFixedCols(grid, 2);
    setColWidth(grid, 0, HourColumnTwips);
    setColWidth(grid, 1, MinutesColumnTwips);
    SetUserColumns(grid, userList);
}

}  // namespace

std::vector<MultiUser> tickedUsers(QTreeWidget* userList)
{
    std::vector<MultiUser> users;
    if (!userList) return users;
    for (int i = 0; i < userList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = userList->topLevelItem(i);
        // Only checked items count, in list order. The fill maps each tag, upper-cased, to column
        // i + 3 in this same order, so the headings and the filled columns line up.
        if (item->checkState(0) != Qt::Checked) continue;
        users.push_back(
            {fromTyped(item->text(0)), fromTyped(item->data(0, ListItemTagRole).toString())});
    }
    return users;
}

void SetupGridOneDay(QTableWidget* grid, const QDate& firstDate, std::int16_t dayCount,
                     QTreeWidget* userList, std::int16_t intervalIndex, std::int16_t fromHour,
                     std::int16_t toHour)
{
    setupGrid(grid, firstDate, dayCount, userList, intervalIndex, fromHour, toHour);
}

void SetupGridSeveralDays(QTableWidget* grid, const QDate& firstDate, std::int16_t dayCount,
                          QTreeWidget* userList, std::int16_t intervalIndex, std::int16_t fromHour,
                          std::int16_t toHour)
{
    setupGrid(grid, firstDate, dayCount, userList, intervalIndex, fromHour, toHour);
}

void BuildTimeRows(const TimeSlotTable& slotTable, QTableWidget* grid, const QDate& firstDate,
                   std::int16_t dayCount)
{
    if (!grid) return;
    std::int16_t& rowHeightMin = multiUserGridState().rowHeightMin;
    const int slotCount = std::clamp<int>(slotTable.SlotCount, 0, TimeSlotTable::MaxSlots);
    const int days = std::max<int>(dayCount, 1);

    grid->hide();
    clearFlexGrid(grid);
    initFlexGrid(grid);
    grid->setWordWrap(true);
    grid->setColumnCount(5);
    // Every row starts at the grid's default height: the day rows keep it.
    grid->setRowCount(0);
    // One heading row, then per day its slots plus the day's own row, then the totals row. For
    // example, 4 slots and 2 days give 12 rows: day 1 in rows 1-4 with its day row 5, day 2 in
    // rows 6-9 with its day row 10, and totals in row 11.
    grid->setRowCount((slotCount + 1) * days + 2);

    int hourFontSize = 17;
    // Always true with one slot an hour after setupGrid, since it set the minimum to 300. The
    // taller rows get a smaller hour font, 14 instead of 17.
    if (slotTable.SlotsPerHour < 2 && rowHeightMin < OneSlotRowHeight + 1) {
        rowHeightMin = OneSlotRowHeight;
        hourFontSize = 14;
    }

    setRowHeight(grid, 0, HeadingRowTwips);
    for (int c = 0; c <= 1; ++c) {
        QTableWidgetItem* heading = gridCell(grid, 0, c);
        setBlack(heading);
        setCellFont(heading, "Arial Narrow", hourFontSize, true);
        setCellAlignment(heading, 6);
    }

    int r = 0;
    std::string hourText;
    bool mergeHours = false;
    for (int d = 1; d <= days; ++d) {
        for (int k = 1; k <= slotCount; ++k) {
            ++r;
            setRowHeight(grid, r, rowHeightMin);
            const std::string& key = slotTable.SlotKeys[std::size_t(k)];
            const std::string& label = slotTable.SlotLabels[std::size_t(k)];
            // The slot key as a number, for example "0930" becomes 930, stored as the row's data.
            setRowData(grid, r, std::int32_t(Val(key)));
            // A label with "am" or "pm" starts an hour; any other slot is a minutes row under it.
            if (label.find('m') == std::string::npos) {
                layOutMinutesRow(grid, r, key, hourText);
                mergeHours = true;  // MergeCells free, MergeCol(0)
            } else {
                hourText = layOutHourRow(grid, r, label, hourFontSize);
            }
        }
        // The day's own row: its weekday and date, small enough for "Mar-12"
        // to fit the minutes column whole (cut to "Mar-1" it reads as
        // another day).
        ++r;
        const QDate day = firstDate.addDays(d - 1);
        layOutDayCell(grid, r, 0, FormatDate(day, "DDD"));
        layOutDayCell(grid, r, 1, FormatDate(day, "MMM-d"));
    }
    setRowHeight(grid, grid->rowCount() - 1, HeadingRowTwips);
    // Only needed when some hour has more than one slot row. With one slot an hour, every row is
    // its own hour.
    if (mergeHours) mergeColumn(grid, 0);
}

void SetUserColumns(QTableWidget* grid, QTreeWidget* userList)
{
    if (!grid) return;
    const std::vector<MultiUser> users = tickedUsers(userList);
    // Recounts from the ticked users only, dropping columns made for unticked ones.
    grid->setColumnCount(int(users.size()) + 3);
    for (std::size_t j = 0; j < users.size(); ++j)
        SetGridHeaderCell(grid, users[j].text, 0, int(j) + 3);
    SetGridHeaderCell(grid, "TOTAL", 0, 2);
}

void SetGridHeaderCell(QTableWidget* grid, const std::string& text, int row, int column)
{
    if (!grid || row < 0 || column < 0 || row >= grid->rowCount() || column >= grid->columnCount())
        return;
    setCellText(grid, row, column, text);
}

std::int16_t TimeToGridRow(const TimeSlotTable& slotTable, std::int16_t& hour, std::int16_t minute)
{
    // An early hour keeps its minutes: with StartHour 8 and 4 slots an hour, 7:40 becomes 8:40 and
    // gives row 1 + floor(40 × 4 / 60) = 3.
    if (hour < slotTable.StartHour) hour = slotTable.StartHour;
    const std::int64_t perHour = slotTable.SlotsPerHour;
    // Worked example with StartHour 8 and 4 slots an hour: 9:40 gives (9 − 8) × 4 + 1 + floor(160
    // / 60) = 7, the 9:30 slot.
    const std::int64_t row = (std::int64_t(hour) - slotTable.StartHour) * perHour + 1 +
                             std::int64_t(std::floor(double(minute) * double(perHour) / 60.0));
    return std::int16_t(std::clamp<std::int64_t>(row, INT16_MIN, INT16_MAX));
}

void ShadeTotalColumn(QTableWidget* grid, int firstRow, int column)
{
    if (!grid || column < 0 || column >= grid->columnCount() ||
        !colourAccepted(glbSpanningBackColor))
        return;
    const QColor back = toQColor(glbSpanningBackColor);
    // Stops at rowCount − 2, so the totals row keeps its own colours. Blank cells are left
    // unshaded.
    for (int r = std::max(firstRow, 0); r <= grid->rowCount() - 2; ++r)
        if (!trim(cellText(grid, r, column)).empty())
            gridCell(grid, r, column)->setBackground(back);
}

}  // namespace daybrook
