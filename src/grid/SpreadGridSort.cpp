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
    std::vector<int> rowOrder;
    auto work = [&](const LongWorkStep& progress) {
        // Reading the keys, sorting them and moving the rows each count for a third.
        const long total = 3L * std::max(model_->storedRowCount(), 1);
        long done = 0;
        auto stepBy = [&](long n) {
            return [&, n] {
                done = std::min(done + n, total);
                progress(done, total);
            };
        };
        const bool stepping = bool(progress);
        rowOrder = SortedRowOrder(*model_, col - 1, order,
                                  stepping ? std::function<void()>(stepBy(1024)) : std::function<void()>());
        done = total / 3 * 2;
        const long perColumn = std::max(1L, (total / 3) / std::max(model_->storedColumnCount(), 1));
        model_->applyRowOrder(rowOrder, stepping ? std::function<void()>(stepBy(perColumn)) : std::function<void()>());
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
    if (d_->longWork)
        d_->longWork(alsoHeld, work);
    else
        work({});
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
