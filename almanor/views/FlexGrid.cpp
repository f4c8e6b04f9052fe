#include "almanor/views/FlexGrid.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <memory>
#include <utility>

#include "almanor/views/WrappedCellText.h"
#include "foundation/modControlHandling.h"
#include "platform/ProgramInfo.h"
#include "platform/TextConv.h"

namespace daybrook {

namespace {

const char* const BackFixedProperty = "BackColorFixed";
const char* const ForeFixedProperty = "ForeColorFixed";
const char* const GridFixedProperty = "GridColorFixed";

// Draws the cells as Qt's own delegate does, with two differences. The
// text of a word-wrapped, top-aligned cell is laid out here once, when the
// cell first shows it (or shows it in another font, alignment or size), and
// only as far as the cell shows it; each paint draws that layout as the
// style would draw the text, so a redisplay that leaves a cell as it was
// lays out nothing. The style itself lays out the whole text on every
// paint, three times, and a cell of the month may hold hundreds of wrapped
// lines of which a few are seen. And once the grid has colours of its own (cellColours): once the
// empty area has a colour of its own, the viewport no longer paints the
// cells' background, so each cell without a colour of its own gets the
// grid's cell background here; the fixed cells get their line colour here
// too.
class FlexGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool cellColours = false;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        if (cellColours && !index.data(Qt::BackgroundRole).isValid())
            painter->fillRect(option.rect, option.palette.base());
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        if (drawnHere(opt, style)) {
            // All the style draws of such a cell besides its text: its
            // background or the selection's, nothing for a plain cell.
            if ((opt.state & QStyle::State_Selected) || opt.backgroundBrush.style() != Qt::NoBrush)
                style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
            if (!opt.text.isEmpty()) drawText(painter, opt, index, style);
        } else {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        }
        const QVariant line = parent() ? parent()->property(GridFixedProperty) : QVariant();
        if (cellColours && line.isValid() && (index.row() == 0 || index.column() == 0)) {
            painter->save();
            painter->setPen(line.value<QColor>());
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

private:
    struct LaidOut {
        QString text;
        QFont font;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction;
        QSize cell;
        QRect area;  // from the cell's top left corner
        std::shared_ptr<QTextLayout> lines;
    };

    // An empty cell, or one of word-wrapped, top-aligned text, drawn by one
    // of Qt's own styles, whose drawing of it this follows. One with an icon
    // or a check box, with the focus or in editing keeps the style's own
    // drawing: its focus or edit frame comes after the text.
    static bool drawnHere(const QStyleOptionViewItem& opt, const QStyle* style)
    {
        const QString name = style->name();
        if (name.compare("fusion", Qt::CaseInsensitive) != 0 &&
            name.compare("windows", Qt::CaseInsensitive) != 0)
            return false;
        const auto drawnByStyle =
            QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator;
        const bool wrappedFromTop = (opt.features & QStyleOptionViewItem::WrapText) &&
                                    (opt.displayAlignment & Qt::AlignTop);
        return (opt.text.isEmpty() || wrappedFromTop) && !(opt.features & drawnByStyle) &&
               !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing));
    }

    // Where the style puts the text: the text's rectangle less the margins
    // it keeps at its sides.
    static QRect textArea(const QStyleOptionViewItem& opt, const QStyle* style)
    {
        const QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        const int margin =
            style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        return rect.adjusted(margin, 0, -margin, 0);
    }

    void drawText(QPainter* painter, QStyleOptionViewItem& opt, const QModelIndex& index,
                  const QStyle* style) const
    {
        const LaidOut& text = laidOut(opt, index, style);

        QPalette::ColorGroup group =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected
                                                     ? QPalette::HighlightedText
                                                     : QPalette::Text));
        text.lines->draw(painter, text.area.topLeft() + opt.rect.topLeft());
        painter->restore();
    }

    const LaidOut& laidOut(QStyleOptionViewItem& opt, const QModelIndex& index,
                           const QStyle* style) const
    {
        constexpr qsizetype KeptCells = 4096;
        const quint64 key = (quint64(quint32(index.row())) << 32) | quint32(index.column());
        const auto it = laidOut_.constFind(key);
        if (it != laidOut_.cend() && it->cell == opt.rect.size() && it->text == opt.text &&
            it->font == opt.font && it->alignment == opt.displayAlignment &&
            it->direction == opt.direction)
            return *it;
        // The text's place does not depend on the text: a short stand-in
        // spares the style laying out the whole text to find it.
        const QString text = std::exchange(opt.text, QStringLiteral("x"));
        const QRect area = textArea(opt, style);
        opt.text = text;
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        option.setTextDirection(opt.direction);
        option.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        const QString shown =
            visibleWrappedText(opt.text, opt.font, option, area.width(), area.height());
        auto lines = std::make_shared<QTextLayout>(shown, opt.font);
        lines->setTextOption(option);
        lines->setCacheEnabled(true);
        lines->beginLayout();
        qreal top = 0;
        for (QTextLine line = lines->createLine(); line.isValid(); line = lines->createLine()) {
            line.setLineWidth(area.width());
            line.setPosition(QPointF(0, top));
            top += line.height();
        }
        lines->endLayout();
        if (laidOut_.size() >= KeptCells) laidOut_.clear();
        return *laidOut_.insert(
            key, LaidOut{opt.text, opt.font, opt.displayAlignment, opt.direction, opt.rect.size(),
                         area.translated(-opt.rect.topLeft()), lines});
    }

    mutable QHash<quint64, LaidOut> laidOut_;
};

FlexGridDelegate* flexGridDelegate(QTableWidget* grid)
{
    auto* delegate = dynamic_cast<FlexGridDelegate*>(grid->itemDelegate());
    if (!delegate) {
        delegate = new FlexGridDelegate(grid);
        grid->setItemDelegate(delegate);
    }
    return delegate;
}

void useFlexGridDelegate(QTableWidget* grid)
{
    flexGridDelegate(grid)->cellColours = true;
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
    flexGridDelegate(grid);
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
    if (!name.empty()) setDesignFamily(f, QString::fromStdString(name));
    if (size > 0) f.setPointSize(size);
    f.setBold(bold);
    item->setFont(f);
}

void fitCellText(QTableWidget* grid, int row, int column)
{
    QTableWidgetItem* item = grid ? grid->item(row, column) : nullptr;
    if (!item) return;
    // The room the delegate draws the text in: the cell less its grid line
    // and the style's margins at either side.
    int cellWidth = 0;
    for (int c = column; c < column + std::max(grid->columnSpan(row, column), 1); ++c)
        cellWidth += grid->columnWidth(c);
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const int room = cellWidth - (grid->showGrid() ? 1 : 0) - 2 * margin;
    if (room <= 0) return;
    const QStringList words = item->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    // From the face's own width, so that a cell narrowed before widens again
    // with its column.
    QFont own = item->font();
    own.setStretch(QFont::AnyStretch);
    const QFont font = narrowedToFit(own, words, room);
    if (font == item->font()) return;
    item->setFont(font);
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
