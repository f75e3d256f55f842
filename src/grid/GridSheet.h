// A grid as the sheet that the .XLS writer reads: first, when asked, its column-header rows as
// bold, centred headings (repeated on every sheet of a long list), then its data rows as the grid shows them (in their current order,
// hidden columns marked hidden, formulas as their results). It only reads the grid.
#pragma once

#include "xls/XlsWriter.h"

namespace grid {

class SpreadGrid;
class SpreadModel;

class GridSheet : public xls::SheetSource {
public:
    // headingRows: how many of the grid's column-header rows lead the sheet (0: none).
    GridSheet(const SpreadGrid& grid, int headingRows);

    int headingRows() const override { return headingRows_; }
    int rowCount() const override;
    int columnCount() const override;
    xls::Cell cell(int row, int column) const override;
    double columnWidthChars(int column) const override;
    bool columnHidden(int column) const override;

private:
    // Rows and columns from 0, as the model counts them.
    xls::Cell headingCell(int headerRow, int column) const;
    xls::Cell dataCell(int row, int column) const;

    const SpreadGrid& grid_;
    const SpreadModel& model_;
    int headingRows_;
};

}  // namespace grid
