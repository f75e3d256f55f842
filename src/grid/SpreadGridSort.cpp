// The grid control's sorting by a column heading.
#include "grid/SpreadGrid.h"

#include "grid/SpreadGridPrivate.h"
#include "grid/SpreadModel.h"
#include "grid/SpreadSort.h"

#include <QHeaderView>
#include <algorithm>

namespace grid {

void SpreadGrid::sortRows(int col, Qt::SortOrder order) {
    if (col < 1 || col > maxCols())
        return;
    const int active = activeRow();
    // Reading the keys, sorting them and moving the rows each count for a third.
    const long total = 3L * std::max(model_->storedRowCount(), 1);
    RowSorter sorter(*model_, col - 1, order);
    std::vector<int> rowOrder;
    std::function<bool()> moving;  // once the order is known
    long sortSlices = 0;
    auto work = [&](const LongWorkStep& progress) -> bool {
        if (!progress) {  // no window to paint: all at once
            sorter.finish();
            rowOrder = sorter.order();
            model_->applyRowOrder(rowOrder);
            return false;
        }
        if (!moving) {
            if (sorter.slice()) {
                const long read = long(sorter.keysRead());
                // While the worker sorts, the bar moves on by a step per slice up to two thirds.
                const long done = read < sorter.keysToRead() ? read : read + 1024 * ++sortSlices;
                progress(std::min(done, total / 3 * 2), total);
                return true;
            }
            rowOrder = sorter.order();
            moving = model_->rowOrderSlices(rowOrder, [total, progress](int moved, int all) {
                progress(total / 3 * 2 + (total - total / 3 * 2) * moved / std::max(all, 1), total);
            });
            progress(total / 3 * 2, total);
        }
        return moving();
    };
    runLongWork(nullptr, work);
    if (int(rowOrder.size()) != model_->storedRowCount())
        return;
    std::vector<int> newRowOf(rowOrder.size() + 1, 0);  // [row] -> its row after the sort, from 1
    for (size_t i = 0; i < rowOrder.size(); ++i)
        newRowOf[size_t(rowOrder[i]) + 1] = int(i) + 1;
    moveRowHeights([&](int r) { return r >= 1 && r < int(newRowOf.size()) ? newRowOf[size_t(r)] : 0; });
    if (active >= 1 && active < int(newRowOf.size()))
        d_->activeRow = newRowOf[size_t(active)];
    d_->sortCol = col;
    d_->sortOrder = order;
    horizontalHeader()->setSortIndicator(col - 1, order);
}

void SpreadGrid::setLongWorkRunner(LongWorkRunner runner) { d_->longWork = std::move(runner); }

void SpreadGrid::runLongWork(QWidget* alsoHeld, const LongWork& work) {
    if (d_->longWork) {
        d_->longWork(alsoHeld, work);
        return;
    }
    while (work({})) {}
}

int SpreadGrid::sortedCol() const { return d_->sortCol; }
Qt::SortOrder SpreadGrid::sortOrder() const { return d_->sortOrder; }

void SpreadGrid::onHeadingClicked(int col) {
    if (d_->userColAction != kUserColActionSort)
        return;
    const bool again = col == d_->sortCol && d_->sortOrder == Qt::AscendingOrder;
    sortRows(col, again ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void SpreadGrid::clearSort() {
    d_->sortCol = 0;
    d_->sortOrder = Qt::AscendingOrder;
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

}  // namespace grid
