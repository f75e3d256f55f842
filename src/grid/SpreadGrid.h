// The program's grid control: a table of text cells with typed formats (number, percent, check
// box, static text), same-row formulas, locking, hidden rows and columns, search and .XLS export.
// Property and method names follow the grid control the screens were designed on.
//
// Coordinates count from 1; row 0 is the column-header row and column 0 the row-header column.
// A setting of a block takes its coordinates: (col, row) one cell, (col, -1) a whole column,
// (-1, row) a whole row, (-1, -1) everything. Column-header rows can also be addressed as -1000
// (first), -999 (second), ...
#pragma once

#include "forms/LayoutGrid.h"
#include "grid/CellTypes.h"

#include <QAnyStringView>
#include <QString>
#include <QTableView>
#include <functional>
#include <memory>
#include <span>

namespace xls {
struct WriteError;
}

namespace grid {

class SpreadModel;

// Reference styles of formulas (SetRefStyle).
enum RefStyle : int { kRefStyleDefault = 0, kRefStyleA1 = 1, kRefStyleR1C1 = 2 };

// Search flags (SearchRow, SearchCol): whole-cell or partial match, letter case ignored.
enum SearchFlags : int { kSearchWholeCell = 0, kSearchPartial = 2 };

// UserColAction: what a click on a column heading does besides the Click event (1: sort).
enum UserColAction : int { kUserColActionDefault = 0, kUserColActionSort = 1 };

// The first column-header row as a row number (-1000), the second is -999, ...
inline constexpr int kFirstHeaderRow = -1000;

class SpreadGrid : public QTableView, public forms::LayoutGrid {
    Q_OBJECT
public:
    explicit SpreadGrid(QWidget* parent = nullptr);
    ~SpreadGrid() override;

    // --- Size and shape ---
    void setMaxRows(int rows);
    int maxRows() const;
    void setMaxCols(int cols);
    int maxCols() const override;
    // The last row holding any text (0 when the grid is empty).
    int dataRowCnt() const;
    void setColHeaderRows(int rows);
    int colHeaderRows() const;
    void setRowHeadersShow(bool show);
    bool rowHeadersShow() const;
    void setColHeadersShow(bool show);
    bool colHeadersShow() const;
    // Insert empty rows before `row`; MaxRows stays, so rows pushed past the end are dropped.
    void insertRows(int row, int count);
    // Remove rows; the rows below move up and empty rows fill the end; MaxRows stays.
    void deleteRows(int row, int count);
    void addCellSpan(int col, int row, int cols, int rows);

    // Widths in the control's unit: the digit "0" of the grid's font with the margin a cell
    // keeps beside its text; a column of n units (n >= 2) shows n digits whole.
    void setColWidth(int col, double width) override;
    double colWidth(int col) const override;
    // Heights in points; row -1 = every data row, row 0 = the column-header row.
    void setRowHeight(int row, double height) override;
    double rowHeight(int row) const;

    // Hidden columns and rows (-1: all of them). Rows count from 1 here too, unlike QTableView's
    // own setRowHidden, which this one hides.
    void setColHidden(int col, bool hidden);
    bool colHidden(int col) const;
    void setRowHidden(int row, bool hidden);
    bool rowHidden(int row) const;

    // --- Cell access ---
    // Any kind of text: a QString, UTF-8 (const char*, QUtf8StringView) or Latin-1; it is
    // stored as it comes, without a QString on the way.
    void setText(int col, int row, QAnyStringView text);
    // A whole row at once: texts[i] goes to column firstCol + i, as setText would put it.
    void setRowTexts(int row, int firstCol, std::span<const QAnyStringView> texts);
    // The cell's value as text (a formula's result); false for a cell outside the grid.
    bool getText(int col, int row, QString& value) const;
    // The text the cell shows (number formats applied; empty for check boxes).
    QString displayText(int col, int row) const;

    // --- Cell format of a block ---
    void setCellType(int col, int row, int type);
    // 0 to 14; other numbers raise error 380.
    void setTypeNumberDecPlaces(int col, int row, int places);
    void setTypeNumberShowSep(int col, int row, bool show);
    void setTypeNumberMax(int col, int row, double max);
    void setTypeNumberMin(int col, int row, double min);
    void setTypeHAlign(int col, int row, int align);
    void setTypeVAlign(int col, int row, int align);
    void setTypeNegRed(int col, int row, bool red);
    void setFontBold(int col, int row, bool bold);
    bool fontBold(int col, int row) const;
    // Above 0 and up to 400 points; other sizes raise error 380.
    void setFontSize(int col, int row, double points) override;
    double fontSize(int col, int row) const;
    void setLock(int col, int row, bool lock);
    // Formula of a block, in the current reference style (R1C1: "RC16/RC15").
    // An invalid formula raises error 380. An empty text removes the formula.
    void setFormula(int col, int row, const QString& formula);
    void setProtect(bool protect);
    bool protect() const;
    // True when the user can't change the cell (Lock and Protect both on).
    bool cellLocked(int col, int row) const;

    // --- Look and behaviour ---
    void setReDraw(bool redraw);
    bool reDraw() const;
    void setRefStyle(int style);
    int getRefStyle() const;
    void setOddEvenRowColor(unsigned oddBack, unsigned oddFore, unsigned evenBack, unsigned evenFore);
    unsigned rowBackColor(int row) const;  // colour value shown behind a data row
    unsigned rowForeColor(int row) const;
    void setSelBackColor(unsigned color);
    unsigned selBackColor() const;
    void setAppearanceStyle(int v);
    int appearanceStyle() const;
    // 3 = single selection of one row at a time.
    void setOperationMode(int v);
    int operationMode() const;
    // 0 = no block selection.
    void setSelectBlockOptions(int v);
    int selectBlockOptions() const;
    void setUserColAction(int v);
    int userColAction() const;
    // Non-zero: a cell's full text shows as a tip when the pointer rests on it.
    void setTextTip(int v);
    int textTip() const;

    // --- Settings this grid accepts and ignores ---
    // The house design (CommonSpreadDesign) and the export make these settings of the grid
    // control the screens were designed on. They are kept so that those steps still read as the
    // design they carry out; each one here has no effect and nothing remembers it.
    // Switches an action's built-in key (clearing, the current-cell and pop-up keys) to another
    // key, or off with key code 0: this grid has no built-in action keys.
    void setActionKey(int /*action*/, bool /*shift*/, bool /*ctrl*/, int /*keyCode*/) {}
    // Whether a printout shows the column or row headers: this grid doesn't print; the export
    // writes its own headings into the sheet.
    void setPrintColHeaders(bool /*print*/) {}
    void setPrintRowHeaders(bool /*print*/) {}
    // The shape and style of the control's own cell cursor: this grid draws Qt's.
    void setCursorType(int /*type*/) {}
    void setCursorStyle(int /*style*/) {}
    // Silences the beep at a refused key or edit: this grid never beeps.
    void setNoBeep(bool /*noBeep*/) {}
    // Cell types taken from the data of a bound source: this grid is never bound and sets no
    // cell type by itself.
    void setDAutoCellTypes(bool /*automatic*/) {}
    // How the background is drawn under the grid lines: Qt draws this grid's background.
    void setBackColorStyle(int /*style*/) {}

    // --- Active cell and scrolling ---
    void setActiveCell(int col, int row);
    int activeCol() const;
    int activeRow() const;
    void setTopRow(int row);
    int topRow() const;

    // --- Sorting: with UserColAction 1 a click on a column heading sorts by that column,
    // a second click the other way ---
    // Reorders the data rows by `col` (see SortedRowOrder) and shows the arrow in its heading;
    // the active cell stays on its row.
    void sortRows(int col, Qt::SortOrder order);
    // Long work over the grid (a sort of many rows, a find) runs in slices of a few milliseconds:
    // `work` is called again and again until it returns false, and says how far it is through
    // `step(done, total)`. The window holding the grid says how the work is held: the runner is
    // given the work and runs it to its end, inside whatever keeps the window's input off (and
    // that of `alsoHeld`, a dialog the work runs for, when given) and lets it repaint between
    // two slices. Without a runner the work is called with no step and does all it can at once.
    using LongWorkStep = std::function<void(long done, long total)>;
    using LongWork = std::function<bool(const LongWorkStep& step)>;
    using LongWorkRunner = std::function<void(QWidget* alsoHeld, const LongWork& work)>;
    void setLongWorkRunner(LongWorkRunner runner);
    void runLongWork(QWidget* alsoHeld, const LongWork& work);
    // The column the rows were last sorted by (0: none since the grid was emptied) and how.
    int sortedCol() const;
    Qt::SortOrder sortOrder() const;

    // --- Search: the first match after the start column/row up to the end one, or -1 ---
    int searchRow(int row, int startCol, int endCol, const QString& text, int flags) const;
    int searchCol(int col, int startRow, int endRow, const QString& text, int flags) const;

    // Writes the data rows as an .XLS workbook and a short log; true on success. Rows beyond one
    // sheet go on on further sheets (xls::WriteXls). With headingRows, that many column-header
    // rows lead every sheet as bold, centred headings. The grid is only read. On failure *why (when given) says why. The log is written whole or not
    // at all.
    bool ExportToExcel(const QString& file, const QString& sheetName, const QString& logFile,
                       xls::WriteError* why = nullptr, int headingRows = 0);

    // --- The current block: the property form of the same settings, as the grid control the
    // screens were designed on took them (setCol(c); setRow(-1); setCellType(t)). Each applies
    // to the block set last; the grid starts with (1, 1). ---
    void setCol(int col);
    void setRow(int row);
    int col() const;
    int row() const;
    void setColHidden(bool hidden);
    bool colHidden() const;
    void setRowHidden(bool hidden);
    void setCellType(int type);
    void setTypeNumberDecPlaces(int places);
    void setTypeNumberShowSep(bool show);
    void setTypeNumberMax(double max);
    void setTypeNumberMin(double min);
    void setTypeHAlign(int align);
    void setTypeVAlign(int align);
    void setTypeNegRed(bool red);
    void setFontBold(bool bold);
    bool fontBold() const;
    void setFontSize(double points);
    double fontSize() const;
    void setLock(bool lock);
    void setFormula(const QString& formula);

    SpreadModel* spreadModel() const { return model_.get(); }
    // The text tip for a point of the viewport: the whole text of a cell that doesn't fit, or
    // nothing.
    QString textTipAt(const QPoint& viewportPos) const;
    const QWidget& control() const override { return *this; }

signals:
    void Click(int col, int row);
    void DblClick(int col, int row);
    // After the user resized columns col1..col2.
    void ColWidthChange(int col1, int col2);
    // Platform key code (F = 70, F5 = 116) and Shift state (1 Shift, 2 Ctrl, 4 Alt).
    void KeyDown(int keyCode, int shift);
    // While ExportToExcel writes: rows of the sheet written so far of all its rows (headings
    // included), every few hundred rows.
    void ExportProgress(int rowsWritten, int rowCount);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    struct Private;
    std::unique_ptr<SpreadModel> model_;
    std::unique_ptr<Private> d_;

    void applyColumnToView(int col);
    void applyRowToView(int row);
    void applyAllToView();
    // Rows of their own height keep it where they go: newRow(r) is row r's new number, 0 when
    // it went.
    void moveRowHeights(const std::function<int(int)>& newRow);
    void rowsMoved(const std::function<int(int)>& newRow, int orElse);
    void onSectionResized(int section, int oldSize, int newSize);
    void onHeadingClicked(int col);
    void clearSort();
    void flushWidthChange();
    int widthToPixels(double width) const;
    double pixelsToWidth(int pixels) const;
    double widthUnitPixels() const;
    int textMarginPixels() const;
    int gridLinePixels() const;
    int rowHeaderPixels() const;
};

}  // namespace grid
