// The cell types and alignments of the grid, with the grid control's numbers. Shared by the
// model (SpreadModel, the sort) and the control (SpreadGrid), so the model needs nothing of the
// view.
#pragma once

namespace grid {

// Cell types, with the control's numbers.
enum CellType : int {
    kCellTypeEdit = 1,        // default: text shown as stored
    kCellTypeStaticText = 5,  // text shown as stored, never a formula result
    kCellTypeCheckBox = 10,   // "1" ticked, "0" or empty not
    kCellTypeNumber = 13,     // decimal places, thousands separator, range, negative red
    kCellTypePercent = 14,    // value 0.25 shows 25%
};

// Horizontal alignment (TypeHAlign) and vertical alignment (TypeVAlign). By cell type: numbers
// and percentages right, check boxes centred, everything else left.
enum HAlign : int { kHAlignByCellType = -1, kHAlignLeft = 0, kHAlignRight = 1, kHAlignCenter = 2 };
enum VAlign : int { kVAlignTop = 0, kVAlignBottom = 1, kVAlignCenter = 2 };

}  // namespace grid
