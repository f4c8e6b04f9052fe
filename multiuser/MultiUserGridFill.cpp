#include <QFont>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "almanor/views/DisplaySettings.h"
#include "almanor/views/FlexGrid.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"
#include "multiuser/MultiUserGrid.h"
#include "multiuser/TickedUsers.h"
#include "platform/Files.h"
#include "platform/GuiSeams.h"
#include "platform/TextConv.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook {

namespace {

constexpr int TotalColumn = 2;
constexpr std::int32_t TotalsBackColor = 0x808080;
constexpr std::int32_t TotalsForeColor = 0xFFFFFF;
constexpr int LineTwips = 255;
constexpr std::int64_t MaxFitLines = 20;
constexpr int FitMarginTwips = 300;

// One cell as the fill leaves it. The fill works on these and writes each
// touched cell to the grid once at the end, so the grid's model is told of a
// cell once, not once for every property of every event in it.
struct Cell {
    std::string text;
    bool textChanged = false;
    bool alignLeft = false;
    std::optional<QColor> fore;
    std::optional<QColor> back;
    double fontSize = 0;
};

// Where an event may go: its day's rows start after blockStart; a time row of
// the block past lastSlot is not used, nor any row from the totals row on;
// a long event shades at most down to lastShaded.
struct DayBlock {
    int blockStart = 0;
    int lastSlot = INT16_MAX;
    int lastShaded = INT16_MAX;
};

struct Placement {
    std::int16_t row = 0;  // what TimeToGridRow gave
    int gridRow = -1;      // where the event went; -1 when it was not placed
};

void setColour(std::optional<QColor>& target, std::int32_t colour)
{
    // A colour the grid would refuse leaves the cell as it was.
    if (colourAccepted(colour)) target = toQColor(colour);
}

std::string_view trimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The date field of a record line (its second field), without parsing the
// rest: empty when the line has no second separator, as the record reader
// leaves it.
std::string_view dateField(std::string_view line)
{
    const auto first = line.find(RecordSeparator);
    if (first == std::string_view::npos) return {};
    const auto second = line.find(RecordSeparator, first + 1);
    if (second == std::string_view::npos) return {};
    return line.substr(first + 1, second - first - 1);
}

class GridFill {
public:
    GridFill(QTableWidget* grid, const MultiUserGridState& state)
        : grid_(grid),
          slots_(state.slotTable),
          rowHeightMin_(state.rowHeightMin),
          rows_(grid->rowCount()),
          columns_(grid->columnCount()),
          rowEvents_(std::size_t(rows_) + 2),
          rowMinutes_(std::size_t(rows_) + 2),
          columnEvents_(std::size_t(columns_) + 3),
          columnMinutes_(std::size_t(columns_) + 3)
    {
    }

    Placement place(EventRecord& record, int column, bool showLocation, bool showDetails,
                    const DayBlock& block);
    void count(int row, int column, const std::string& length);
    void setHeading(const QDate& date);
    void writeTotals();
    void writeToGrid();

private:
    Cell& cell(int row, int column);
    const std::string& heading(int column);
    void shade(const EventRecord& record, std::int64_t start, int r, bool joined, int column,
               const DayBlock& block);
    void fitRowHeight(int row, int column);

    QTableWidget* grid_;
    const TimeSlotTable& slots_;
    const std::int16_t rowHeightMin_;
    const int rows_;
    const int columns_;
    std::unordered_map<std::int64_t, Cell> cells_;
    std::unordered_map<int, std::string> headings_;
    std::unordered_map<int, int> rowHeights_;
    std::vector<std::int64_t> rowEvents_, rowMinutes_, columnEvents_, columnMinutes_;
};

Cell& GridFill::cell(int row, int column)
{
    const auto [it, added] = cells_.try_emplace(std::int64_t(row) * columns_ + column);
    Cell& c = it->second;
    if (added) {
        c.text = cellText(grid_, row, column);
        const QTableWidgetItem* item = grid_->item(row, column);
        const QVariant font = item ? item->data(Qt::FontRole) : QVariant();
        const QFont f = font.isValid() ? font.value<QFont>() : grid_->font();
        c.fontSize = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
    }
    return c;
}

const std::string& GridFill::heading(int column)
{
    const auto [it, added] = headings_.try_emplace(column);
    if (added) it->second = cellText(grid_, 0, column);
    return it->second;
}

Placement GridFill::place(EventRecord& record, int column, bool showLocation, bool showDetails,
                          const DayBlock& block)
{
    const std::string& time = record.TimeEvent;
    std::int16_t hour = valInt16(time.substr(0, 2)).value_or(0);
    const std::int16_t minute =
        valInt16(time.size() > 2 ? time.substr(time.size() - 2) : time).value_or(0);
    // Before the row lookup raises an early hour to the first one shown.
    const std::int64_t start = std::int64_t(hour) * 60 + minute;
    Placement placed;
    placed.row = TimeToGridRow(slots_, hour, minute);
    const int r = block.blockStart + placed.row;
    // A minute below 0 would give the heading row: nothing goes above the
    // first slot, as nothing goes on or below the totals row.
    if (placed.row < 1 || placed.row > block.lastSlot || r >= rows_ - 1 || column < 0 ||
        column >= columns_)
        return placed;
    placed.gridRow = r;

    const bool usage = IsUsageRecord(record);
    Cell& own = cell(r, column);
    own.alignLeft = true;
    setColour(own.fore, glbNormalForeColor);
    setColour(own.back, glbNormalBackColor);
    if (usage && own.text.empty()) {
        setColour(own.fore, glbPCFileForeColor);
        setColour(own.back, glbPCFileBackColor);
    }

    own.textChanged = true;
    if (trim(own.text).empty()) {
        // The first event of the cell.
        if (showLocation) {
            if (record.url.empty()) record.url = usage ? "At Desk" : record.ActionToPerform;
            own.text = record.url;
        }
        if (showDetails) own.text += (showLocation ? ": " : " ") + trim(record.details);
        if (!showLocation && !showDetails) own.text = record.length;
        const std::string creator = trim(record.ContactID);
        if (!creator.empty() && !equalsNoCase(creator, heading(column)))
            own.text += " (" + record.ContactID + ")";

        shade(record, start, r, false, column, block);
    } else {
        // The cell holds an event already.
        setColour(own.fore, glbMultiForeColor);
        if (showDetails)
            own.text += CRLF + "   (" + record.TimeEvent + ")" + record.details;
        else if (showLocation)
            own.text = "Multiple Events";
        else
            own.text = Str(Val(record.length) + Val(own.text));
        setColour(own.back, glbMultiBackColor);
        // Its own rows below are busy too, or the grid would offer a time
        // the user has taken; its cell keeps the colours of several events.
        shade(record, start, r, true, column, block);
    }

    if (record.status == "Private") own.fore = greyTextColour();
    if (glbWordwrap && glbAutosize) fitRowHeight(r, column);
    return placed;
}

// The spanning colours for the rows an event at row r keeps busy besides
// its own: "." in their empty cells and ". " in TOTAL. Those are the slot
// rows its time, from start (minutes from midnight) for its length, overlaps
// at all, so one that begins or ends inside a slot marks that slot too; an
// event that fits its own row marks nothing more. A row an event joins
// (joined) keeps the colours of several events. Rows past the block's last
// shaded row or the grid are left alone.
void GridFill::shade(const EventRecord& record, std::int64_t start, int r, bool joined, int column,
                     const DayBlock& block)
{
    const auto [first, last] =
        overlappedSlotRows(slots_, start, Val(record.length), r - block.blockStart);
    if (first >= last) return;
    const std::int64_t top = std::int64_t(block.blockStart) + first;
    const std::int64_t bottom = std::min<std::int64_t>(
        {std::int64_t(block.blockStart) + last, block.lastShaded, rows_ - 1});
    for (std::int64_t row = top; row <= bottom; ++row) {
        if (joined && row == r) continue;
        Cell& shaded = cell(int(row), column);
        setColour(shaded.back, glbSpanningBackColor);
        setColour(shaded.fore, glbSpanningForeColor);
        if (shaded.text.empty()) {
            shaded.text = ".";
            shaded.textChanged = true;
        }
        if (columns_ <= TotalColumn) continue;
        Cell& total = cell(int(row), TotalColumn);
        total.text = ". ";
        total.textChanged = true;
    }
}

// The height the cell's text needs at about five twips of width per point
// of font size and character, within the grid's bounds.
void GridFill::fitRowHeight(int row, int column)
{
    const Cell& c = cell(row, column);
    const double charsWidth = colWidth(grid_, column) / 5.0;
    if (charsWidth <= 0) return;
    const std::int64_t lines =
        std::min(roundHalfEven(c.fontSize * double(c.text.size()) / charsWidth), MaxFitLines);
    const std::int64_t height = (lines + 1) * LineTwips;
    if (height > rowHeightMin_ && height < std::int64_t(glbRowHeightMax) + FitMarginTwips)
        rowHeights_[row] = int(height);
}

void GridFill::count(int row, int column, const std::string& length)
{
    const double minutes = Val(length);
    auto add = [minutes](std::int64_t& events, std::int64_t& total) {
        ++events;
        total = roundHalfEven(double(total) + minutes);
    };
    add(rowEvents_[std::size_t(row)], rowMinutes_[std::size_t(row)]);
    add(columnEvents_[std::size_t(column)], columnMinutes_[std::size_t(column)]);
    add(columnEvents_[TotalColumn], columnMinutes_[TotalColumn]);
}

void GridFill::setHeading(const QDate& date)
{
    if (rows_ < 1) return;
    for (int c = 0; c <= 1 && c < columns_; ++c) {
        Cell& h = cell(0, c);
        h.text = FormatDate(date, c == 0 ? "DDD" : "d");
        h.textChanged = true;
    }
}

void GridFill::writeTotals()
{
    if (rows_ < 2 || columns_ <= TotalColumn) return;
    for (int r = 1; r <= rows_ - 1; ++r) {
        if (rowMinutes_[std::size_t(r)] < 1) continue;
        Cell& total = cell(r, TotalColumn);
        total.text = Format(double(rowMinutes_[std::size_t(r)]), "###,###") + " min (" +
                     Format(double(rowEvents_[std::size_t(r)]), "###,###") + " events)";
        total.textChanged = true;
    }
    for (int c = TotalColumn; c <= columns_ - 1; ++c) {
        Cell& total = cell(rows_ - 1, c);
        setColour(total.back, TotalsBackColor);
        setColour(total.fore, TotalsForeColor);
        if (columnEvents_[std::size_t(c)] < 1) continue;
        total.text = Format(double(columnMinutes_[std::size_t(c)]), "###") + " min in " +
                     Format(double(columnEvents_[std::size_t(c)]), "###") + " events";
        total.textChanged = true;
    }
}

void GridFill::writeToGrid()
{
    for (const auto& [key, c] : cells_) {
        if (!c.textChanged && !c.fore && !c.back && !c.alignLeft) continue;
        const int row = int(key / columns_), column = int(key % columns_);
        QTableWidgetItem* item = grid_->item(row, column);
        const bool made = !item;
        if (made) item = newGridCell(grid_, row, column);
        if (c.textChanged) item->setText(toDisplay(c.text));
        if (c.alignLeft) setCellAlignment(item, 0);
        if (c.back) item->setBackground(*c.back);
        if (c.fore) item->setForeground(*c.fore);
        if (made) grid_->setItem(row, column, item);
    }
    for (const auto& [row, height] : rowHeights_) setRowHeight(grid_, row, height);
}

// The results file's bytes; nothing when it cannot be used, with one log line.
std::string readResultsFile()
{
    const std::string& path = glbResultsFile;
    CappedRead results = readFileCapped(path, MonthFileCap);
    switch (results.status) {
        case ReadStatus::Ok:
            return std::move(results.bytes);
        case ReadStatus::Missing:
            WriteLog("No results file to show: " + path, 0);
            break;
        case ReadStatus::NotRegular:
            WriteLog("The results file " + path + " is not a plain file - not read", 0);
            break;
        case ReadStatus::TooBig: {
            const std::string aside = setFileAside(path);
            WriteLog("The results file " + path + " is over its size limit - " +
                         (aside.empty() ? "it could not be set aside" : "set aside as " + aside),
                     0);
            break;
        }
        case ReadStatus::Failed:
            WriteLog("The results file " + path + " cannot be read", 0);
            break;
    }
    return {};
}

void fillGrid(QTreeWidget* userList, QTableWidget* grid, const QDate& firstDate, int dayCount,
              bool severalDays, bool showLocation, bool showDetails, bool showUsage)
{
    if (!grid) return;
    const MultiUserGridState& state = multiUserGridState();
    GridFill fill(grid, state);
    fill.setHeading(firstDate);

    // The user columns by upper-cased name; the first of two equal names wins.
    std::unordered_map<std::string, int> columns;
    const std::vector<MultiUser> users = tickedUsers(userList);
    for (std::size_t i = 0; i < users.size(); ++i)
        columns.try_emplace(toUpper(users[i].tag), int(i) + 3);

    // The days shown, by their "yyyymmdd".
    const int days = std::max(dayCount, 1);
    std::vector<std::string> dates;
    dates.reserve(std::size_t(days));
    for (int d = 0; d < days; ++d) dates.push_back(FormatDate(firstDate.addDays(d), "yyyymmdd"));
    std::unordered_map<std::string_view, int> dayOf;
    for (int d = 0; d < days; ++d) dayOf.try_emplace(dates[std::size_t(d)], d + 1);

    const int slotCount = std::max<int>(state.slotTable.SlotCount, 0);
    const std::string bytes = readResultsFile();
    std::string user;
    int column = 0;
    EventRecord record;
    for (std::string_view raw : splitLines(bytes)) {
        const std::string_view line = trimBlanks(raw);
        if (line.empty()) continue;
        if (line.front() == ';') {
            user = GetUserFromResultsHeader(std::string(line));
            const auto found = columns.find(toUpper(user));
            column = found == columns.end() ? 0 : found->second;
            continue;
        }
        const auto day = dayOf.find(dateField(line));
        if (day == dayOf.end()) continue;
        ParseRecordLine(line, record);
        if (!showUsage && IsUsageRecord(record)) continue;
        if (column == 0) {
            if (!severalDays) WriteLog("Unknown user in results.txt - '" + user + "'", 0);
            continue;
        }
        DayBlock block;
        if (severalDays) {
            // Each day into its own rows; a time past the day's last slot
            // would land in the next day's rows and is not shown.
            block.blockStart = (day->second - 1) * (slotCount + 1);
            block.lastSlot = slotCount;
            block.lastShaded = day->second * (slotCount + 1);
        }
        const Placement placed = fill.place(record, column, showLocation, showDetails, block);
        if (placed.gridRow >= 0) fill.count(placed.gridRow, column, record.length);
    }

    fill.writeTotals();
    fill.writeToGrid();
    // The weekday and the day stand in narrow columns: where the desktop
    // has no narrow face for their font, they are narrowed to show whole.
    for (int c = 0; c <= 1 && c < grid->columnCount(); ++c) fitCellText(grid, 0, c);
}

}  // namespace

void FillGridOneDay(QTreeWidget* userList, QTableWidget* grid, const QDate& date, bool showLocation,
                    bool showDetails, bool showUsage)
{
    fillGrid(userList, grid, date, 1, false, showLocation, showDetails, showUsage);
}

void FillGridSeveralDays(QTreeWidget* userList, QTableWidget* grid, const QDate& firstDate,
                         std::int16_t dayCount, bool showLocation, bool showDetails, bool showUsage)
{
    fillGrid(userList, grid, firstDate, dayCount, true, showLocation, showDetails, showUsage);
}

std::int16_t PlaceEventInGrid(EventRecord& record, QTableWidget* grid, int column,
                              bool showLocation, bool showDetails)
{
    if (!grid) return 0;
    GridFill fill(grid, multiUserGridState());
    const Placement placed = fill.place(record, column, showLocation, showDetails, DayBlock{});
    fill.writeToGrid();
    return placed.row;
}

}  // namespace daybrook
