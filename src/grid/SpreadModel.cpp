/*
 * Holds the grid's cells as per-column text storage, together with formats, formulas, hidden flags
 * and header texts, and presents them to Qt views as a table model. Two sizes are kept: the stored
 * counts, which writes change at once, and the published counts (pubRows_, pubCols_), which the
 * views see. publish() brings the published counts in line with the stored ones. While drawing is
 * off, writes change only stored state and emit nothing, and setRedraw(true) publishes and
 * announces everything once. format() layers sheet, column, row and cell settings, and a cell's
 * text yields to a cell or column formula evaluated on demand.
 */
#include "grid/SpreadModel.h"

#include "grid/CellTypes.h"
#include "util/VbConvert.h"
#include "util/mdlCommonQV.h"

#include <algorithm>
#include <cmath>

namespace grid {

QString NumberCellText(double value, int places, bool separators) {
    places = std::clamp(places, 0, 14);
    QString s = QString::number(std::abs(value), 'f', places);
    bool zero = std::all_of(s.begin(), s.end(), [](QChar c) { return c == u'0' || c == u'.'; });
    if (separators)
        s = util::GroupThousands(s);
    if (value < 0 && !zero)
        s.prepend(u'-');
    return s;
}

namespace {

// These overloads let MoveRowKeys change the row of a key that is either a row alone or a (row,
// column) pair.
int& RowOfKey(int& key) { return key; }
int& RowOfKey(std::pair<int, int>& key) { return key.first; }

// The keys of a map by row after `count` rows were inserted before `row`, or removed from it:
// the entries of removed rows go, those below move. Header entries (kHeader) stay.
template <class Map>
void MoveRowKeys(Map& map, int row, int count, bool insert) {
    // The map is rebuilt rather than edited, because changing a key in place would break the map's
    // order. Inserting 2 at row 5 turns key 5 into 7 and leaves key 4. Removing 2 at row 5 drops
    // keys 5 and 6 and turns key 8 into 6.
    Map moved;
    for (auto& [key, value] : map) {
        auto k = key;
        int& r = RowOfKey(k);
        if (r >= row) {
            if (insert)
                r += count;
            else if (r < row + count)
                continue;
            else
                r -= count;
        }
        moved.emplace(k, std::move(value));
    }
    map.swap(moved);
}

}  // namespace

// ---------------------------------------------------------------- size

SpreadModel::SpreadModel(QObject* parent) : QAbstractTableModel(parent) {
    // One header row and one corner text exist from the start, and setHeaderRowCount never goes
    // below one.
    headers_.resize(1);
    corners_.resize(1);
}

// Views see the published counts, so rows stored while drawing is off stay invisible until
// publish().
int SpreadModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : pubRows_; }
int SpreadModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : pubCols_; }

void SpreadModel::setStoredRowCount(int rows) {
    // A negative count is treated as 0.
    rows = std::max(rows, 0);
    if (rows == rows_)
        return;
    for (auto& column : cells_) {
        // Emptied while drawing is off (a refill), a column keeps its room for the rows about to
        // come; drawing on again gives back what they don't use. Otherwise 0 frees it at once.
        if (rows == 0 && !redraw_)
            column.clearKeepingRoom();
        else
            column.truncate(rows);
    }
    // New rows start visible. Tags are kept only once any exist, so an empty tag list stays empty.
    rowHidden_.resize(rows, 0);
    if (!rowTags_.empty())
        rowTags_.resize(size_t(rows));
    // Shrinking drops the formats, formulas and row headers of the rows that are gone. INT_MIN as
    // the column makes lower_bound find the first (row, column) key of row `rows`. The cached
    // used-row count is capped and marked inexact, so usedRowCount() recounts.
    if (rows < rows_) {
        rowFormats_.erase(rowFormats_.lower_bound(rows), rowFormats_.end());
        cellFormats_.erase(cellFormats_.lower_bound({rows, INT_MIN}), cellFormats_.end());
        cellFormulas_.erase(cellFormulas_.lower_bound({rows, INT_MIN}), cellFormulas_.end());
        rowHeaders_.resize(std::min<size_t>(rowHeaders_.size(), rows));
        if (usedRows_ > rows)
            usedRows_ = rows, usedRowsExact_ = false;
        searchPlanChanged();
    }
    // The views are told only while drawing is on; otherwise the change waits for setRedraw(true).
    rows_ = rows;
    if (redraw_)
        publish();
}

void SpreadModel::setStoredColumnCount(int columns) {
    columns = std::max(columns, 0);
    if (columns == storedColumnCount())
        return;
    // Every per-column vector is resized together, so a column index stays valid in each of them.
    // Removed columns may have held the longest run of used rows, hence the recount.
    cells_.resize(columns);
    colFormats_.resize(columns);
    colFormulas_.resize(columns);
    colHidden_.resize(columns, 0);
    for (auto& h : headers_)
        h.resize(columns);
    std::erase_if(cellFormats_, [columns](const auto& e) { return e.first.second >= columns; });
    std::erase_if(cellFormulas_, [columns](const auto& e) { return e.first.second >= columns; });
    usedRowsExact_ = false;
    searchPlanChanged();
    if (redraw_)
        publish();
}

void SpreadModel::setHeaderRowCount(int rows) {
    // Each header row is sized to the stored column count, so the header table stays rectangular.
    rows = std::max(rows, 1);
    headers_.resize(rows);
    corners_.resize(rows);
    for (auto& h : headers_)
        h.resize(storedColumnCount());
    if (redraw_ && pubCols_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, pubCols_ - 1);
}

bool SpreadModel::insertRows(int row, int count, const QModelIndex& parent) {
    // A row equal to rows_ appends at the end.
    if (parent.isValid() || row < 0 || row > rows_ || count <= 0)
        return false;
    // Only while drawing is on do views hear of the insert, and pubRows_ changes inside the
    // begin/end pair as Qt requires. While drawing is off, pubRows_ lags behind until publish().
    const bool tell = redraw_;
    if (tell)
        beginInsertRows(QModelIndex(), row, row + count - 1);
    for (auto& column : cells_)
        column.insertRows(row, count, rows_ + count);
    rowHidden_.insert(rowHidden_.begin() + row, count, 0);
    if (!rowTags_.empty())
        rowTags_.insert(size_t(row), size_t(count), RowTag());
    MoveRowKeys(rowFormats_, row, count, true);
    MoveRowKeys(cellFormats_, row, count, true);
    MoveRowKeys(cellFormulas_, row, count, true);
    // rowHeaders_ grows only through setRowHeaderText and may be shorter than the rows. Blanks are
    // inserted only when the insert point lies within it or at its end; rows past its end keep
    // showing their numbers.
    if (int(rowHeaders_.size()) >= row)
        rowHeaders_.insert(rowHeaders_.begin() + row, count, QString());
    rows_ += count;
    usedRowsExact_ = false;
    searchPlanChanged();
    if (tell) {
        pubRows_ = rows_;
        endInsertRows();
    }
    return true;
}

bool SpreadModel::removeRows(int row, int count, const QModelIndex& parent) {
    // The removed range must lie wholly within the stored rows.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rows_)
        return false;
    const bool tell = redraw_;
    if (tell)
        beginRemoveRows(QModelIndex(), row, row + count - 1);
    for (auto& column : cells_)
        column.eraseRows(row, count);
    rowHidden_.erase(rowHidden_.begin() + row, rowHidden_.begin() + (row + count));
    if (!rowTags_.empty())
        rowTags_.erase(size_t(row), size_t(row + count));
    MoveRowKeys(rowFormats_, row, count, false);
    MoveRowKeys(cellFormats_, row, count, false);
    MoveRowKeys(cellFormulas_, row, count, false);
    // Only the part of the removed range that rowHeaders_ reaches is erased.
    if (int(rowHeaders_.size()) > row)
        rowHeaders_.erase(rowHeaders_.begin() + row,
                          rowHeaders_.begin() + std::min<size_t>(rowHeaders_.size(), row + count));
    rows_ -= count;
    usedRowsExact_ = false;
    searchPlanChanged();
    if (tell) {
        pubRows_ = rows_;
        endRemoveRows();
    }
    return true;
}

// Counts lazily: the highest used row over all columns, capped at the stored rows, is cached until
// a resize, insert or removal marks it inexact.
int SpreadModel::usedRowCount() const {
    if (!usedRowsExact_) {
        int used = 0;
        for (const auto& column : cells_)
            used = std::max(used, column.usedRows());
        usedRows_ = std::min(used, rows_);
        usedRowsExact_ = true;
    }
    return usedRows_;
}

// ---------------------------------------------------------------- cells

void SpreadModel::setTextSlow(int row, int column, QAnyStringView text) {
    if (!isRow(row) || !isColumn(column))
        return;  // outside the grid: ignored, as the control does
    // The cell's own text replaces a formula on it or on its column.
    std::pair<int, int> key{row, column};
    // While the column has a formula, the cell gets a null entry instead of losing its entry.
    // formulaAt then finds that null entry first and returns no formula instead of falling back to
    // the column's formula.
    if (colFormulas_[column])
        cellFormulas_[key] = nullptr;
    else
        cellFormulas_.erase(key);
    searchPlanChanged();
    cells_[column].set(row, text);
    noteWritten(row, text.isEmpty());
    // The whole row is announced, as cellChanged does for rows with formulas, since a formula in
    // the row may read this cell.
    if (redraw_)
        emit dataChanged(index(row, 0), index(row, pubCols_ - 1));
}

void SpreadModel::setRowTexts(int row, int firstColumn, std::span<const QAnyStringView> texts) {
    const int lastColumn = firstColumn + int(texts.size()) - 1;
    // The fast path needs the row and the whole column range inside the stored grid, and no
    // per-cell formulas. Otherwise each text goes through setText one at a time.
    if (!isRow(row) || firstColumn < 0 || lastColumn >= storedColumnCount() || !cellFormulas_.empty()) {
        for (size_t i = 0; i < texts.size(); ++i)
            setText(row, firstColumn + int(i), texts[i]);
        return;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const int column = firstColumn + int(i);
        // Columns for which formulaTouch holds go through setTextSlow. The others are written
        // directly, and no signal is sent per cell.
        if (formulaTouch(column)) {
            setTextSlow(row, column, texts[i]);
        } else {
            cells_[column].set(row, texts[i]);
            noteWritten(row, texts[i].isEmpty());
        }
    }
    // One signal covers the run: the written columns clipped to the published ones, or the whole
    // row when any formula exists. With texts for columns 2..6, 4 published columns and no
    // formulas, only columns 2..3 are announced.
    if (redraw_ && row < pubRows_ && firstColumn < pubCols_)
        emit dataChanged(index(row, anyFormula_ ? 0 : firstColumn),
                         index(row, anyFormula_ ? pubCols_ - 1 : std::min(lastColumn, pubCols_ - 1)));
}

void SpreadModel::cellChanged(int row, int column) {
    // Changes outside the published part are not announced.
    if (row >= pubRows_ || column >= pubCols_)
        return;
    // Formulas read their own row, so a row with any formula is redrawn whole.
    if (anyFormula_)
        emit dataChanged(index(row, 0), index(row, pubCols_ - 1));
    else
        emit dataChanged(index(row, column), index(row, column));
}

void SpreadModel::allChanged() {
    // Each signal is sent only for a non-empty range, since a count of 0 would give an invalid
    // last index.
    if (pubRows_ > 0 && pubCols_ > 0)
        emit dataChanged(index(0, 0), index(pubRows_ - 1, pubCols_ - 1));
    if (pubCols_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, pubCols_ - 1);
    if (pubRows_ > 0)
        emit headerDataChanged(Qt::Vertical, 0, pubRows_ - 1);
}

// Columns are brought in line first, then rows, each inside its begin/end pair, so views add or
// drop exactly the difference. With 10 rows stored and 4 published, rows 4..9 are inserted.
// hiddenChanged is emitted every time, even when no size changed.
void SpreadModel::publish() {
    int cols = storedColumnCount();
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

// Turning drawing off only sets the flag. Turning it on returns unused column room, publishes the
// sizes, then announces all data and headers, because nothing was signalled while drawing was off.
void SpreadModel::setRedraw(bool on) {
    if (on == redraw_)
        return;
    redraw_ = on;
    if (on) {
        for (auto& column : cells_)
            column.trimRoom();
        publish();
        allChanged();
    }
}

QString SpreadModel::text(int row, int column) const {
    if (!isRow(row) || !isColumn(column))
        return QString();
    // A formula takes the place of the stored text. A formula without a value shows as empty.
    if (const R1C1Formula* f = formulaAt(row, column)) {
        std::optional<double> v = formulaValue(*f, row, column);
        return v ? util::NumberText(*v) : QString();
    }
    return cells_[column].text(row);
}

QString SpreadModel::displayText(int row, int column) const {
    QString value = text(row, column);
    if (value.isEmpty())
        return value;
    CellFormat f = format(row, column);
    switch (f.type) {
    // A checkbox cell shows no text, whatever it holds.
    case kCellTypeCheckBox: return QString();
    case kCellTypeNumber:
    case kCellTypePercent: {
        // A number or percent cell holding text that isn't numeric shows nothing.
        if (value.trimmed().isEmpty() || !util::IsNumeric(value))
            return QString();  // a number cell shows only numbers
        double v = util::Val(value);
        // Percent cells show the value times 100, without grouping and ignoring max and min: 0.125
        // with 1 place shows 12.5%.
        if (f.type == kCellTypePercent)
            return NumberCellText(v * 100, f.decPlaces, false) + u'%';
        // A number outside [min, max] shows as empty rather than clamped.
        if (v > f.max || v < f.min)
            return QString();
        return NumberCellText(v, f.decPlaces, f.showSep);
    }
    default: return value;
    }
}

QString SpreadModel::headerText(int headerRow, int column) const {
    if (headerRow < 0 || headerRow >= headerRowCount() || !isColumn(column))
        return QString();
    return headers_[headerRow][column];
}

void SpreadModel::setHeaderText(int headerRow, int column, const QString& text) {
    if (headerRow < 0 || headerRow >= headerRowCount() || !isColumn(column))
        return;
    headers_[headerRow][column] = text;
    // A header change is announced only for a published column while drawing is on.
    if (redraw_ && column < pubCols_)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

QString SpreadModel::cornerText(int headerRow) const {
    return headerRow >= 0 && headerRow < headerRowCount() ? corners_[headerRow] : QString();
}

// No signal is sent here; the grid's corner reads cornerText(0) each time it paints.
void SpreadModel::setCornerText(int headerRow, const QString& text) {
    if (headerRow >= 0 && headerRow < headerRowCount())
        corners_[headerRow] = text;
}

QString SpreadModel::rowHeaderText(int row) const {
    if (!isRow(row))
        return QString();
    // A missing or empty header text shows the 1-based row number, so row 0 shows 1.
    return row < int(rowHeaders_.size()) && !rowHeaders_[row].isEmpty() ? rowHeaders_[row]
                                                                        : QString::number(row + 1);
}

void SpreadModel::rowHeadersChanged(int first, int last) {
    first = std::max(first, 0);
    // The range is clipped to the published rows before it is announced.
    last = std::min(last, pubRows_ - 1);
    if (first <= last)
        emit headerDataChanged(Qt::Vertical, first, last);
}

void SpreadModel::setRowHeaderText(int row, const QString& text) {
    if (!isRow(row))
        return;
    // The header list grows on demand up to the row being set.
    if (int(rowHeaders_.size()) <= row)
        rowHeaders_.resize(row + 1);
    rowHeaders_[row] = text;
    if (redraw_ && row < pubRows_)
        emit headerDataChanged(Qt::Vertical, row, row);
}

void SpreadModel::setR1C1Headers(bool on) {
    r1c1Headers_ = on;
    if (redraw_ && pubCols_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, pubCols_ - 1);
}

// ---------------------------------------------------------------- formats and formulas

void SpreadModel::setFormat(int row, int column, const FormatPatch& fields) {
    // Clears the patched fields from each matching cell entry. Any entry left empty is erased, so
    // the cell map holds no empty formats.
    auto clearCells = [&](auto pred) {
        for (auto it = cellFormats_.begin(); it != cellFormats_.end();) {
            if (pred(it->first))
                it->second.clear(fields);
            it = it->second.empty() ? cellFormats_.erase(it) : std::next(it);
        }
    };
    // The header row and header column count as valid targets here beside in-range rows and
    // columns; kAll is handled in the branches below.
    const bool rowOk = isRow(row) || row == kHeader;
    const bool columnOk = isColumn(column) || column == kHeader;
    if (row == kAll && column == kAll) {
        // A setting for everything replaces the narrower ones.
        sheetFormat_.merge(fields);
        // The sheet-wide setting clears the same fields from column, row-number, row and cell
        // settings, but keeps the header row's own format.
        for (auto& p : colFormats_)
            p.clear(fields);
        rowNumberFormat_.clear(fields);
        for (auto& [r, p] : rowFormats_)
            if (r != kHeader)
                p.clear(fields);
        clearCells([](auto) { return true; });
    } else if (row == kAll) {
        // A column-wide setting clears the field from that column's cells only. Row formats apply
        // after column formats in format(), so a row's own setting still shows over it.
        if (!columnOk)
            return;
        (column == kHeader ? rowNumberFormat_ : colFormats_[column]).merge(fields);
        clearCells([column](auto key) { return key.second == column; });
    } else if (column == kAll) {
        if (!rowOk)
            return;
        rowFormats_[row].merge(fields);
        clearCells([row](auto key) { return key.first == row; });
    } else {
        if (!rowOk || !columnOk)
            return;
        cellFormats_[{row, column}].merge(fields);
    }
    // A change of cell type invalidates the search plan.
    if (fields.sets<&CellFormat::type>())
        searchPlanChanged();
    // Any format change announces all cells and headers while drawing is on.
    if (redraw_)
        allChanged();
}

CellFormat SpreadModel::format(int row, int column) const {
    // Layers are applied in order: sheet, then column (or the row-number settings for the header
    // column), then row, then cell. The column-header row (kHeader) gets only its row and cell
    // entries.
    CellFormat f;
    // The sheet and its columns don't reach the column-header row.
    if (row != kHeader) {
        sheetFormat_.applyTo(f);
        if (isColumn(column))
            colFormats_[column].applyTo(f);
        else if (column == kHeader)
            rowNumberFormat_.applyTo(f);
    }
    if (!rowFormats_.empty()) {
        auto it = rowFormats_.find(row);
        if (it != rowFormats_.end())
            it->second.applyTo(f);
    }
    if (!cellFormats_.empty()) {
        auto it = cellFormats_.find({row, column});
        if (it != cellFormats_.end())
            it->second.applyTo(f);
    }
    return f;
}

void SpreadModel::setFormula(int row, int column, std::shared_ptr<const R1C1Formula> formula) {
    // Setting all columns repeats the call for each stored column with the same shared formula.
    if (column == kAll) {
        for (int c = 0; c < storedColumnCount(); ++c)
            setFormula(row, c, formula);
        return;
    }
    if (!isColumn(column))
        return;
    // The flag stays set after the last formula is removed, so whole-row announcements continue.
    anyFormula_ = anyFormula_ || formula;
    if (row == kAll) {
        // A column formula replaces every cell entry in that column, including the null entries
        // left by texts written over it.
        colFormulas_[column] = formula;
        std::erase_if(cellFormulas_, [column](const auto& e) { return e.first.second == column; });
    } else if (isRow(row)) {
        cellFormulas_[{row, column}] = formula;
    }
    searchPlanChanged();
    if (redraw_)
        allChanged();
}

// The cell's own entry, even a null one, is checked before the column's formula.
const R1C1Formula* SpreadModel::formulaAt(int row, int column) const {
    if (!cellFormulas_.empty()) {
        auto it = cellFormulas_.find({row, column});
        if (it != cellFormulas_.end())
            return it->second.get();
    }
    if (!isColumn(column) || !colFormulas_[column])
        return nullptr;
    // Static text shows its own text, never a result.
    if (format(row, column).type == kCellTypeStaticText)
        return nullptr;
    return colFormulas_[column].get();
}

std::optional<double> SpreadModel::formulaValue(const R1C1Formula& f, int row, int column) const {
    // A formula that reaches itself again has no value.
    if (evalDepth_ > 64)
        return std::nullopt;
    ++evalDepth_;
    // A formula counts rows and columns from 1 ("RC16" is the 16th column), as its text does.
    auto v = f.evaluate(column + 1, row + 1, [this](int c, int r) { return cellNumber(r - 1, c - 1); });
    --evalDepth_;
    return v;
}

std::optional<double> SpreadModel::cellNumber(int row, int column) const {
    if (!isRow(row) || !isColumn(column))
        return std::nullopt;
    if (const R1C1Formula* f = formulaAt(row, column))
        return formulaValue(*f, row, column);
    const TextColumn& cells = cells_[column];
    // An empty cell counts as 0; any other text is converted by util::Val.
    return cells.isEmpty(row) ? 0.0 : util::Val(cells.text(row));
}

void SpreadModel::setProtect(bool protect) {
    protect_ = protect;
    if (redraw_)
        allChanged();
}

// ---------------------------------------------------------------- hidden

void SpreadModel::setColumnHidden(int column, bool hidden) {
    // Hidden flags emit nothing; the grid applies them to its view itself.
    if (column == kAll)
        std::fill(colHidden_.begin(), colHidden_.end(), hidden);
    else if (isColumn(column))
        colHidden_[column] = hidden;
}

bool SpreadModel::columnHidden(int column) const { return isColumn(column) && colHidden_[column]; }

void SpreadModel::setRowHidden(int row, bool hidden) {
    if (row == kAll)
        std::fill(rowHidden_.begin(), rowHidden_.end(), hidden);
    else if (isRow(row))
        rowHidden_[row] = hidden;
}

bool SpreadModel::rowHidden(int row) const { return isRow(row) && rowHidden_[row]; }

void SpreadModel::setRowColors(unsigned oddBack, unsigned oddFore, unsigned evenBack, unsigned evenFore) {
    oddBack_ = oddBack, oddFore_ = oddFore, evenBack_ = evenBack, evenFore_ = evenFore;
    // Row colours change the look of every row, so all cells are announced.
    if (redraw_)
        allChanged();
}

}  // namespace grid
