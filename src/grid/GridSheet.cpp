#include "grid/GridSheet.h"

#include "grid/CellTypes.h"
#include "grid/SpreadGrid.h"
#include "grid/SpreadModel.h"
#include "util/VbConvert.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace grid {

namespace {

// The grid's alignment: by cell type (-1) is what the sheet's "general" does too.
xls::HAlign SheetHAlign(int h) {
    return h == kHAlignLeft     ? xls::HAlign::Left
           : h == kHAlignRight  ? xls::HAlign::Right
           : h == kHAlignCenter ? xls::HAlign::Center
                                : xls::HAlign::General;
}

xls::VAlign SheetVAlign(int v) {
    return v == kVAlignTop      ? xls::VAlign::Top
           : v == kVAlignBottom ? xls::VAlign::Bottom
                                : xls::VAlign::Center;
}

double Rounded(double v, int places) {
    const double scale = std::pow(10.0, std::clamp(places, 0, 14));
    return std::round(v * scale) / scale;
}

}  // namespace

GridSheet::GridSheet(const SpreadGrid& grid, int headingRows)
    : grid_(grid), model_(*grid.spreadModel()), headingRows_(std::max(headingRows, 0)) {}

int GridSheet::rowCount() const { return headingRows_ + model_.storedRowCount(); }
int GridSheet::columnCount() const { return model_.storedColumnCount(); }
double GridSheet::columnWidthChars(int column) const { return grid_.colWidth(column + 1); }
bool GridSheet::columnHidden(int column) const { return model_.columnHidden(column); }

xls::Cell GridSheet::cell(int row, int column) const {
    return row < headingRows_ ? headingCell(row, column) : dataCell(row - headingRows_, column);
}

// A heading is static text: the header's own text, never a number or a formula's result. An
// empty heading keeps its format too.
xls::Cell GridSheet::headingCell(int headerRow, int column) const {
    xls::Cell out;
    out.bold = true;
    out.hAlign = xls::HAlign::Center;
    out.vAlign = xls::VAlign::Center;
    out.text = model_.headerText(headerRow, column);
    if (!out.text.isEmpty())
        out.kind = xls::Cell::Text;
    return out;
}

xls::Cell GridSheet::dataCell(int row, int column) const {
    xls::Cell out;
    const CellFormat f = model_.format(row, column);
    out.bold = f.bold;
    out.hAlign = SheetHAlign(f.hAlign);
    out.vAlign = SheetVAlign(f.vAlign);
    if (model_.formulaAt(row, column)) {
        // A formula exports its result; one without a value (division by zero) stays empty.
        if (auto v = model_.cellNumber(row, column)) {
            out.kind = xls::Cell::Number;
            out.number = f.type == kCellTypeNumber ? Rounded(*v, f.decPlaces) : *v;
        }
        return out;
    }
    const bool numeric =
        f.type == kCellTypeNumber || f.type == kCellTypePercent || f.type == kCellTypeCheckBox;
    if (numeric) {
        // Most number cells hold a plain decimal: read without building a QString.
        if (std::optional<double> v = model_.plainNumber(row, column)) {
            out.kind = xls::Cell::Number;
            out.number = f.type == kCellTypeNumber ? Rounded(*v, f.decPlaces) : *v;
            return out;
        }
    }
    const QString text = model_.text(row, column);
    if (text.isEmpty())
        return out;
    if (numeric && util::IsNumeric(text)) {
        out.kind = xls::Cell::Number;
        out.number = util::Val(text);
        if (f.type == kCellTypeNumber)
            out.number = Rounded(out.number, f.decPlaces);
    } else if (f.type == kCellTypeCheckBox) {
        out.kind = xls::Cell::Number;
        out.number = util::Val(text) != 0 ? 1 : 0;
    } else if (f.type == kCellTypeNumber || f.type == kCellTypePercent) {
        // A number cell shows nothing for text that is not a number; neither does the sheet.
    } else {
        out.kind = xls::Cell::Text;
        out.text = text;
    }
    return out;
}

}  // namespace grid
