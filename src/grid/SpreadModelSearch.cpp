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
bool SpreadModel::storedTextDecides(int column, const FoldedNeedle& n) const {
    if (searchPlan_.empty()) {
        searchPlan_.assign(size_t(storedColumnCount()), 0);
        auto isNumber = [](int type) { return type == kCellTypeNumber || type == kCellTypePercent; };
        bool anyRowType = false;
        for (const auto& [r, p] : rowFormats_)
            anyRowType = anyRowType || (r != kHeader && p.sets<&CellFormat::type>());
        for (int c = 0; c < storedColumnCount(); ++c) {
            if (colFormulas_[c])
                searchPlan_[c] |= kPlanFormula;
            if (anyRowType || isNumber(format(0, c).type))
                searchPlan_[c] |= kPlanNumber;
        }
        for (const auto& [key, p] : cellFormats_)
            if (isColumn(key.second) && p.sets<&CellFormat::type>())
                searchPlan_[key.second] |= kPlanNumber;
        for (const auto& [key, f] : cellFormulas_)
            if (f && isColumn(key.second))
                searchPlan_[key.second] |= kPlanFormula;
    }
    const char plan = searchPlan_[column];
    return !(plan & kPlanFormula) && !((plan & kPlanNumber) && n.couldBeNumber());
}

bool SpreadModel::matches(int row, int column, const FoldedNeedle& n, bool partial) const {
    QString value;
    if (formulaAt(row, column)) {
        if (!n.couldBeNumber())
            return false;  // a result is a number
        value = text(row, column);
        if (n.matches(QStringView(value), partial))
            return true;
    } else {
        if (cells_[column].matches(row, n, partial))
            return true;
        if (!n.couldBeNumber() || cells_[column].isEmpty(row))
            return false;
        value = cells_[column].text(row);
    }
    int type = format(row, column).type;
    if ((type == kCellTypeNumber || type == kCellTypePercent) && !value.isEmpty())
        return n.matches(QStringView(displayText(row, column)), partial);
    return false;
}

int SpreadModel::findInRow(int row, int begin, int end, const QString& text, bool partial) const {
    if (text.isEmpty() || !isRow(row))
        return -1;
    const FoldedNeedle& n = needle(text);
    end = std::min(end, storedColumnCount());
    for (int c = std::max(begin, 0); c < end; ++c) {
        if (storedTextDecides(c, n) ? cells_[c].matches(row, n, partial) : matches(row, c, n, partial))
            return c;
    }
    return -1;
}

int SpreadModel::findInColumn(int column, int begin, int end, const QString& text, bool partial) const {
    if (text.isEmpty() || !isColumn(column))
        return -1;
    const FoldedNeedle& n = needle(text);
    begin = std::max(begin, 0);
    end = std::min(end, rows_);
    if (storedTextDecides(column, n))
        return cells_[column].find(begin, end, n, partial);
    for (int r = begin; r < end; ++r)
        if (matches(r, column, n, partial))
            return r;
    return -1;
}

}  // namespace grid
