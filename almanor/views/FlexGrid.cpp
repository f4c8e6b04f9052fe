#include "almanor/views/FlexGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>

#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

const char* const BackFixedProperty = "BackColorFixed";
const char* const ForeFixedProperty = "ForeColorFixed";
const char* const GridFixedProperty = "GridColorFixed";

// Once the empty area has a colour of its own, the viewport no longer paints
// the cells' background: each cell without a colour of its own gets the
// grid's cell background here. The fixed cells get their line colour here too.
class FlexGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        if (!index.data(Qt::BackgroundRole).isValid())
            painter->fillRect(option.rect, option.palette.base());
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant line = parent() ? parent()->property(GridFixedProperty) : QVariant();
        if (line.isValid() && (index.row() == 0 || index.column() == 0)) {
            painter->save();
            painter->setPen(line.value<QColor>());
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }
};

void useFlexGridDelegate(QTableWidget* grid)
{
    if (!dynamic_cast<FlexGridDelegate*>(grid->itemDelegate()))
        grid->setItemDelegate(new FlexGridDelegate(grid));
}

QTableWidgetItem* headerItem(QTableWidget* grid, int index, bool column)
{
    QTableWidgetItem* item =
        column ? grid->horizontalHeaderItem(index) : grid->verticalHeaderItem(index);
    if (!item) {
        item = new QTableWidgetItem;
        if (column)
            grid->setHorizontalHeaderItem(index, item);
        else
            grid->setVerticalHeaderItem(index, item);
    }
    return item;
}

}  // namespace

bool colourAccepted(std::int32_t colour)
{
    return colour >= 0 && colour <= 0xFFFFFF;
}

QColor toQColor(std::int32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void initFlexGrid(QTableWidget* grid)
{
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setMinimumSectionSize(0);
    grid->verticalHeader()->setMinimumSectionSize(0);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Like the grid control: text that does not fit is cut at the cell's
    // edge, never replaced by dots.
    grid->setTextElideMode(Qt::ElideNone);
}

void clearFlexGrid(QTableWidget* grid)
{
    grid->clearSpans();
    grid->clear();
}

bool setGridColour(QTableWidget* grid, GridColour which, std::int32_t colour)
{
    if (!colourAccepted(colour)) return false;
    const QColor c = toQColor(colour);
    QPalette p = grid->palette();
    switch (which) {
        case GridColour::BackColor:
            p.setColor(QPalette::Base, c);
            grid->setPalette(p);
            break;
        case GridColour::ForeColor:
            p.setColor(QPalette::Text, c);
            grid->setPalette(p);
            break;
        case GridColour::BackColorFixed:
            grid->setProperty(BackFixedProperty, c);
            break;
        case GridColour::ForeColorFixed:
            grid->setProperty(ForeFixedProperty, c);
            break;
        case GridColour::GridColorFixed:
            useFlexGridDelegate(grid);
            grid->setProperty(GridFixedProperty, c);
            grid->viewport()->update();
            break;
        case GridColour::BackColorBkg: {
            useFlexGridDelegate(grid);
            QPalette area = grid->viewport()->palette();
            area.setColor(QPalette::Base, c);
            grid->viewport()->setPalette(area);
            break;
        }
    }
    return true;
}

namespace {

// Fixed cells are headings: never shown as selected, in the grid's fixed
// colours once it has them.
struct FixedLook {
    explicit FixedLook(const QTableWidget* grid)
        : back(grid->property(BackFixedProperty)), fore(grid->property(ForeFixedProperty))
    {
    }
    void apply(QTableWidgetItem* item) const
    {
        item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
        if (back.isValid()) item->setBackground(back.value<QColor>());
        if (fore.isValid()) item->setForeground(fore.value<QColor>());
    }
    const QVariant back;
    const QVariant fore;
};

}  // namespace

QTableWidgetItem* newGridCell(const QTableWidget* grid, int row, int column)
{
    auto* item = new QTableWidgetItem;
    if (row == 0 || column == 0) FixedLook(grid).apply(item);
    return item;
}

QTableWidgetItem* gridCell(QTableWidget* grid, int row, int column)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (item) return item;
    item = newGridCell(grid, row, column);
    grid->setItem(row, column, item);
    return item;
}

void setCellText(QTableWidget* grid, int row, int column, const std::string& text)
{
    gridCell(grid, row, column)->setText(toDisplay(text));
}

std::string cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? fromTyped(item->text()) : std::string();
}

void setCellAlignment(QTableWidgetItem* item, int code)
{
    item->setTextAlignment(code == 6 ? Qt::AlignRight | Qt::AlignTop
                                     : Qt::AlignLeft | Qt::AlignTop);
}

void setCellFont(QTableWidgetItem* item, const std::string& name, int size, bool bold)
{
    QFont f = item->font();
    if (!name.empty()) f.setFamily(QString::fromStdString(name));
    if (size > 0) f.setPointSize(size);
    f.setBold(bold);
    item->setFont(f);
}

void setColWidth(QTableWidget* grid, int column, int twips)
{
    grid->setColumnWidth(column, twipsToPixels(std::max(twips, 0)));
}

int colWidth(const QTableWidget* grid, int column)
{
    return pixelsToTwips(grid->columnWidth(column));
}

void setRowHeight(QTableWidget* grid, int row, int twips)
{
    grid->setRowHeight(row, twipsToPixels(std::max(twips, 0)));
}

int rowHeight(const QTableWidget* grid, int row)
{
    return pixelsToTwips(grid->rowHeight(row));
}

int cellLeft(const QTableWidget* grid, int column)
{
    // The sum of the widths before the column, plus the grid's own frame: the
    // grid may be hidden and not laid out, so its viewport cannot tell.
    int px = grid->frameWidth();
    for (int c = 0; c < column && c < grid->columnCount(); ++c) px += grid->columnWidth(c);
    return pixelsToTwips(px);
}

void setColData(QTableWidget* grid, int column, const QVariant& value)
{
    headerItem(grid, column, true)->setData(ColDataRole, value);
}

QVariant colData(const QTableWidget* grid, int column)
{
    const QTableWidgetItem* item = grid->horizontalHeaderItem(column);
    return item ? item->data(ColDataRole) : QVariant();
}

void setRowData(QTableWidget* grid, int row, std::int32_t value)
{
    headerItem(grid, row, false)->setData(RowDataRole, value);
}

std::int32_t rowData(const QTableWidget* grid, int row)
{
    const QTableWidgetItem* item = grid->verticalHeaderItem(row);
    return item ? item->data(RowDataRole).toInt() : 0;
}

void mergeColumn(QTableWidget* grid, int column)
{
    const int rows = grid->rowCount();
    int start = 1;
    while (start < rows) {
        const std::string text = cellText(grid, start, column);
        int end = start + 1;
        while (end < rows && !text.empty() && cellText(grid, end, column) == text) ++end;
        if (end - start > 1) grid->setSpan(start, column, end - start, 1);
        start = end;
    }
}

void setFixedCols(QTableWidget* grid, int count)
{
    // Column 0 is fixed from the start.
    const FixedLook look(grid);
    const int columns = std::min(count, grid->columnCount());
    for (int r = 1; r < grid->rowCount(); ++r)
        for (int c = 1; c < columns; ++c)
            if (QTableWidgetItem* item = grid->item(r, c)) look.apply(item);
}

}  // namespace daybrook
