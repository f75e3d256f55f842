#include "grid/SpreadModel.h"

#include "grid/CellTypes.h"
#include "util/VbConvert.h"

#include <algorithm>
#include <cmath>

namespace grid {

QString NumberCellText(double value, int places, bool separators) {
    places = std::clamp(places, 0, 14);
    QString s = QString::number(std::abs(value), 'f', places);
    bool zero = std::all_of(s.begin(), s.end(), [](QChar c) { return c == u'0' || c == u'.'; });
    if (separators) {
        qsizetype intEnd = s.indexOf(u'.');
        if (intEnd < 0)
            intEnd = s.size();
        for (qsizetype i = intEnd - 3; i > 0; i -= 3)
            s.insert(i, u',');
    }
    if (value < 0 && !zero)
        s.prepend(u'-');
    return s;
}

// ---------------------------------------------------------------- FormatPatch

void FormatPatch::set(Field field, const CellFormat& from) {
    mask_ |= field;
    switch (field) {
    case Type: v_.type = from.type; break;
    case DecPlaces: v_.decPlaces = from.decPlaces; break;
    case ShowSep: v_.showSep = from.showSep; break;
    case Max: v_.max = from.max; break;
    case Min: v_.min = from.min; break;
    case HAlign: v_.hAlign = from.hAlign; break;
    case VAlign: v_.vAlign = from.vAlign; break;
    case NegRed: v_.negRed = from.negRed; break;
    case Bold: v_.bold = from.bold; break;
    case FontSize: v_.fontSize = from.fontSize; break;
    case Lock: v_.lock = from.lock; break;
    }
}

void FormatPatch::applyTo(CellFormat& f) const {
    if (!mask_)
        return;
    if (mask_ & Type)
        f.type = v_.type;
    if (mask_ & DecPlaces)
        f.decPlaces = v_.decPlaces;
    if (mask_ & ShowSep)
        f.showSep = v_.showSep;
    if (mask_ & Max)
        f.max = v_.max;
    if (mask_ & Min)
        f.min = v_.min;
    if (mask_ & HAlign)
        f.hAlign = v_.hAlign;
    if (mask_ & VAlign)
        f.vAlign = v_.vAlign;
    if (mask_ & NegRed)
        f.negRed = v_.negRed;
    if (mask_ & Bold)
        f.bold = v_.bold;
    if (mask_ & FontSize)
        f.fontSize = v_.fontSize;
    if (mask_ & Lock)
        f.lock = v_.lock;
}

// ---------------------------------------------------------------- size

SpreadModel::SpreadModel(QObject* parent) : QAbstractTableModel(parent) {
    headers_.resize(1);
    headers_[0].resize(1);
    colFormats_.resize(1);
    colFormulas_.resize(1);
    colHidden_.resize(1);
}

int SpreadModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : pubRows_; }
int SpreadModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : pubCols_; }

void SpreadModel::setMaxRows(int rows) {
    rows = std::max(rows, 0);
    if (rows == rows_)
        return;
    for (auto& column : cells_)
        column.truncate(rows);  // 0 gives the memory back
    rowHidden_.resize(rows, 0);
    if (rows < rows_) {
        rowFormats_.erase(rowFormats_.upper_bound(rows), rowFormats_.end());
        cellFormats_.erase(cellFormats_.lower_bound({rows + 1, 0}), cellFormats_.end());
        cellFormulas_.erase(cellFormulas_.lower_bound({rows + 1, 0}), cellFormulas_.end());
        rowHeaders_.resize(std::min<size_t>(rowHeaders_.size(), rows));
        if (lastDataRow_ > rows)
            lastDataRow_ = rows, lastDataRowExact_ = false;
        searchPlanChanged();
    }
    rows_ = rows;
    if (redraw_)
        publish();
}

void SpreadModel::setMaxCols(int cols) {
    cols = std::max(cols, 0);
    if (cols == maxCols())
        return;
    cells_.resize(cols);
    colFormats_.resize(cols + 1);
    colFormulas_.resize(cols + 1);
    colHidden_.resize(cols + 1, 0);
    for (auto& h : headers_)
        h.resize(cols + 1);
    std::erase_if(cellFormats_, [cols](const auto& e) { return e.first.second > cols; });
    std::erase_if(cellFormulas_, [cols](const auto& e) { return e.first.second > cols; });
    lastDataRowExact_ = false;
    searchPlanChanged();
    if (redraw_)
        publish();
}

void SpreadModel::setColHeaderRows(int rows) {
    rows = std::max(rows, 1);
    headers_.resize(rows);
    for (auto& h : headers_)
        h.resize(maxCols() + 1);
    if (redraw_)
        emit headerDataChanged(Qt::Horizontal, 0, std::max(pubCols_ - 1, 0));
}

template <class Map>
void SpreadModel::shiftRows(Map& map, int row, int count, bool insert, int maxRows) {
    Map moved;
    for (auto& [key, value] : map) {
        int r = key.first;
        if (r >= row) {
            if (insert) {
                r += count;
            } else if (r < row + count) {
                continue;
            } else {
                r -= count;
            }
        }
        if (r >= 1 && r <= maxRows)
            moved.emplace(std::make_pair(r, key.second), value);
        else if (r == 0)
            moved.emplace(key, value);
    }
    map.swap(moved);
}

void SpreadModel::insertRows(int row, int count) {
    if (row < 1 || row > rows_ || count <= 0)
        return;
    count = std::min(count, rows_ - row + 1);
    for (auto& column : cells_)
        column.insertRows(row - 1, count, rows_);
    rowHidden_.insert(rowHidden_.begin() + (row - 1), count, 0);
    rowHidden_.resize(rows_);
    std::map<int, FormatPatch> rowFormats;
    for (auto& [r, p] : rowFormats_) {
        int nr = r >= row ? r + count : r;
        if (nr <= rows_)
            rowFormats.emplace(nr, p);
    }
    rowFormats_.swap(rowFormats);
    shiftRows(cellFormats_, row, count, true, rows_);
    shiftRows(cellFormulas_, row, count, true, rows_);
    if (int(rowHeaders_.size()) >= row)
        rowHeaders_.insert(rowHeaders_.begin() + (row - 1), count, QString());
    lastDataRowExact_ = false;
    searchPlanChanged();
    if (redraw_)
        allChanged();
    emit hiddenChanged();
}

void SpreadModel::deleteRows(int row, int count) {
    if (row < 1 || row > rows_ || count <= 0)
        return;
    count = std::min(count, rows_ - row + 1);
    for (auto& column : cells_)
        column.eraseRows(row - 1, count);
    rowHidden_.erase(rowHidden_.begin() + (row - 1), rowHidden_.begin() + (row - 1 + count));
    rowHidden_.resize(rows_, 0);
    std::map<int, FormatPatch> rowFormats;
    for (auto& [r, p] : rowFormats_) {
        if (r < row)
            rowFormats.emplace(r, p);
        else if (r >= row + count)
            rowFormats.emplace(r - count, p);
    }
    rowFormats_.swap(rowFormats);
    shiftRows(cellFormats_, row, count, false, rows_);
    shiftRows(cellFormulas_, row, count, false, rows_);
    if (int(rowHeaders_.size()) >= row)
        rowHeaders_.erase(rowHeaders_.begin() + (row - 1),
                          rowHeaders_.begin() + std::min<size_t>(rowHeaders_.size(), row - 1 + count));
    lastDataRowExact_ = false;
    searchPlanChanged();
    if (redraw_)
        allChanged();
    emit hiddenChanged();
}

int SpreadModel::dataRowCnt() const {
    if (!lastDataRowExact_) {
        int last = 0;
        for (const auto& column : cells_)
            last = std::max(last, column.usedRows());
        lastDataRow_ = last;
        lastDataRowExact_ = true;
    }
    return lastDataRow_;
}

// ---------------------------------------------------------------- cells

void SpreadModel::setTextSlow(int col, int row, QAnyStringView text) {
    if (row == 0) {  // row 0: the first header row
        setHeaderText(0, col, text.toString());
        return;
    }
    if (row >= kFirstHeaderRow && row < kFirstHeaderRow + colHeaderRows()) {
        setHeaderText(row - kFirstHeaderRow, col, text.toString());
        return;
    }
    if (col == 0 && row >= 1 && row <= rows_) {
        setRowHeaderText(row, text.toString());
        return;
    }
    if (col < 1 || row < 1 || col > maxCols() || row > rows_)
        return;  // outside the grid: ignored, as the control does
    // The cell's own text replaces a formula on it or on its column.
    std::pair<int, int> key{row, col};
    if (colFormulas_[col])
        cellFormulas_[key] = nullptr;
    else
        cellFormulas_.erase(key);
    searchPlanChanged();
    cells_[col - 1].set(row - 1, text);
    noteWritten(row, text.isEmpty());
    if (redraw_)
        emit dataChanged(index(row - 1, 0), index(row - 1, pubCols_ - 1));
}

void SpreadModel::setRowTexts(int row, int firstCol, std::span<const QAnyStringView> texts) {
    const int lastCol = firstCol + int(texts.size()) - 1;
    if (row < 1 || row > rows_ || firstCol < 1 || lastCol > maxCols() || !cellFormulas_.empty()) {
        for (size_t i = 0; i < texts.size(); ++i)
            setText(firstCol + int(i), row, texts[i]);
        return;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const int col = firstCol + int(i);
        if (formulaTouch(col)) {
            setTextSlow(col, row, texts[i]);
        } else {
            cells_[col - 1].set(row - 1, texts[i]);
            noteWritten(row, texts[i].isEmpty());
        }
    }
    if (redraw_ && row <= pubRows_ && firstCol <= pubCols_)
        emit dataChanged(index(row - 1, anyFormula_ ? 0 : firstCol - 1),
                         index(row - 1, anyFormula_ ? pubCols_ - 1 : std::min(lastCol, pubCols_) - 1));
}

void SpreadModel::cellChanged(int col, int row) {
    if (row > pubRows_ || col > pubCols_)
        return;
    // Formulas read their own row, so a row with any formula is redrawn whole.
    if (anyFormula_)
        emit dataChanged(index(row - 1, 0), index(row - 1, pubCols_ - 1));
    else
        emit dataChanged(index(row - 1, col - 1), index(row - 1, col - 1));
}

void SpreadModel::allChanged() {
    if (pubRows_ > 0 && pubCols_ > 0)
        emit dataChanged(index(0, 0), index(pubRows_ - 1, pubCols_ - 1));
    if (pubCols_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, pubCols_ - 1);
    if (pubRows_ > 0)
        emit headerDataChanged(Qt::Vertical, 0, pubRows_ - 1);
}

void SpreadModel::publish() {
    int cols = maxCols();
    if (cols > pubCols_) {
        beginInsertColumns(QModelIndex(), pubCols_, cols - 1);
        pubCols_ = cols;
        endInsertColumns();
    } else if (cols < pubCols_) {
        beginRemoveColumns(QModelIndex(), cols, pubCols_ - 1);
        pubCols_ = cols;
        endRemoveColumns();
    }
    if (rows_ > pubRows_) {
        beginInsertRows(QModelIndex(), pubRows_, rows_ - 1);
        pubRows_ = rows_;
        endInsertRows();
    } else if (rows_ < pubRows_) {
        beginRemoveRows(QModelIndex(), rows_, pubRows_ - 1);
        pubRows_ = rows_;
        endRemoveRows();
    }
    emit hiddenChanged();
}

void SpreadModel::setRedraw(bool on) {
    if (on == redraw_)
        return;
    redraw_ = on;
    if (on) {
        publish();
        allChanged();
    }
}

bool SpreadModel::getText(int col, int row, QString& value) const {
    if (row == 0 || (row >= kFirstHeaderRow && row < kFirstHeaderRow + colHeaderRows())) {
        if (col < 0 || col > maxCols())
            return false;
        value = headerText(row == 0 ? 0 : row - kFirstHeaderRow, col);
        return true;
    }
    if (col < 0 || row < 1 || col > maxCols() || row > rows_)
        return false;
    if (col == 0) {
        value = row <= int(rowHeaders_.size()) && !rowHeaders_[row - 1].isEmpty() ? rowHeaders_[row - 1]
                                                                                  : QString::number(row);
        return true;
    }
    if (const R1C1Formula* f = formulaAt(col, row)) {
        std::optional<double> v = formulaValue(*f, col, row);
        value = v ? util::NumberText(*v) : QString();
        return true;
    }
    value = cells_[col - 1].text(row - 1);
    return true;
}

QString SpreadModel::displayText(int col, int row) const {
    QString text;
    if (!getText(col, row, text) || col < 1 || row < 1)
        return text;
    CellFormat f = format(col, row);
    switch (f.type) {
    case kCellTypeCheckBox: return QString();
    case kCellTypeNumber:
    case kCellTypePercent: {
        if (text.trimmed().isEmpty() || !util::IsNumeric(text))
            return QString();  // a number cell shows only numbers
        double v = util::Val(text);
        if (f.type == kCellTypePercent)
            return NumberCellText(v * 100, f.decPlaces, false) + u'%';
        if (v > f.max || v < f.min)
            return QString();
        return NumberCellText(v, f.decPlaces, f.showSep);
    }
    default: return text;
    }
}

QString SpreadModel::headerText(int headerRow, int col) const {
    if (headerRow < 0 || headerRow >= colHeaderRows() || col < 0 || col > maxCols())
        return QString();
    return headers_[headerRow][col];
}

void SpreadModel::setHeaderText(int headerRow, int col, const QString& text) {
    if (headerRow < 0 || headerRow >= colHeaderRows() || col < 0 || col > maxCols())
        return;
    headers_[headerRow][col] = text;
    if (redraw_ && col >= 1 && col <= pubCols_)
        emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
}

void SpreadModel::setRowHeaderText(int row, const QString& text) {
    if (int(rowHeaders_.size()) < row)
        rowHeaders_.resize(row);
    rowHeaders_[row - 1] = text;
    if (redraw_ && row <= pubRows_)
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
}

void SpreadModel::setR1C1Headers(bool on) {
    r1c1Headers_ = on;
    if (redraw_ && pubCols_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, pubCols_ - 1);
}

// ---------------------------------------------------------------- formats and formulas

void SpreadModel::setFormat(int col, int row, FormatPatch::Field field, const CellFormat& value) {
    auto clearCells = [&](auto pred) {
        for (auto it = cellFormats_.begin(); it != cellFormats_.end();) {
            if (pred(it->first))
                it->second.clear(field);
            it = it->second.empty() ? cellFormats_.erase(it) : std::next(it);
        }
    };
    if (col == -1 && row == -1) {
        // A setting for everything replaces the narrower ones.
        sheetFormat_.set(field, value);
        for (auto& p : colFormats_)
            p.clear(field);
        for (auto& [r, p] : rowFormats_)
            if (r != 0)
                p.clear(field);
        clearCells([](auto) { return true; });
    } else if (row == -1) {
        if (col < 0 || col > maxCols())
            return;
        colFormats_[col].set(field, value);
        clearCells([col](auto key) { return key.second == col; });
    } else if (col == -1) {
        if (row < 0 || row > rows_)
            return;
        rowFormats_[row].set(field, value);
        clearCells([row](auto key) { return key.first == row; });
    } else {
        if (col < 0 || col > maxCols() || row < 0 || row > rows_)
            return;
        cellFormats_[{row, col}].set(field, value);
    }
    if (field == FormatPatch::Type)
        searchPlanChanged();
    if (redraw_)
        allChanged();
}

CellFormat SpreadModel::format(int col, int row) const {
    CellFormat f;
    if (row != 0)
        sheetFormat_.applyTo(f);
    if (col >= 0 && col < int(colFormats_.size()) && row != 0)
        colFormats_[col].applyTo(f);
    if (!rowFormats_.empty()) {
        auto it = rowFormats_.find(row);
        if (it != rowFormats_.end())
            it->second.applyTo(f);
    }
    if (!cellFormats_.empty()) {
        auto it = cellFormats_.find({row, col});
        if (it != cellFormats_.end())
            it->second.applyTo(f);
    }
    return f;
}

void SpreadModel::setFormula(int col, int row, std::shared_ptr<const R1C1Formula> formula) {
    if (col == -1) {
        for (int c = 1; c <= maxCols(); ++c)
            setFormula(c, row, formula);
        return;
    }
    if (col < 1 || col > maxCols())
        return;
    anyFormula_ = anyFormula_ || formula;
    if (row == -1) {
        colFormulas_[col] = formula;
        std::erase_if(cellFormulas_, [col](const auto& e) { return e.first.second == col; });
    } else if (row >= 1 && row <= rows_) {
        cellFormulas_[{row, col}] = formula;
    }
    searchPlanChanged();
    if (redraw_)
        allChanged();
}

const R1C1Formula* SpreadModel::formulaAt(int col, int row) const {
    if (!cellFormulas_.empty()) {
        auto it = cellFormulas_.find({row, col});
        if (it != cellFormulas_.end())
            return it->second.get();
    }
    if (col < 1 || col >= int(colFormulas_.size()) || !colFormulas_[col])
        return nullptr;
    // Static text shows its own text, never a result.
    if (format(col, row).type == kCellTypeStaticText)
        return nullptr;
    return colFormulas_[col].get();
}

std::optional<double> SpreadModel::formulaValue(const R1C1Formula& f, int col, int row) const {
    // A formula that reaches itself again has no value.
    if (evalDepth_ > 64)
        return std::nullopt;
    ++evalDepth_;
    auto v = f.evaluate(col, row, [this](int c, int r) { return cellNumber(c, r); });
    --evalDepth_;
    return v;
}

std::optional<double> SpreadModel::cellNumber(int col, int row) const {
    if (col < 1 || row < 1 || col > maxCols() || row > rows_)
        return std::nullopt;
    if (const R1C1Formula* f = formulaAt(col, row))
        return formulaValue(*f, col, row);
    const TextColumn& column = cells_[col - 1];
    return column.isEmpty(row - 1) ? 0.0 : util::Val(column.text(row - 1));
}

void SpreadModel::setProtect(bool protect) {
    protect_ = protect;
    if (redraw_)
        allChanged();
}

// ---------------------------------------------------------------- hidden

void SpreadModel::setColHidden(int col, bool hidden) {
    if (col == -1) {
        for (int c = 1; c <= maxCols(); ++c)
            colHidden_[c] = hidden;
    } else if (col >= 1 && col <= maxCols()) {
        colHidden_[col] = hidden;
    }
}

bool SpreadModel::colHidden(int col) const { return col >= 1 && col <= maxCols() && colHidden_[col]; }

void SpreadModel::setRowHidden(int row, bool hidden) {
    if (row == -1) {
        std::fill(rowHidden_.begin(), rowHidden_.end(), hidden);
    } else if (row >= 1 && row <= rows_) {
        rowHidden_[row - 1] = hidden;
    }
}

bool SpreadModel::rowHidden(int row) const { return row >= 1 && row <= rows_ && rowHidden_[row - 1]; }

void SpreadModel::setRowColors(unsigned oddBack, unsigned oddFore, unsigned evenBack, unsigned evenFore) {
    oddBack_ = oddBack, oddFore_ = oddFore, evenBack_ = evenBack, evenFore_ = evenFore;
    if (redraw_)
        allChanged();
}

}  // namespace grid
