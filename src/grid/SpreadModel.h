// The grid's data behind SpreadGrid, as a Qt table model: cell texts stored per column (one text
// buffer per column, no object per cell; see TextColumn), formats per sheet, column, row and cell
// with the narrowest setting winning, formulas per column with per-cell overrides, and the hidden
// state of rows and columns. While drawing is off (setRedraw(false)) writes change only the
// storage: the view hears of them all at once when drawing is turned back on.
//
// Rows and columns count from 0 throughout, as in every Qt model, in Qt's order (row, column).
// SpreadGrid keeps the grid's own numbering (column before row, from 1, 0 for the headers, -1 for
// everything) and translates it once, at its own calls.
#pragma once

#include "grid/CellFormat.h"
#include "grid/FoldedNeedle.h"
#include "grid/R1C1Formula.h"
#include "grid/TextColumn.h"
#include "util/PodBuffer.h"

#include <QAbstractTableModel>
#include <QAnyStringView>
#include <QFont>
#include <QString>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace grid {

class SpreadModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Beside a row or column from 0, a format, formula or hidden setting can address these.
    static constexpr int kAll = -1;           // every row, or every column
    static constexpr int kHeader = -2;        // the column-header row, or the row-number column
    static constexpr int kNowhere = INT_MIN;  // nothing: a setting there is ignored

    explicit SpreadModel(QObject* parent = nullptr);

    // --- Qt model ---
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Empty rows before `row` (at storedRowCount(): after the last), and rows taken out. Each
    // row's texts, formats, formulas, hidden state and header text go with it.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // --- Size: what the model holds; rowCount() and columnCount() are what the view has been
    // told, the same while drawing is on ---
    void setStoredRowCount(int rows);
    int storedRowCount() const { return rows_; }
    void setStoredColumnCount(int columns);
    int storedColumnCount() const { return int(cells_.size()); }
    // The rows up to the last one holding any text (0: no text at all).
    int usedRowCount() const;
    void setHeaderRowCount(int rows);
    int headerRowCount() const { return int(headers_.size()); }
    // Puts the rows in a new order (a sort): row i receives everything row order[i] held, its
    // texts, the formats and formulas of its cells, its own format and its hidden state; the
    // row numbers stay in order. Anything but an order of all rows is ignored.
    void applyRowOrder(std::span<const int> order);
    // The same in slices, for long work: each call of the slice returned writes one column in its
    // new order beside the old one (the view may paint from the old ones between two calls); the
    // call after the last column changes the model at once and returns false; progress hears of
    // the columns written after each slice. Nothing may write to the model meanwhile.
    std::function<bool()> rowOrderSlices(std::vector<int> order,
                                         std::function<void(int moved, int all)> progress = {});

    // --- Cells; a cell outside the model is ignored, or reads as empty ---
    void setText(int row, int column, QAnyStringView text) {
        if (row >= 0 && column >= 0 && column < int(cells_.size()) && row < rows_ && !formulaTouch(column)) {
            cells_[column].set(row, text);
            noteWritten(row, text.isEmpty());
            if (redraw_)
                cellChanged(row, column);
        } else {
            setTextSlow(row, column, text);
        }
    }
    // Texts of columns firstColumn, firstColumn + 1, ... of one row, as setText would write them
    // one by one, with the checks and the view's notice once for the row.
    void setRowTexts(int row, int firstColumn, std::span<const QAnyStringView> texts);
    // The cell's value as text: its own text, or a formula's result.
    QString text(int row, int column) const;
    // The text the cell shows (number formats applied; empty for check boxes).
    QString displayText(int row, int column) const;
    // Header row h of a column, and the corner above the row numbers in header row h.
    QString headerText(int headerRow, int column) const;
    void setHeaderText(int headerRow, int column, const QString& text);
    QString cornerText(int headerRow) const;
    void setCornerText(int headerRow, const QString& text);
    // A row's header: its own text, or its number counted from 1.
    QString rowHeaderText(int row) const;
    void setRowHeaderText(int row, const QString& text);
    // What a window adds to the look of the row headers (a colour, a tip), by the row's place in
    // the model's present order; an invalid value leaves the role to the model. Changed rows are
    // announced with rowHeadersChanged.
    using RowHeaderLook = std::function<QVariant(int row, int role)>;
    void setRowHeaderLook(RowHeaderLook look) { rowHeaderLook_ = std::move(look); }
    void rowHeadersChanged(int first, int last);

    // --- Formats, formulas and locking (rows and columns may be kAll or kHeader) ---
    void setFormat(int row, int column, const FormatPatch& fields);
    CellFormat format(int row, int column) const;
    void setFormula(int row, int column, std::shared_ptr<const R1C1Formula> formula);
    const R1C1Formula* formulaAt(int row, int column) const;
    void setProtect(bool protect);
    bool protect() const { return protect_; }
    bool cellLocked(int row, int column) const { return protect_ && format(row, column).lock; }

    // --- The program's own value of a row: kept beside its texts (an exact amount read once, say),
    // moved with the row by a sort, inserted and removed with it; zero for a row never tagged and
    // outside the model. No room is taken until the first tag is set. ---
    struct RowTag {
        std::int64_t first = 0;
        std::int64_t second = 0;
    };
    void setRowTag(int row, RowTag tag) {
        if (!isRow(row))
            return;
        if (rowTags_.size() != size_t(rows_))
            rowTags_.resize(size_t(rows_));
        rowTags_[size_t(row)] = tag;
    }
    RowTag rowTag(int row) const {
        return isRow(row) && size_t(row) < rowTags_.size() ? rowTags_[size_t(row)] : RowTag();
    }

    // --- Hidden rows and columns (kAll: every one) ---
    void setColumnHidden(int column, bool hidden);
    bool columnHidden(int column) const;
    void setRowHidden(int row, bool hidden);
    bool rowHidden(int row) const;

    // --- Look: the first row (0) takes the odd-row colours, as the grid's row 1 ---
    void setRowColors(unsigned oddBack, unsigned oddFore, unsigned evenBack, unsigned evenFore);
    unsigned rowBackColor(int row) const { return row % 2 == 0 ? oddBack_ : evenBack_; }
    unsigned rowForeColor(int row) const { return row % 2 == 0 ? oddFore_ : evenFore_; }
    void setTextTip(bool on) { textTip_ = on; }
    void setBaseFont(const QFont& font) { baseFont_ = font; }
    void setR1C1Headers(bool on);

    // --- Drawing ---
    void setRedraw(bool on);
    bool redraw() const { return redraw_; }

    // --- Find: the first column of [begin, end) in a row, or row of [begin, end) in a column,
    // whose cell shows `text` (whole or, when partial, a part; letter case ignored); -1: none ---
    int findInRow(int row, int begin, int end, const QString& text, bool partial) const;
    int findInColumn(int column, int begin, int end, const QString& text, bool partial) const;

    // A cell's numeric value for formulas and export: empty text 0, other text its leading
    // number; a formula its result; nothing for an error (division by zero, a loop).
    std::optional<double> cellNumber(int row, int column) const;
    // A stored text that is a plain decimal ("-1234.50") as its number, read straight from the
    // store (the same value as the full conversion); nothing otherwise.
    std::optional<double> plainNumber(int row, int column) const {
        if (row < 0 || column < 0 || column >= storedColumnCount() || row >= rows_)
            return std::nullopt;
        return cells_[column].plainDecimal(row);
    }

signals:
    // Rows or columns were shown or hidden, or the view was told of new ones: it re-reads them.
    void hiddenChanged();

private:
    void finishRowOrder(const std::vector<int>& order, const std::vector<int>& newRowOf,
                        std::vector<TextColumn>& movedCells);
    QVariant fontFor(const CellFormat& f) const;
    bool isRow(int row) const { return row >= 0 && row < rows_; }
    bool isColumn(int column) const { return column >= 0 && column < storedColumnCount(); }

    std::vector<TextColumn> cells_;  // [column]
    int rows_ = 0;
    int pubRows_ = 0, pubCols_ = 0;  // what the view has been told
    bool redraw_ = true;
    mutable int usedRows_ = 0;
    mutable bool usedRowsExact_ = true;

    std::vector<QStringList> headers_;  // [header row][column]
    std::vector<QString> corners_;      // [header row]
    RowHeaderLook rowHeaderLook_;
    std::vector<QString> rowHeaders_;   // texts set on the headers of rows (rare)
    bool r1c1Headers_ = false;

    // Keys are rows and columns from 0, or kHeader.
    FormatPatch sheetFormat_;
    std::vector<FormatPatch> colFormats_;  // [column]
    FormatPatch rowNumberFormat_;          // the row-number column's
    std::map<int, FormatPatch> rowFormats_;
    std::map<std::pair<int, int>, FormatPatch> cellFormats_;  // (row, column)
    bool protect_ = true;

    std::vector<std::shared_ptr<const R1C1Formula>> colFormulas_;  // [column]
    // (row, column) -> formula; a null entry means the cell's own text replaced its column's formula.
    std::map<std::pair<int, int>, std::shared_ptr<const R1C1Formula>> cellFormulas_;
    mutable int evalDepth_ = 0;
    bool anyFormula_ = false;

    std::vector<char> colHidden_;  // [column]
    std::vector<char> rowHidden_;  // [row]
    util::PodBuffer<RowTag> rowTags_;  // [row] once a tag was set, else empty

    unsigned oddBack_ = 0xFFFFFF, oddFore_ = 0, evenBack_ = 0xFFFFFF, evenFore_ = 0;
    bool textTip_ = false;
    QFont baseFont_;

    bool formulaTouch(int column) const { return !cellFormulas_.empty() || colFormulas_[column]; }
    void setTextSlow(int row, int column, QAnyStringView text);
    void noteWritten(int row, bool empty) {
        if (!empty) {
            if (row >= usedRows_)
                usedRows_ = row + 1;
        } else if (row + 1 == usedRows_) {
            usedRowsExact_ = false;
        }
    }
    void cellChanged(int row, int column);
    void allChanged();
    void publish();
    // Find: the search text folded once, and per column whether the stored texts alone decide.
    const FoldedNeedle& needle(const QString& text) const;
    bool storedTextDecides(int column, const FoldedNeedle& needle) const;
    bool matches(int row, int column, const FoldedNeedle& needle, bool partial) const;
    void searchPlanChanged() { searchPlan_.clear(); }
    mutable FoldedNeedle needle_;
    enum : char { kPlanFormula = 1, kPlanNumber = 2 };
    mutable std::vector<char> searchPlan_;  // [column]: kPlan... bits; empty: not worked out
    std::optional<double> formulaValue(const R1C1Formula& f, int row, int column) const;
};

// What a number cell shows: `places` decimals and optional thousands separators ("-1,234.50").
QString NumberCellText(double value, int places, bool separators);

}  // namespace grid
