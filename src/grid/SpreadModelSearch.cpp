// SpreadModel's find: a row or a column searched for a text as the cells show it.
#include "grid/SpreadModel.h"

#include "grid/CellTypes.h"

#include <algorithm>

namespace grid {

const FoldedNeedle& SpreadModel::needle(const QString& text) const {
    if (needle_.text() != text || needle_.isEmpty())
        needle_ = FoldedNeedle(text);
    return needle_;
}

// Most columns are found by their stored texts alone, in one pass over the column's buffer. A
// formula shows its result instead, and a number cell is also found by the text it shows
// ("1,234" for 1234): those cells are looked at one by one, number cells only when the search
// text could be part of a number at all.
bool SpreadModel::storedTextDecides(int col, const FoldedNeedle& n) const {
    if (searchPlan_.empty()) {
        searchPlan_.assign(size_t(maxCols()) + 1, 0);
        auto isNumber = [](int type) { return type == kCellTypeNumber || type == kCellTypePercent; };
        bool anyRowType = false;
        for (const auto& [r, p] : rowFormats_)
            anyRowType = anyRowType || (r != 0 && p.sets(FormatPatch::Type));
        for (int c = 1; c <= maxCols(); ++c) {
            if (colFormulas_[c])
                searchPlan_[c] |= kPlanFormula;
            if (anyRowType || isNumber(format(c, 1).type))
                searchPlan_[c] |= kPlanNumber;
        }
        for (const auto& [key, p] : cellFormats_)
            if (key.second >= 1 && key.second <= maxCols() && p.sets(FormatPatch::Type))
                searchPlan_[key.second] |= kPlanNumber;
        for (const auto& [key, f] : cellFormulas_)
            if (f && key.second >= 1 && key.second <= maxCols())
                searchPlan_[key.second] |= kPlanFormula;
    }
    const char plan = searchPlan_[col];
    return !(plan & kPlanFormula) && !((plan & kPlanNumber) && n.couldBeNumber());
}

bool SpreadModel::matches(int col, int row, const FoldedNeedle& n, bool partial) const {
    QString value;
    if (formulaAt(col, row)) {
        if (!n.couldBeNumber())
            return false;  // a result is a number
        getText(col, row, value);
        if (n.matches(QStringView(value), partial))
            return true;
    } else {
        if (cells_[col - 1].matches(row - 1, n, partial))
            return true;
        if (!n.couldBeNumber() || cells_[col - 1].isEmpty(row - 1))
            return false;
        value = cells_[col - 1].text(row - 1);
    }
    int type = format(col, row).type;
    if ((type == kCellTypeNumber || type == kCellTypePercent) && !value.isEmpty())
        return n.matches(QStringView(displayText(col, row)), partial);
    return false;
}

int SpreadModel::searchRow(int row, int startCol, int endCol, const QString& text, int flags) const {
    if (text.isEmpty() || row < 1 || row > rows_)
        return -1;
    const FoldedNeedle& n = needle(text);
    const bool partial = flags & kSearchPartial;
    int last = (endCol < 0 || endCol > maxCols()) ? maxCols() : endCol;
    for (int c = std::max(startCol + 1, 1); c <= last; ++c) {
        if (storedTextDecides(c, n) ? cells_[c - 1].matches(row - 1, n, partial)
                                    : matches(c, row, n, partial))
            return c;
    }
    return -1;
}

int SpreadModel::searchCol(int col, int startRow, int endRow, const QString& text, int flags) const {
    if (text.isEmpty() || col < 1 || col > maxCols())
        return -1;
    const FoldedNeedle& n = needle(text);
    const bool partial = flags & kSearchPartial;
    int first = std::max(startRow + 1, 1);
    int last = (endRow < 0 || endRow > rows_) ? rows_ : endRow;
    if (storedTextDecides(col, n)) {
        int r = cells_[col - 1].find(first - 1, last, n, partial);
        return r < 0 ? -1 : r + 1;
    }
    for (int r = first; r <= last; ++r)
        if (matches(col, r, n, partial))
            return r;
    return -1;
}

}  // namespace grid
