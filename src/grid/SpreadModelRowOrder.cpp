// SpreadModel::applyRowOrder: rows moved as a whole, so that every call by row number (texts,
// the active cell, editing, find, export) acts on the rows where they now stand.
#include "grid/SpreadModel.h"

namespace grid {

void SpreadModel::applyRowOrder(std::span<const int> order) { applyRowOrder(order, {}); }

void SpreadModel::applyRowOrder(std::span<const int> order, const std::function<void()>& step) {
    if (int(order.size()) != rows_)
        return;
    std::vector<int> newRowOf(size_t(rows_), -1);  // [old row] -> new row
    for (int i = 0; i < rows_; ++i) {
        const int old = order[size_t(i)];
        if (!isRow(old) || newRowOf[size_t(old)] != -1)
            return;
        newRowOf[size_t(old)] = i;
    }
    // Each column is written in its new order beside the old one (the view may paint from the
    // old ones between the steps), and they are all swapped in at once.
    std::vector<TextColumn> movedCells(cells_.size());
    for (size_t c = 0; c < cells_.size(); ++c) {
        TextColumn& moved = movedCells[c];  // written in row order: appends only
        const TextColumn& column = cells_[c];
        for (int i = 0; i < rows_; ++i)
            moved.set(i, column.view(order[size_t(i)]));
        if (step)
            step();
    }
    const bool tell = redraw_;
    if (tell)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    cells_.swap(movedCells);
    movedCells.clear();
    std::vector<char> hidden(rowHidden_.size());
    for (int i = 0; i < rows_; ++i)
        hidden[size_t(i)] = rowHidden_[size_t(order[size_t(i)])];
    rowHidden_.swap(hidden);
    if (!rowTags_.empty()) {
        std::vector<RowTag> tags(rowTags_.size());
        for (int i = 0; i < rows_; ++i)
            tags[size_t(i)] = rowTags_[size_t(order[size_t(i)])];
        rowTags_.swap(tags);
    }

    // The header row (kHeader) keeps its settings.
    auto newRow = [&](int r) { return isRow(r) ? newRowOf[size_t(r)] : r; };
    std::map<int, FormatPatch> rowFormats;
    for (const auto& [r, p] : rowFormats_)
        rowFormats.emplace(newRow(r), p);
    rowFormats_.swap(rowFormats);
    auto moveCells = [&](auto& map) {
        std::remove_reference_t<decltype(map)> moved;
        for (auto& [key, value] : map)
            moved.emplace(std::make_pair(newRow(key.first), key.second), std::move(value));
        map.swap(moved);
    };
    moveCells(cellFormats_);
    moveCells(cellFormulas_);
    usedRowsExact_ = false;
    searchPlanChanged();

    if (tell) {
        // The current cell and the selection go with their rows.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& i : from)
            to.append(isRow(i.row()) ? index(newRowOf[size_t(i.row())], i.column()) : i);
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        emit hiddenChanged();
    }
}

}  // namespace grid
