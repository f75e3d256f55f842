// The grid control's active cell, kept while drawing is off, and scrolling to a top row.
#include "grid/SpreadGrid.h"

#include "grid/SpreadGridPrivate.h"
#include "grid/SpreadModel.h"

#include <algorithm>

namespace grid {

// The position is stored before the check, so one set while drawing is off, or outside the
// published rows and columns, is kept. The view's current index follows only when both 1-based
// numbers fall inside the model's counts.
void SpreadGrid::setActiveCell(int col, int row) {
    d_->activeCol = col;
    d_->activeRow = row;
    if (col >= 1 && row >= 1 && row <= model_->rowCount() && col <= model_->columnCount())
        setCurrentIndex(model_->index(row - 1, col - 1));
}

// A stored value that is out of range reads as the nearest edge: 9, after the grid shrank to 5
// columns, reads as 5. A grid without columns gives 0.
int SpreadGrid::activeCol() const { return maxCols() == 0 ? 0 : std::clamp(d_->activeCol, 1, maxCols()); }
int SpreadGrid::activeRow() const { return maxRows() == 0 ? 0 : std::clamp(d_->activeRow, 1, maxRows()); }

void SpreadGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid()) {
        d_->activeCol = current.column() + 1;
        d_->activeRow = current.row() + 1;
    }
}

void SpreadGrid::setTopRow(int row) {
    if (row < 1 || row > model_->rowCount())
        return;
    int c = std::clamp(activeCol(), 1, std::max(1, model_->columnCount()));
    scrollTo(model_->index(row - 1, c - 1), QAbstractItemView::PositionAtTop);
}

int SpreadGrid::topRow() const {
    if (model_->rowCount() == 0)
        return 0;
    int r = rowAt(0);
    return r < 0 ? 1 : r + 1;
}

}  // namespace grid
