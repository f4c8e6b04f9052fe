/*
 * Holds a file's record lines in three parallel vectors of equal length (the line, its colour, its
 * tick) and serves them to a view as a flat list. setRecords fills them and clears every tick, the
 * view ticks rows through setData, and removeTicked closes up the kept rows. Both refills run
 * inside a model reset, so the view rereads every row.
 */
#include "datatools/rawmill/RecordListModel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "platform/GuiSeams.h"
#include "platform/TextConv.h"

namespace daybrook {

void RecordListModel::setRecords(std::vector<std::string> lines,
                                 const std::vector<RecordKind>& kinds)
{
    beginResetModel();
    lines_ = std::move(lines);
    // A line past the end of kinds keeps colour 0, the same colour RecordKind::None gets.
    colours_.assign(lines_.size(), 0);
    for (std::size_t i = 0; i < lines_.size() && i < kinds.size(); ++i)
        colours_[i] = recordKindColour(kinds[i]);
    ticked_.assign(lines_.size(), false);
    endResetModel();
}

void RecordListModel::clear()
{
    setRecords({}, {});
}

void RecordListModel::removeTicked()
{
    beginResetModel();
    std::size_t to = 0;
    // from reads every row and to marks where the next kept row lands: with rows 0 to 3 and row 1
    // ticked, rows 2 and 3 move to 1 and 2, and to ends at 3.
    for (std::size_t from = 0; from < lines_.size(); ++from) {
        if (ticked_[from]) continue;
        if (to != from) {
            lines_[to] = std::move(lines_[from]);
            colours_[to] = colours_[from];
        }
        ++to;
    }
    lines_.resize(to);
    colours_.resize(to);
    ticked_.assign(to, false);
    endResetModel();
}

int RecordListModel::longestRow() const
{
    const auto it = std::max_element(
        lines_.begin(), lines_.end(),
        [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    // -1 on an empty list, which showRecordsOf turns into an empty widest text.
    return it == lines_.end() ? -1 : static_cast<int>(it - lines_.begin());
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    // rowCount() with its default parent is the list's size, so an index from before a reset reads
    // as nothing.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole: {
            // The field separators show as bars: as they stand they would
            // draw as boxes, or as nothing between two fields.
            std::string shown = lines_[row];
            std::replace(shown.begin(), shown.end(), RecordSeparator, '|');
            return toDisplay(shown);
        }
        case Qt::ForegroundRole:
            return QBrush(colourFromBgr(colours_[row]));
        case Qt::CheckStateRole:
            return static_cast<int>(ticked_[row] ? Qt::Checked : Qt::Unchecked);
        default:
            return {};
    }
}

bool RecordListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::CheckStateRole) return false;
    // Any value but Checked, PartiallyChecked included, unticks the row.
    ticked_[static_cast<std::size_t>(index.row())] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

}  // namespace daybrook
