// The grid control's search along a row or a column.
#include "grid/SpreadGrid.h"

#include "grid/SpreadModel.h"

namespace grid {

// The columns (rows) after the start one up to the end one, or to the last when the end is -1
// or past it.
int SpreadGrid::searchRow(int row, int startCol, int endCol, const QString& text, int flags) const {
    const int end = endCol < 0 || endCol > maxCols() ? maxCols() : endCol;
    const int found = model_->findInRow(row - 1, startCol, end, text, flags & kSearchPartial);
    return found < 0 ? -1 : found + 1;
}
int SpreadGrid::searchCol(int col, int startRow, int endRow, const QString& text, int flags) const {
    const int end = endRow < 0 || endRow > maxRows() ? maxRows() : endRow;
    const int found = model_->findInColumn(col - 1, startRow, end, text, flags & kSearchPartial);
    return found < 0 ? -1 : found + 1;
}

}  // namespace grid
