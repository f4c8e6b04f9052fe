#include "almanor/views/TimedGrid.h"

#include <QFont>
#include <QListWidget>
#include <QTableWidget>
#include <algorithm>
#include <optional>
#include <vector>

#include "almanor/views/DayFilter.h"
#include "almanor/views/DisplaySettings.h"
#include "almanor/views/FlexGrid.h"
#include "almanor/views/PCUsageList.h"
#include "almanor/views/TimeSlotTable.h"
#include "diary_store/modPIM_Interface.h"
#include "foundation/modLog.h"
#include "platform/GuiSeams.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

// The bytes of an event cell's text ride beside the shown text: a text that
// is not UTF-8 is shown decoded as Latin-1 and would not read back the same.
constexpr int CellBytesRole = 0x0100 + 4;  // Qt::UserRole + 4

constexpr int LineTwips = 255;
constexpr std::int64_t MaxFitLines = 20;

// The number of a part of a time text, as a 16-bit value (0 when none).
std::int16_t timePart(const std::string& text)
{
    return valInt16(text).value_or(0);
}

// One cell of a day column as the fill leaves it. The fill works on these and
// writes each touched cell to the grid once at the end, so a slot holding
// hundreds of events costs one text for the grid, not one per event.
struct Cell {
    bool touched = false;
    std::string text;
    // The trimmed text is not empty: its first event has been placed.
    bool holdsEvent = false;
    bool textChanged = false;
    std::optional<QColor> back;
    std::optional<QColor> fore;
    double fontSize = 0;
};

class GridFill {
public:
    GridFill(const TimeSlotTable& slotTable, QTableWidget* grid)
        : slotTable_(slotTable),
          grid_(grid),
          rows_(grid->rowCount()),
          columns_(grid->columnCount()),
          cells_(std::size_t(std::max(rows_, 0)) * std::size_t(std::max(columns_, 0))),
          rowData_(std::size_t(std::max(rows_, 0))),
          rowHeights_(std::size_t(std::max(rows_, 0)))
    {
        widths_.reserve(std::size_t(std::max(columns_, 0)));
        for (int c = 0; c < columns_; ++c) widths_.push_back(colWidth(grid, c));
    }

    void place(const EventRecord& e, std::int16_t hour, std::int16_t minute, int column);
    void writeToGrid();

private:
    Cell& cell(int row, int column);
    static void setColour(std::optional<QColor>& target, std::int32_t colour)
    {
        // A colour the grid would refuse leaves the cell as it was.
        if (colourAccepted(colour)) target = toQColor(colour);
    }
    void fitRowHeight(int column);
    int shadeBusyRows(const EventRecord& e, std::int16_t hour, std::int16_t minute, int row,
                      int column, bool joined);

    const TimeSlotTable& slotTable_;
    QTableWidget* grid_;
    const int rows_;
    const int columns_;
    std::vector<Cell> cells_;
    std::vector<std::optional<std::int32_t>> rowData_;
    std::vector<std::optional<int>> rowHeights_;
    std::vector<int> widths_;
    int currentRow_ = 0;
};

Cell& GridFill::cell(int row, int column)
{
    Cell& cell = cells_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)];
    if (!cell.touched) {
        cell.touched = true;
        cell.text = gridCellText(grid_, row, column);
        cell.holdsEvent = !trim(cell.text).empty();
        const QTableWidgetItem* item = grid_->item(row, column);
        const QVariant font = item ? item->data(Qt::FontRole) : QVariant();
        const QFont f = font.isValid() ? font.value<QFont>() : grid_->font();
        cell.fontSize = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
    }
    return cell;
}

void GridFill::place(const EventRecord& e, std::int16_t hour, std::int16_t minute, int column)
{
    const int row = FindSlotRow(slotTable_, hour, minute);
    if (row < 1 || row >= rows_ || column < 2 || column >= columns_) {
        WriteLog("DisplayScheduleInGrid: no slot row for " + e.TimeEvent + " on " + e.DateEvent +
                     " ID=" + e.id,
                 1);
        return;
    }
    currentRow_ = row;
    Cell& first = cell(row, column);
    if (!first.holdsEvent) {
        first.text = trim(e.details);
        first.holdsEvent = !first.text.empty();
        first.textChanged = true;
        rowData_[std::size_t(row)] = GetKeyFromID(e.id);
        if (glbLogLevel >= 3)
            WriteLog(" DISPLAYSCHEDULEINGRID:  row=" + std::to_string(row) + "rowdata=" +
                         std::to_string(*rowData_[std::size_t(row)]) + " (on " + e.DateEvent +
                         " at " + e.TimeEvent + ") ID=" + e.id + " details=" + e.details,
                     3);
        // The rows the event keeps busy; the last one shaded stays current.
        currentRow_ = shadeBusyRows(e, hour, minute, row, column, false);
    } else {
        setColour(first.fore, glbMultiForeColor);
        rowData_[std::size_t(row)] = 0;
        first.text += " (" + e.TimeEvent + ")" + e.details;
        first.textChanged = true;
        setColour(first.back, glbMultiBackColor);
        // Its rows below are busy too; its own keeps the colours of several
        // events.
        shadeBusyRows(e, hour, minute, row, column, true);
    }

    Cell& current = cell(currentRow_, column);
    if (e.status == "Private") current.fore = greyTextColour();
    if (glbWordwrap && glbAutosize) fitRowHeight(column);
    if (isUsageReference(e.Reference)) {
        setColour(current.fore, glbPCFileForeColor);
        setColour(current.back, glbPCFileBackColor);
    }
}

// The spanning colours on every slot row the event's time overlaps, when it
// runs past its own row (at row); a row it joins (joined) is left alone.
// Rows past the grid's last row are not there to shade. Returns the last row
// shaded, or row when none was.
int GridFill::shadeBusyRows(const EventRecord& e, std::int16_t hour, std::int16_t minute, int row,
                            int column, bool joined)
{
    const auto [first, last] = overlappedSlotRows(slotTable_, std::int64_t(hour) * 60 + minute,
                                                  double(lengthMinutes(e.length)), row);
    if (first >= last) return row;
    const int bottom = std::min(last, rows_ - 1);
    for (int r = first; r <= bottom; ++r) {
        if (joined && r == row) continue;
        Cell& shaded = cell(r, column);
        setColour(shaded.back, glbSpanningBackColor);
        setColour(shaded.fore, glbSpanningForeColor);
    }
    return std::max(bottom, row);
}

// The height the current cell's text needs at about five twips of width per
// point of font size and character, within the configured bounds. A text too
// long for the maximum leaves the row as it is rather than cutting it down.
void GridFill::fitRowHeight(int column)
{
    const Cell& current = cell(currentRow_, column);
    const double charsWidth = widths_[std::size_t(column)] / 5.0;
    if (charsWidth == 0) return;
    const std::int64_t lines = std::min(
        roundHalfEven(double(current.text.size()) * current.fontSize / charsWidth), MaxFitLines);
    const std::int64_t height = (lines + 1) * LineTwips;
    if (height > glbRowHeightMin && height < std::int64_t(glbRowHeightMax) + LineTwips)
        rowHeights_[std::size_t(currentRow_)] = int(height);
}

void GridFill::writeToGrid()
{
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            const Cell& cell = cells_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)];
            if (!cell.touched || (!cell.textChanged && !cell.back && !cell.fore)) continue;
            QTableWidgetItem* item = gridCell(grid_, r, c);
            if (cell.textChanged) {
                item->setText(toDisplay(cell.text));
                item->setData(CellBytesRole,
                              QByteArray(cell.text.data(), qsizetype(cell.text.size())));
                setCellAlignment(item, 0);
            }
            if (cell.back) item->setBackground(*cell.back);
            if (cell.fore) item->setForeground(*cell.fore);
        }
        if (rowData_[std::size_t(r)]) setRowData(grid_, r, *rowData_[std::size_t(r)]);
        if (rowHeights_[std::size_t(r)]) setRowHeight(grid_, r, *rowHeights_[std::size_t(r)]);
    }
}

}  // namespace

std::string gridCellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    if (!item) return {};
    // The bytes stand only while the cell still shows what they say.
    const QVariant bytes = item->data(CellBytesRole);
    if (bytes.isValid()) {
        const QByteArray b = bytes.toByteArray();
        std::string text(b.constData(), std::size_t(b.size()));
        if (toDisplay(text) == item->text()) return text;
    }
    return fromTyped(item->text());
}

void DisplayScheduleInGrid(const TimeSlotTable& slotTable, QTableWidget* grid,
                           const QDate& firstDate, std::int16_t numDays, bool fileAccessInGrid,
                           QListWidget* usageList)
{
    if (!grid) return;
    grid->hide();
    glbShownEventCount = 0;
    glbTotalEventMinutes = 0;
    glbShownUsageCount = 0;
    glbTotalUsageMinutes = 0;

    GridFill fill(slotTable, grid);
    const DayIndex days;
    std::vector<EventRecord> events;
    // Usage lines go into their list together at the end, sorted once.
    std::vector<std::string> usageLines;
    for (int c = 2; c <= numDays + 1; ++c) {
        const QDate date = firstDate.addDays(c - 2);
        const std::int64_t count = FilterEvents(days, date, events, false, "");
        if (usageList)
            setListTag(usageList, glbNumDaysToDisplay == 1 ? "TimeDetails" : "DateTimeDetails");
        for (std::int64_t i = 0; i < count; ++i) {
            const EventRecord& e = events[std::size_t(i)];
            const std::int16_t hour = timePart(e.TimeEvent.substr(0, 2));
            const std::int16_t minute = timePart(
                e.TimeEvent.size() > 2 ? e.TimeEvent.substr(e.TimeEvent.size() - 2) : e.TimeEvent);
            if (takeForUsageList(e, fileAccessInGrid, usageList ? &usageLines : nullptr)) continue;
            ++glbShownEventCount;
            addToTotal(glbTotalEventMinutes, lengthMinutes(e.length));
            fill.place(e, hour, minute, c);
        }
    }
    if (usageList) addFileListLines(usageList, usageLines);
    fill.writeToGrid();
    grid->show();
}

}  // namespace daybrook
