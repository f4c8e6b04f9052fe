#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

#include "datatools/rawmill/DataFileCheck.h"

namespace daybrook {

// The records of the check window's list: one row per record line, its
// text the whole line (its field separators shown as bars), a check box,
// and the colour of its kind. A month of
// many thousand lines is held as its lines, not as as many widget items, so
// it shows at once.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Every line unticked, coloured by its kind.
    void setRecords(std::vector<std::string> lines, const std::vector<RecordKind>& kinds);
    void clear();
    // Takes the ticked rows out; the others keep their order.
    void removeTicked();

    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<bool>& ticked() const { return ticked_; }
    // The longest line, for the width of the list's column.
    int longestRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<std::string> lines_;
    std::vector<std::uint32_t> colours_;
    std::vector<bool> ticked_;
};

}  // namespace daybrook
