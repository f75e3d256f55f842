// SpreadModel::applyRowOrder: rows moved as a whole, so that every call by row number (texts,
// the active cell, editing, find, export) acts on the rows where they now stand.
#include "grid/SpreadModel.h"

#include <QElapsedTimer>
#include <memory>

namespace grid {

namespace {

// How long one slice of moving columns lasts at most: the window paints between two.
constexpr qint64 kRowOrderSliceMs = 20;

}  // namespace

void SpreadModel::applyRowOrder(std::span<const int> order) {
    const std::function<bool()> slice = rowOrderSlices(std::vector<int>(order.begin(), order.end()));
    while (slice()) {}
}

std::function<bool()> SpreadModel::rowOrderSlices(std::vector<int> order,
                                                  std::function<void(int moved, int all)> progress) {
    if (int(order.size()) != rows_)
        return [] { return false; };
    std::vector<int> newRowOf(size_t(rows_), -1);  // [old row] -> new row
    for (int i = 0; i < rows_; ++i) {
        const int old = order[size_t(i)];
        if (!isRow(old) || newRowOf[size_t(old)] != -1)
            return [] { return false; };
        newRowOf[size_t(old)] = i;
    }
    // Each column is written in its new order beside the old one (the view may paint from the
    // old ones between the slices), and they are all swapped in at once.
    struct Moving {
        std::vector<int> order, newRowOf;
        std::vector<TextColumn> movedCells;
        size_t next = 0;
        std::function<void(int, int)> progress;
    };
    auto m = std::make_shared<Moving>();
    m->order = std::move(order);
    m->newRowOf = std::move(newRowOf);
    m->movedCells.resize(cells_.size());
    m->progress = std::move(progress);
    return [this, m]() -> bool {
        if (m->next < cells_.size()) {
            QElapsedTimer slice;
            slice.start();
            do {
                TextColumn& moved = m->movedCells[m->next];  // written in row order: appends only
                const TextColumn& column = cells_[m->next];
                for (int i = 0; i < rows_; ++i)
                    moved.set(i, column.view(m->order[size_t(i)]));
                ++m->next;
            } while (m->next < cells_.size() && slice.elapsed() < kRowOrderSliceMs);
            if (m->progress)
                m->progress(int(m->next), int(cells_.size()));
            return true;
        }
        if (m->next == cells_.size()) {
            ++m->next;
            finishRowOrder(m->order, m->newRowOf, m->movedCells);
        }
        return false;
    };
}

void SpreadModel::finishRowOrder(const std::vector<int>& order, const std::vector<int>& newRowOf,
                                 std::vector<TextColumn>& movedCells) {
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
        util::PodBuffer<RowTag> tags;
        RowTag* to = tags.grow(rowTags_.size());
        for (int i = 0; i < rows_; ++i)
            to[i] = rowTags_[size_t(order[size_t(i)])];
        rowTags_ = std::move(tags);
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
