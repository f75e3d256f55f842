// The grid control's sorting by a column heading.
#include "grid/SpreadGrid.h"

#include "grid/SpreadGridPrivate.h"
#include "grid/SpreadModel.h"
#include "grid/SpreadSort.h"

#include <QHeaderView>

namespace grid {

void SpreadGrid::sortRows(int col, Qt::SortOrder order) {
    if (col < 1 || col > maxCols())
        return;
    const std::vector<int> rowOrder = SortedRowOrder(*model_, col - 1, order);
    std::vector<int> newRowOf(rowOrder.size() + 1, 0);  // [row] -> its row after the sort, from 1
    for (size_t i = 0; i < rowOrder.size(); ++i)
        newRowOf[size_t(rowOrder[i]) + 1] = int(i) + 1;
    const int active = activeRow();
    model_->applyRowOrder(rowOrder);
    moveRowHeights([&](int r) { return r >= 1 && r < int(newRowOf.size()) ? newRowOf[size_t(r)] : 0; });
    if (active >= 1 && active < int(newRowOf.size()))
        d_->activeRow = newRowOf[size_t(active)];
    d_->sortCol = col;
    d_->sortOrder = order;
    horizontalHeader()->setSortIndicator(col - 1, order);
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
