// The grid's data behind SpreadGrid: cell texts stored per column (one text buffer per column,
// no object per cell; see TextColumn), formats per sheet, column, row and cell with the narrowest setting winning,
// formulas per column with per-cell overrides, and the hidden state of rows and columns.
// While drawing is off (setRedraw(false)) writes change only the storage: the view hears of them
// all at once when drawing is turned back on.
#pragma once

#include "grid/FoldedNeedle.h"
#include "grid/R1C1Formula.h"
#include "grid/TextColumn.h"

#include <QAbstractTableModel>
#include <QAnyStringView>
#include <QFont>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace grid {

struct CellFormat {
    int type = 1;
    int decPlaces = 2;
    bool showSep = false;
    double max = 99999999999999.0;
    double min = -99999999999999.0;
    int hAlign = -1;  // -1: by cell type
    int vAlign = 2;
    bool negRed = false;
    bool bold = false;
    double fontSize = 0;  // 0: the grid's font
    bool lock = false;
};

// Some fields of a CellFormat, set at one level.
class FormatPatch {
public:
    enum Field : uint16_t {
        Type = 1,
        DecPlaces = 2,
        ShowSep = 4,
        Max = 8,
        Min = 16,
        HAlign = 32,
        VAlign = 64,
        NegRed = 128,
        Bold = 256,
        FontSize = 512,
        Lock = 1024,
    };
    void set(Field field, const CellFormat& from);
    void clear(uint16_t fields) { mask_ &= ~fields; }
    bool empty() const { return mask_ == 0; }
    bool sets(Field field) const { return mask_ & field; }
    void applyTo(CellFormat& f) const;

private:
    uint16_t mask_ = 0;
    CellFormat v_;
};

class SpreadModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SpreadModel(QObject* parent = nullptr);

    // --- Qt model (rows and columns from 0 = grid row and column 1) ---
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // --- Size ---
    void setMaxRows(int rows);
    int maxRows() const { return rows_; }
    void setMaxCols(int cols);
    int maxCols() const { return int(cells_.size()); }
    void insertRows(int row, int count);
    void deleteRows(int row, int count);
    // Puts the data rows in a new order (a sort): row i + 1 receives everything row order[i]
    // held, its texts, the formats and formulas of its cells, its own format and its hidden
    // state. Row numbers stay 1..n. Anything but an order of all rows 1..MaxRows is ignored.
    void applyRowOrder(std::span<const int> order);
    int dataRowCnt() const;
    void setColHeaderRows(int rows);
    int colHeaderRows() const { return int(headers_.size()); }

    // --- Cells (grid coordinates) ---
    void setText(int col, int row, QAnyStringView text) {
        if (col >= 1 && row >= 1 && col <= int(cells_.size()) && row <= rows_ && !formulaTouch(col)) {
            cells_[col - 1].set(row - 1, text);
            noteWritten(row, text.isEmpty());
            if (redraw_)
                cellChanged(col, row);
        } else {
            setTextSlow(col, row, text);
        }
    }
    // Texts of columns firstCol, firstCol + 1, ... of one row, as setText would write them one
    // by one, with the checks and the view's notice once for the row.
    void setRowTexts(int row, int firstCol, std::span<const QAnyStringView> texts);
    bool getText(int col, int row, QString& value) const;
    QString displayText(int col, int row) const;
    // Header row h (0-based) of column col (0 = the corner); the corner text is kept too.
    QString headerText(int headerRow, int col) const;
    void setHeaderText(int headerRow, int col, const QString& text);
    void setRowHeaderText(int row, const QString& text);

    // --- Formats (col/row -1 = all) ---
    void setFormat(int col, int row, FormatPatch::Field field, const CellFormat& value);
    CellFormat format(int col, int row) const;
    void setFormula(int col, int row, std::shared_ptr<const R1C1Formula> formula);
    const R1C1Formula* formulaAt(int col, int row) const;
    void setProtect(bool protect);
    bool protect() const { return protect_; }
    bool cellLocked(int col, int row) const { return protect_ && format(col, row).lock; }

    // --- Hidden rows and columns ---
    void setColHidden(int col, bool hidden);
    bool colHidden(int col) const;
    void setRowHidden(int row, bool hidden);
    bool rowHidden(int row) const;

    // --- Look ---
    void setRowColors(unsigned oddBack, unsigned oddFore, unsigned evenBack, unsigned evenFore);
    unsigned rowBackColor(int row) const { return (row % 2) ? oddBack_ : evenBack_; }
    unsigned rowForeColor(int row) const { return (row % 2) ? oddFore_ : evenFore_; }
    void setTextTip(bool on) { textTip_ = on; }
    void setBaseFont(const QFont& font) { baseFont_ = font; }
    void setR1C1Headers(bool on);

    // --- Drawing ---
    void setRedraw(bool on);
    bool redraw() const { return redraw_; }

    // --- Search: first match after start up to end (-1 = the last), or -1 ---
    int searchRow(int row, int startCol, int endCol, const QString& text, int flags) const;
    int searchCol(int col, int startRow, int endRow, const QString& text, int flags) const;

    // A cell's numeric value for formulas and export: empty text 0, other text its leading
    // number; a formula its result; nothing for an error (division by zero, a loop).
    std::optional<double> cellNumber(int col, int row) const;
    // A stored text that is a plain decimal ("-1234.50") as its number, read straight from the
    // store (the same value as the full conversion); nothing otherwise.
    std::optional<double> plainNumber(int col, int row) const {
        if (col < 1 || row < 1 || col > maxCols() || row > rows_)
            return std::nullopt;
        return cells_[col - 1].plainDecimal(row - 1);
    }

signals:
    // Rows or columns were shown or hidden, inserted or removed: the view re-reads them.
    void hiddenChanged();

private:
    QVariant fontFor(const CellFormat& f) const;

    std::vector<TextColumn> cells_;  // [col - 1], rows from 0
    int rows_ = 0;
    int pubRows_ = 0, pubCols_ = 0;  // what the view has been told
    bool redraw_ = true;
    mutable int lastDataRow_ = 0;
    mutable bool lastDataRowExact_ = true;

    std::vector<QStringList> headers_;  // [header row][col], col 0 = corner
    std::vector<QString> rowHeaders_;   // texts set on column 0 of data rows (rare)
    bool r1c1Headers_ = false;

    FormatPatch sheetFormat_;
    std::vector<FormatPatch> colFormats_;  // [col], 0 unused
    std::map<int, FormatPatch> rowFormats_;
    std::map<std::pair<int, int>, FormatPatch> cellFormats_;  // (row, col)
    bool protect_ = true;

    std::vector<std::shared_ptr<const R1C1Formula>> colFormulas_;  // [col]
    // (row, col) -> formula; a null entry means the cell's own text replaced its column's formula.
    std::map<std::pair<int, int>, std::shared_ptr<const R1C1Formula>> cellFormulas_;
    mutable int evalDepth_ = 0;
    bool anyFormula_ = false;

    std::vector<char> colHidden_;  // [col]
    std::vector<char> rowHidden_;  // [row - 1]

    unsigned oddBack_ = 0xFFFFFF, oddFore_ = 0, evenBack_ = 0xFFFFFF, evenFore_ = 0;
    bool textTip_ = false;
    QFont baseFont_;

    bool formulaTouch(int col) const {
        return !cellFormulas_.empty() || (col >= 1 && col < int(colFormulas_.size()) && colFormulas_[col]);
    }
    void setTextSlow(int col, int row, QAnyStringView text);
    void noteWritten(int row, bool empty) {
        if (!empty) {
            if (row > lastDataRow_)
                lastDataRow_ = row;
        } else if (row == lastDataRow_) {
            lastDataRowExact_ = false;
        }
    }
    void cellChanged(int col, int row);
    void allChanged();
    void publish();
    // Find: the search text folded once, and per column whether the stored texts alone decide.
    const FoldedNeedle& needle(const QString& text) const;
    bool storedTextDecides(int col, const FoldedNeedle& needle) const;
    bool matches(int col, int row, const FoldedNeedle& needle, bool partial) const;
    void searchPlanChanged() { searchPlan_.clear(); }
    mutable FoldedNeedle needle_;
    enum : char { kPlanFormula = 1, kPlanNumber = 2 };
    mutable std::vector<char> searchPlan_;  // [col]: kPlan... bits; empty: not worked out
    std::optional<double> formulaValue(const R1C1Formula& f, int col, int row) const;
    template <class Map>
    static void shiftRows(Map& map, int row, int count, bool insert, int maxRows);
};

// What a number cell shows: `places` decimals and optional thousands separators ("-1,234.50").
QString NumberCellText(double value, int places, bool separators);

}  // namespace grid
