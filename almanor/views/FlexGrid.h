#pragma once

#include <QColor>
#include <QVariant>
#include <cstdint>
#include <string>

class QTableWidget;
class QTableWidgetItem;

namespace daybrook {

// The timed grid is a QTableWidget standing in for a flexible grid: row 0 is
// its fixed heading row and column 0 its fixed column, both ordinary cells of
// the table (Qt's own headers stay hidden). Sizes come in twips and are turned
// into pixels here, once. Column data and row data ride on the header items.
constexpr int ColDataRole = 0x0100 + 2;  // Qt::UserRole + 2
constexpr int RowDataRole = 0x0100 + 3;

// Colours are kept as the settings file holds them: 0x00BBGGRR. Like the
// grid control, the views refuse a negative value or one with a high byte.
bool colourAccepted(std::int32_t colour);
QColor toQColor(std::int32_t colour);

// Hides Qt's headers, lets rows and columns shrink to 0 and turns editing off.
void initFlexGrid(QTableWidget* grid);
// Clear: every cell, every merge and every row and column value goes.
void clearFlexGrid(QTableWidget* grid);

enum class GridColour {
    BackColor,
    BackColorFixed,
    ForeColor,
    ForeColorFixed,
    // The lines around the fixed cells, and the area beyond the last row and
    // column. Until one of them is set the grid looks as Qt draws it.
    GridColorFixed,
    BackColorBkg,
};
// False, leaving the grid as it was, when the colour is refused.
bool setGridColour(QTableWidget* grid, GridColour which, std::int32_t colour);

// The cell's item, made on first use; a new cell of the fixed row or column
// takes the grid's fixed colours.
QTableWidgetItem* gridCell(QTableWidget* grid, int row, int column);
// A new item for the cell as gridCell makes it, not yet in the grid: a caller
// that fills many cells sets its properties first and then places it with
// setItem, so the grid hears of the cell once rather than once a property.
QTableWidgetItem* newGridCell(const QTableWidget* grid, int row, int column);
void setCellText(QTableWidget* grid, int row, int column, const std::string& text);
std::string cellText(const QTableWidget* grid, int row, int column);
// 0 left top, 6 right top; other codes of the control are not in use.
void setCellAlignment(QTableWidgetItem* item, int code);
void setCellFont(QTableWidgetItem* item, const std::string& name, int size, bool bold);

// Where none of the cell's words can be cut: a word wider than the cell's
// room for text narrows the cell's font (a condensed stretch of the same
// face, size and weight) until it shows whole. Call it once the cell has its
// text and its column its width, and again when the width changes: a cell
// whose words fit takes the face's own width back.
void fitCellText(QTableWidget* grid, int row, int column);

void setColWidth(QTableWidget* grid, int column, int twips);
int colWidth(const QTableWidget* grid, int column);
void setRowHeight(QTableWidget* grid, int row, int twips);
int rowHeight(const QTableWidget* grid, int row);
// Where the column's cells start, from the grid's left edge.
int cellLeft(const QTableWidget* grid, int column);

void setColData(QTableWidget* grid, int column, const QVariant& value);
QVariant colData(const QTableWidget* grid, int column);
void setRowData(QTableWidget* grid, int row, std::int32_t value);
std::int32_t rowData(const QTableWidget* grid, int row);

// Shows each run of equal, non-empty texts below the heading row of the
// column as one merged cell.
void mergeColumn(QTableWidget* grid, int column);

// FixedCols: the cells already made in the first count columns become
// headings, as gridCell makes those of row 0 and column 0 (never selected,
// the fixed colours). Row 0 stays the one fixed row (FixedRows 1).
void setFixedCols(QTableWidget* grid, int count);

}  // namespace daybrook
