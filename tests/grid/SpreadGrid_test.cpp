// The grid control as a user and the screens see it: shown texts, formulas, check boxes, locks,
// redraw, rows and columns, events and search.
#include "grid/SpreadGrid.h"
#include "grid/SpreadModel.h"
#include "platform/AppError.h"
#include "support/ModelContract.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using grid::SpreadGrid;

namespace {

class SpreadGridTest : public ::testing::Test {
protected:
    SpreadGrid sp;
    support::ModelContract contract{sp.model()};
    void SetUp() override {
        sp.resize(800, 400);
        sp.setMaxCols(6);
        sp.setMaxRows(10);
    }
    // Grid cells are (col, row) counted from 1, while model indexes are (row, column) counted from
    // 0; grid cell (3, 2) is therefore model index (1, 2).
    QVariant role(int col, int row, int r) { return sp.model()->index(row - 1, col - 1).data(r); }
    QString shown(int col, int row) { return role(col, row, Qt::DisplayRole).toString(); }
    // getText returns false for a cell outside the grid. The check fails the test on such a read,
    // and the returned text then stays empty.
    QString value(int col, int row) {
        QString v;
        EXPECT_TRUE(sp.getText(col, row, v));
        return v;
    }
    // Every row of the column (row -1) gets the number format. The range of ±999999999999 is what
    // puts the 13-digit case below outside it.
    void numberColumn(int col, int places, bool sep, bool negRed) {
        sp.setCol(col);
        sp.setRow(-1);
        sp.setCellType(grid::kCellTypeNumber);
        sp.setTypeNumberDecPlaces(places);
        sp.setTypeNumberShowSep(sep);
        sp.setTypeNumberMax(999999999999.0);
        sp.setTypeNumberMin(-999999999999.0);
        sp.setTypeNegRed(negRed);
    }
};

TEST_F(SpreadGridTest, NumberCellsShowSeparatorsDecimalsAndRedNegatives) {
    numberColumn(1, 0, true, true);
    numberColumn(2, 2, false, false);
    numberColumn(3, 1, true, true);
    struct Case {
        int col;
        QString text;
        QString shown;
        bool red;
    } cases[] = {
        {1, "1234567", "1,234,567", false},
        {1, "-1234", "-1,234", true},
        {1, "1234.5", "1,235", false},  // rounded to the column's places
        {1, "-0.4", "0", false},        // no "-0"
        {1, "", "", false},
        {1, "abc", "", false},              // a number cell shows only numbers
        {1, "9999999999999", "", false},    // outside the range
        {2, "-1234.5", "-1234.50", false},  // red only where asked
        {3, "999.95", "1,000.0", false},
        {3, "-0.25", "-0.3", true},
    };
    // Every case writes to row 1 of its column, so each one replaces the value left by the case
    // before it in that column.
    for (const Case& c : cases) {
        sp.setText(c.col, 1, c.text);
        EXPECT_EQ(shown(c.col, 1), c.shown) << c.text.toStdString();
        // Red applies only where the shown value is negative and the column asks for red; "-0.4"
        // shows "0" in a red column and stays black.
        QColor fore = role(c.col, 1, Qt::ForegroundRole).value<QBrush>().color();
        EXPECT_EQ(fore == QColor(Qt::red), c.red) << c.text.toStdString();
        EXPECT_EQ(value(c.col, 1), c.text);  // the value itself is kept as written
    }
    // Number cells are right-aligned.
    EXPECT_TRUE(role(1, 1, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
}

// The formula columns sit beyond column 9 so that two-digit column numbers are parsed. Column 33
// exists only because the grid is widened to 33.
TEST_F(SpreadGridTest, ColumnFormulasComputeEachRowFromItsOwnCells) {
    sp.setMaxCols(33);
    sp.setRefStyle(grid::kRefStyleR1C1);
    numberColumn(32, 0, true, true);
    sp.setCol(17);
    sp.setRow(-1);
    sp.setCellType(grid::kCellTypePercent);
    sp.setTypeNumberDecPlaces(0);
    sp.setFormula("RC16/RC15");
    sp.setCol(32);
    sp.setFormula("RC30-RC31-RC33");

    // Row 1 gives 1 / 4 = 0.25, shown as "25%" with no places, and 50000 - 30000 - 25000 = -5000,
    // shown "-5,000" in red.
    sp.setText(15, 1, "4");
    sp.setText(16, 1, "1");
    sp.setText(30, 1, "50000");
    sp.setText(31, 1, "30000");
    sp.setText(33, 1, "25000");
    EXPECT_EQ(shown(17, 1), "25%");
    EXPECT_EQ(value(17, 1), "0.25");
    EXPECT_EQ(shown(32, 1), "-5,000");
    EXPECT_EQ(role(32, 1, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));

    // Row 2: empty cells count 0, and 0/0 shows an empty cell rather than failing.
    EXPECT_EQ(shown(32, 2), "0");
    // Column 17 is 0 / 0 here, and after the next write it is 3 / 0. Both leave the shown text and
    // the stored value empty.
    EXPECT_EQ(shown(17, 2), "");
    EXPECT_EQ(value(17, 2), "");
    sp.setText(16, 2, "3");
    EXPECT_EQ(shown(17, 2), "");

    // The formula follows the values as they change.
    sp.setText(15, 1, "8");
    // 1 / 8 = 0.125 is 12.5% and shows rounded up to "13%".
    EXPECT_EQ(shown(17, 1), "13%");
}

// parse(text, r1c1) gives nothing when the text is refused. evaluate(4, 1, cell) works out the
// formula as if it sat in column 4 of row 1, so "RC[-1]" reads column 3 (4) and "R[1]C1" reads row
// 2 (20).
TEST(R1C1FormulaTest, ParsesArithmeticAndReferences) {
    struct Case {
        const char* text;
        bool r1c1;
        std::optional<double> result;
    } cases[] = {
        {"RC1+RC2*RC3", true, 2 + 3 * 4},
        {"(RC1+RC2)*RC3", true, 20},
        {"-RC1 - -2", true, 0},
        {"RC[-1]/R1C1", true, 4.0 / 2},        // relative column, absolute cell
        {"R[1]C1", true, 20},                  // the row below
        {"=RC3/(RC1-2)", true, std::nullopt},  // division by zero
        {"B1*C1", false, 12},
        {"1.5*2", true, 3},
    };
    // Cells: row 1 holds 2, 3, 4; row 2 column 1 holds 20.
    auto cell = [](int c, int r) -> std::optional<double> {
        // Any other cell counts 0, as an empty grid cell does.
        if (r == 1 && c >= 1 && c <= 3)
            return c + 1.0;
        if (r == 2 && c == 1)
            return 20.0;
        return 0.0;
    };
    for (const Case& c : cases) {
        auto f = grid::R1C1Formula::parse(c.text, c.r1c1);
        ASSERT_TRUE(f) << c.text;
        // "-RC1 - -2" is -2 + 2 = 0. In "=RC3/(RC1-2)" the leading "=" is accepted, and 4 / (2 -
        // 2) gives no result. In A1 style, "B1*C1" reads column 2 and column 3 of row 1: 3 * 4 =
        // 12.
        EXPECT_EQ(f->evaluate(4, 1, cell), c.result) << c.text;
    }
    // These are refused in turn: empty text, a trailing operator, an unmatched ")", a negative
    // absolute row, column 0, an unknown name, two references with no operator between them, and
    // unclosed brackets.
    for (const char* bad : {"", "RC1+", "RC1)", "R-1C1", "RC0", "foo", "RC1 RC2", "((((RC1"})
        EXPECT_FALSE(grid::R1C1Formula::parse(bad, true)) << bad;
    EXPECT_FALSE(grid::R1C1Formula::parse(QString(5000, u'('), true));  // no stack overflow
}

// setFormula throws AppError with number 380 for text it cannot parse. A later valid formula still
// applies to the column.
TEST_F(SpreadGridTest, InvalidFormulaIsRefusedAndOwnTextReplacesFormula) {
    sp.setRefStyle(grid::kRefStyleR1C1);
    sp.setCol(3);
    sp.setRow(-1);
    try {
        sp.setFormula("RC1+");
        FAIL() << "no error";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.number(), 380);
    }
    sp.setFormula("RC1*2");
    sp.setText(1, 1, "5");
    sp.setText(1, 2, "6");
    // Text written to one cell of a formula column replaces the formula for that cell only; row 1
    // still shows 5 * 2 = 10.
    sp.setText(3, 2, "own");
    EXPECT_EQ(value(3, 1), "10");
    EXPECT_EQ(value(3, 2), "own");
    // A formula that reads itself has no value instead of recursing forever.
    sp.setCol(4);
    sp.setFormula("RC4+1");
    EXPECT_EQ(value(4, 1), "");
}

// "1" is ticked, while "0" and an empty cell are unticked.
TEST_F(SpreadGridTest, CheckBoxCellsShowTheirValueAsATick) {
    sp.setCol(2);
    sp.setRow(-1);
    sp.setCellType(grid::kCellTypeCheckBox);
    sp.setText(2, 1, "1");
    sp.setText(2, 2, "0");
    sp.setText(2, 3, "");
    EXPECT_EQ(role(2, 1, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(role(2, 2, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(role(2, 3, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // The cell shows no text beside the tick, yet the stored value stays "1". Column 1 is not a
    // check box and has no check state at all.
    EXPECT_EQ(shown(2, 1), "");
    EXPECT_EQ(value(2, 1), "1");
    EXPECT_FALSE(role(1, 1, Qt::CheckStateRole).isValid());
}

// The test sets no protection before these checks, so the grid's starting state already enforces
// locks. Locking col -1, row -1 covers every data cell.
TEST_F(SpreadGridTest, LockedCellsCannotBeChangedWhileProtected) {
    sp.setCol(-1);
    sp.setRow(-1);
    sp.setLock(true);
    sp.setCol(2);
    sp.setCellType(grid::kCellTypeCheckBox);
    sp.setText(2, 1, "0");
    QModelIndex box = sp.model()->index(0, 1), text = sp.model()->index(0, 0);
    EXPECT_FALSE(sp.model()->flags(text) & Qt::ItemIsEditable);
    EXPECT_FALSE(sp.model()->flags(box) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(sp.model()->setData(box, Qt::Checked, Qt::CheckStateRole));

    // A click on a locked check box leaves it as it is.
    sp.show();
    // The click goes through the view, not through setData, so the view's own editing path is
    // checked as well.
    QRect r = sp.visualRect(box);
    QTest::mouseClick(sp.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(value(2, 1), "0");

    sp.setProtect(false);
    EXPECT_TRUE(sp.model()->flags(text) & Qt::ItemIsEditable);
    EXPECT_TRUE(sp.model()->setData(box, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(value(2, 1), "1");
    sp.setProtect(true);
    sp.setCol(1);
    sp.setRow(1);
    // Only cell (1, 1) is unlocked: model index (0, 0) becomes editable again, while (1, 0), which
    // is grid row 2, stays locked.
    sp.setLock(false);  // one cell opened again
    EXPECT_TRUE(sp.model()->flags(text) & Qt::ItemIsEditable);
    EXPECT_FALSE(sp.model()->flags(sp.model()->index(1, 0)) & Qt::ItemIsEditable);
}

// What a setting of a block can change in a data cell: every format field, the text shown
// (formula results included) and the hidden state; by (col, row).
using Cell = std::pair<int, int>;
// Each field named in kCellFormatFields is a member pointer that the fold appends as a number. The
// map is ordered by (col, row), so two maps compare cell by cell.
std::map<Cell, std::string> CellStates(const SpreadGrid& g) {
    std::map<Cell, std::string> states;
    for (int r = 1; r <= g.maxRows(); ++r)
        for (int c = 1; c <= g.maxCols(); ++c) {
            const grid::CellFormat f = g.spreadModel()->format(r - 1, c - 1);
            QString line = QStringLiteral("[%1]").arg(g.displayText(c, r));
            line += g.colHidden(c) ? " hidden column" : "";
            line += g.rowHidden(r) ? " hidden row" : "";
            std::apply([&](auto... field) { ((line += ' ' + QString::number(f.*field)), ...); },
                       grid::kCellFormatFields);
            states[{c, r}] = line.toStdString();
        }
    return states;
}

// Each setting given a block changes the cells of that block and no other, as the same setting of
// the current block does, and leaves the current block as it was.
TEST_F(SpreadGridTest, SettingsOfABlockChangeThatBlockAloneAndKeepTheCurrentBlock) {
    // A Block setting reaches the cells matching both the column and the row of the block.
    // ColumnOnly ignores the row, and RowOnly ignores the column.
    enum Reach { Block, ColumnOnly, RowOnly };  // what of the block a setting takes
    const struct {
        const char* name;
        Reach reach;
        std::function<void(SpreadGrid&, int col, int row)> given;
        std::function<void(SpreadGrid&)> current;
    } settings[] = {
        {"type", Block, [](SpreadGrid& g, int c, int r) { g.setCellType(c, r, grid::kCellTypeNumber); },
         [](SpreadGrid& g) { g.setCellType(grid::kCellTypeNumber); }},
        {"decimals", Block, [](SpreadGrid& g, int c, int r) { g.setTypeNumberDecPlaces(c, r, 3); },
         [](SpreadGrid& g) { g.setTypeNumberDecPlaces(3); }},
        {"separator", Block, [](SpreadGrid& g, int c, int r) { g.setTypeNumberShowSep(c, r, true); },
         [](SpreadGrid& g) { g.setTypeNumberShowSep(true); }},
        {"max", Block, [](SpreadGrid& g, int c, int r) { g.setTypeNumberMax(c, r, 5); },
         [](SpreadGrid& g) { g.setTypeNumberMax(5); }},
        {"min", Block, [](SpreadGrid& g, int c, int r) { g.setTypeNumberMin(c, r, -5); },
         [](SpreadGrid& g) { g.setTypeNumberMin(-5); }},
        {"h-align", Block, [](SpreadGrid& g, int c, int r) { g.setTypeHAlign(c, r, grid::kHAlignCenter); },
         [](SpreadGrid& g) { g.setTypeHAlign(grid::kHAlignCenter); }},
        {"v-align", Block, [](SpreadGrid& g, int c, int r) { g.setTypeVAlign(c, r, grid::kVAlignTop); },
         [](SpreadGrid& g) { g.setTypeVAlign(grid::kVAlignTop); }},
        {"negative red", Block, [](SpreadGrid& g, int c, int r) { g.setTypeNegRed(c, r, true); },
         [](SpreadGrid& g) { g.setTypeNegRed(true); }},
        {"bold", Block, [](SpreadGrid& g, int c, int r) { g.setFontBold(c, r, true); },
         [](SpreadGrid& g) { g.setFontBold(true); }},
        {"font size", Block, [](SpreadGrid& g, int c, int r) { g.setFontSize(c, r, 15); },
         [](SpreadGrid& g) { g.setFontSize(15); }},
        {"lock", Block, [](SpreadGrid& g, int c, int r) { g.setLock(c, r, true); },
         [](SpreadGrid& g) { g.setLock(true); }},
        {"formula", Block, [](SpreadGrid& g, int c, int r) { g.setFormula(c, r, "RC1*2"); },
         [](SpreadGrid& g) { g.setFormula("RC1*2"); }},
        {"hidden column", ColumnOnly, [](SpreadGrid& g, int c, int) { g.setColHidden(c, true); },
         [](SpreadGrid& g) { g.setColHidden(true); }},
        {"hidden row", RowOnly, [](SpreadGrid& g, int, int r) { g.setRowHidden(r, true); },
         [](SpreadGrid& g) { g.setRowHidden(true); }},
    };
    // Each cell holds a distinct negative number, -r * 10 - c; cell (2, 3) holds -32. Red
    // negatives, number type, the -5..5 range and formulas therefore all change what a cell shows.
    auto grid = [] {
        auto g = std::make_unique<SpreadGrid>();
        g->setMaxCols(4);
        g->setMaxRows(4);
        g->setRefStyle(grid::kRefStyleR1C1);
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c)
                g->setText(c, r, QString::number(-r * 10 - c));
        return g;
    };
    // A column, a row, a cell, everything.
    const Cell blocks[] = {{2, -1}, {-1, 3}, {3, 4}, {-1, -1}};
    const auto untouched = CellStates(*grid());
    for (const auto& setting : settings)
        for (const auto& [col, row] : blocks) {
            SCOPED_TRACE(std::string(setting.name) + " " + std::to_string(col) + "," + std::to_string(row));
            auto given = grid();
            // The current block is put on (4, 1) first, so the checks below can see that a setting
            // given its own block leaves it there.
            given->setCol(4);
            given->setRow(1);
            setting.given(*given, col, row);
            EXPECT_EQ(given->col(), 4);
            EXPECT_EQ(given->row(), 1);

            const auto states = CellStates(*given);
            std::vector<Cell> changed, expected;
            for (const auto& [cell, state] : states) {
                if (state != untouched.at(cell))
                    changed.push_back(cell);
                // -1 means every column or every row. For "hidden column" with block (3, 4), c is
                // 3 and r is -1, so all four cells of column 3 are expected to change.
                const int c = setting.reach == RowOnly ? -1 : col;
                const int r = setting.reach == ColumnOnly ? -1 : row;
                if ((c == -1 || c == cell.first) && (r == -1 || r == cell.second))
                    expected.push_back(cell);
            }
            // Both lists are built while walking the ordered map, so they compare in the same
            // order.
            EXPECT_EQ(changed, expected);

            // A second fresh grid gets the same setting through the current block, and it must end
            // in exactly the same cell states.
            auto current = grid();
            current->setCol(col);
            current->setRow(row);
            setting.current(*current);
            EXPECT_EQ(CellStates(*current), states);
        }
}

// While redraw is off, none of the three signals is sent, even for shrinking to 0 rows and growing
// to 5000, and the model keeps the 10 rows the view already had.
TEST_F(SpreadGridTest, RedrawOffSendsNothingUntilTurnedOnAgain) {
    sp.show();
    QSignalSpy changed(sp.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(sp.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(sp.model(), &QAbstractItemModel::rowsRemoved);
    sp.setReDraw(false);
    sp.setMaxRows(0);
    sp.setMaxRows(5000);
    for (int r = 1; r <= 5000; ++r)
        for (int c = 1; c <= 6; ++c)
            sp.setText(c, r, QString::number(r * 10 + c));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(sp.model()->rowCount(), 10);  // the view still sees the old grid

    // Turning redraw on brings in the 5000 rows as a single insertion, plus at least one data
    // change.
    sp.setReDraw(true);
    EXPECT_EQ(sp.model()->rowCount(), 5000);
    EXPECT_EQ(shown(6, 5000), "50006");
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_GE(changed.count(), 1);

    // With drawing on, one write is one cell's change.
    changed.clear();
    sp.setText(1, 1, "x");
    EXPECT_EQ(changed.count(), 1);
}

// insertRows and deleteRows keep maxRows at 10. Rows pushed past the end lose their values, and
// hidden rows and cell formats move with their rows.
TEST_F(SpreadGridTest, InsertAndDeleteRowsKeepMaxRowsAndMoveEverything) {
    for (int r = 1; r <= 10; ++r)
        sp.setText(1, r, QString::number(r));
    sp.setRow(4);
    sp.setRowHidden(true);
    sp.setCol(2);
    sp.setRow(3);
    sp.setFontBold(true);

    sp.insertRows(1, 2);
    EXPECT_EQ(sp.maxRows(), 10);
    EXPECT_EQ(value(1, 1), "");
    EXPECT_EQ(value(1, 3), "1");
    EXPECT_EQ(value(1, 10), "8");  // rows 9 and 10 were pushed out
    // The hidden row 4 is now row 6. The model's isRowHidden counts from 0, so the same row is 5
    // there.
    EXPECT_TRUE(sp.rowHidden(6));
    EXPECT_TRUE(sp.isRowHidden(5));
    sp.setCol(2);
    sp.setRow(5);
    EXPECT_TRUE(sp.fontBold());

    sp.deleteRows(1, 2);
    EXPECT_EQ(sp.maxRows(), 10);
    EXPECT_EQ(value(1, 1), "1");
    // Deleting rows does not bring back rows 9 and 10 that were pushed out; they stay empty.
    // dataRowCnt is therefore 8, the last row that holds text.
    EXPECT_EQ(value(1, 9), "");
    EXPECT_TRUE(sp.rowHidden(4));
    EXPECT_FALSE(sp.rowHidden(6));
    EXPECT_TRUE(sp.isRowHidden(3));
    sp.setRow(3);
    EXPECT_TRUE(sp.fontBold());
    EXPECT_EQ(sp.dataRowCnt(), 8);
}

// With two header rows, row 0 and kFirstHeaderRow name the first one, and -999 reaches the second,
// as kFirstHeaderRow + 1 does. The model's header joins the header rows with "\n".
TEST_F(SpreadGridTest, HeaderRowsCornerAndDataRowCount) {
    sp.setColHeaderRows(2);
    sp.setText(2, 0, "first");
    sp.setText(2, grid::kFirstHeaderRow + 1, "second");
    sp.setText(0, 0, "No");
    QString v;
    ASSERT_TRUE(sp.getText(2, grid::kFirstHeaderRow, v));
    EXPECT_EQ(v, "first");
    ASSERT_TRUE(sp.getText(2, -999, v));
    EXPECT_EQ(v, "second");
    ASSERT_TRUE(sp.getText(0, 0, v));
    EXPECT_EQ(v, "No");
    EXPECT_EQ(sp.model()->headerData(1, Qt::Horizontal).toString(), "first\nsecond");
    // Column 7 and row 11 lie outside the 6 by 10 grid, so getText returns false for them.
    EXPECT_FALSE(sp.getText(7, 1, v));
    EXPECT_FALSE(sp.getText(1, 11, v));
    EXPECT_FALSE(sp.getText(1, -998, v));  // there is no third header row
    // Header text does not count as data. dataRowCnt is the last row holding data text, and it
    // falls back to 0 once that text is emptied.
    EXPECT_EQ(sp.dataRowCnt(), 0);
    sp.setText(3, 7, "x");
    EXPECT_EQ(sp.dataRowCnt(), 7);
    sp.setText(3, 7, "");
    EXPECT_EQ(sp.dataRowCnt(), 0);
}

// Column widths are kept in the grid's own units, fractions included, separately from the view's
// pixel widths.
TEST_F(SpreadGridTest, HiddenColumnsAndRowsAndWidths) {
    sp.setColWidth(2, 8.58);
    EXPECT_DOUBLE_EQ(sp.colWidth(2), 8.58);
    // A column of n units shows n digits whole, whatever the font; widths follow a new font.
    for (int n : {3, 8, 15}) {
        sp.setColWidth(3, n);
        sp.setText(3, 1, QString(n, u'0'));
        const int needed = sp.sizeHintForIndex(sp.model()->index(0, 2)).width();
        EXPECT_LE(needed, sp.columnWidth(2) - 1) << n;  // the grid line takes a pixel
    }
    const int before = sp.columnWidth(2);
    QFont big = sp.font();
    big.setPointSizeF(big.pointSizeF() * 2);
    // Doubling the font makes column 3 more than 1.5 times as many pixels wide, while its width in
    // units stays 15.
    sp.setFont(big);
    EXPECT_GT(sp.columnWidth(2), before * 3 / 2);
    EXPECT_DOUBLE_EQ(sp.colWidth(3), 15);
    // A negative width throws AppError.
    EXPECT_THROW(sp.setColWidth(2, -1), platform::AppError);

    sp.setCol(2);
    sp.setColHidden(true);
    EXPECT_TRUE(sp.colHidden());
    // The model counts from 0, so grid column 2 is view column 1, and grid row 5 is view row 4.
    EXPECT_TRUE(sp.isColumnHidden(1));
    sp.setRow(5);
    sp.setRowHidden(true);
    EXPECT_TRUE(sp.isRowHidden(4));

    // Hidden while drawing is off: applied when it comes back on.
    sp.setReDraw(false);
    // Rows added while redraw is off can be hidden too; the checks below show that the earlier
    // hidden row and column survive the switch back on.
    sp.setMaxRows(20);
    sp.setRow(15);
    sp.setRowHidden(true);
    sp.setReDraw(true);
    EXPECT_TRUE(sp.isRowHidden(14));
    EXPECT_TRUE(sp.isRowHidden(4));
    EXPECT_TRUE(sp.isColumnHidden(1));
}

// The row numbers show whole, however many rows (the current one is drawn bold); the column's
// own width stays the least.
TEST_F(SpreadGridTest, RowNumberColumnGrowsToTheLargestRowNumber) {
    // needed(rows) is the width of the largest row number in bold, plus the header margin on both
    // sides.
    sp.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sp));
    QHeaderView* numbers = sp.verticalHeader();
    sp.setColWidth(0, 3.12);
    sp.setMaxRows(9);
    const int own = numbers->width();
    QFont bold = numbers->font();
    bold.setBold(true);
    const int margins = 2 * sp.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, numbers);
    auto needed = [&](int rows) {
        return QFontMetrics(bold).horizontalAdvance(QString::number(rows)) + margins;
    };
    ASSERT_GE(own, needed(9));
    for (int rows : {9999, 123456, 1234567}) {
        sp.setMaxRows(rows);
        EXPECT_GE(numbers->width(), needed(rows)) << rows;
        EXPECT_GE(numbers->width(), numbers->sizeHint().width()) << rows;
    }
    // With no rows left, the column falls back to its own width, which was set from 3.12 units.
    sp.setMaxRows(0);
    EXPECT_EQ(numbers->width(), own);
    // Rows set while drawing is off: the column grows when drawing comes back.
    sp.setReDraw(false);
    sp.setMaxRows(100000);
    sp.setReDraw(true);
    EXPECT_GE(numbers->width(), needed(100000));
    sp.setColWidth(0, 12);  // a wider own width is kept
    EXPECT_GT(numbers->width(), needed(100000));
}

// ColWidthChange is sent only for a width the user drags, and only once, on release.
TEST_F(SpreadGridTest, UserDragOfAHeaderReportsTheColumnOnce) {
    sp.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sp));
    QSignalSpy spy(&sp, &SpreadGrid::ColWidthChange);
    sp.setColWidth(3, 12);  // the program's own change is not reported
    EXPECT_EQ(spy.count(), 0);

    QHeaderView* header = sp.horizontalHeader();
    // The press lands on the last pixel of grid column 2's header, where the header starts a
    // resize.
    int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    for (int dx = 5; dx <= 40; dx += 5) {
        // Each move is sent as a raw event carrying the held left button, so the header takes it
        // as part of the drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(edge + dx, y),
                         header->viewport()->mapToGlobal(QPointF(edge + dx, y)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
    }
    EXPECT_EQ(spy.count(), 0);  // not while dragging
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() > 0; })) << "the dragged width was never reported";
    EXPECT_EQ(spy.count(), 1);
    // Both arguments name grid column 2, the one that was dragged.
    EXPECT_EQ(spy[0][0].toInt(), 2);
    EXPECT_EQ(spy[0][1].toInt(), 2);
    EXPECT_GT(sp.colWidth(2), 8.0);
}

// The second argument is a set of bits: 1 for Shift, 2 for Ctrl and 4 for Alt. Ctrl+Shift gives 3,
// and Ctrl+Alt gives 6. Keypad 5 gives 101 rather than the 53 of the main 5 key.
TEST_F(SpreadGridTest, KeyDownGivesPlatformCodesAndShiftState) {
    QSignalSpy spy(&sp, &SpreadGrid::KeyDown);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int code, shift;
    } cases[] = {
        {Qt::Key_F, Qt::ControlModifier, 70, 2},
        {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, 70, 3},
        {Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, 69, 6},
        {Qt::Key_F5, Qt::NoModifier, 116, 0},
        {Qt::Key_F8, Qt::ShiftModifier, 119, 1},
        {Qt::Key_Down, Qt::NoModifier, 40, 0},
        {Qt::Key_Return, Qt::NoModifier, 13, 0},
        {Qt::Key_5, Qt::NoModifier, 53, 0},
        {Qt::Key_5, Qt::KeypadModifier, 101, 0},
        {Qt::Key_Minus, Qt::NoModifier, 189, 0},
        {Qt::Key_Delete, Qt::ControlModifier, 46, 2},
    };
    for (const Case& c : cases) {
        spy.clear();
        QTest::keyPress(&sp, c.key, c.mods);  // the modifier keys come first, with their own codes
        ASSERT_GE(spy.count(), 1) << c.code;
        // Only the last report is checked, because the modifier presses report before the key
        // itself.
        EXPECT_EQ(spy.last()[0].toInt(), c.code);
        EXPECT_EQ(spy.last()[1].toInt(), c.shift);
        QTest::keyRelease(&sp, c.key, c.mods);
    }
}

TEST_F(SpreadGridTest, ClicksReportColumnAndRowWithHeadersAsZero) {
    sp.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sp));
    QSignalSpy click(&sp, &SpreadGrid::Click), dbl(&sp, &SpreadGrid::DblClick);
    // Model index (2, 3) is grid column 4, row 3, which is what the click and the active cell
    // report.
    QRect cell = sp.visualRect(sp.model()->index(2, 3));
    QTest::mouseClick(sp.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(click.count(), 1);
    EXPECT_EQ(click[0][0].toInt(), 4);
    EXPECT_EQ(click[0][1].toInt(), 3);
    EXPECT_EQ(sp.activeCol(), 4);
    EXPECT_EQ(sp.activeRow(), 3);
    QTest::mouseDClick(sp.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_GE(dbl.count(), 1);
    EXPECT_EQ(dbl.last()[0].toInt(), 4);
    click.clear();
    QHeaderView* h = sp.horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(1) + 10, h->height() / 2));
    ASSERT_EQ(click.count(), 1);
    // A click on a column header reports that column with row 0.
    EXPECT_EQ(click[0][0].toInt(), 2);
    EXPECT_EQ(click[0][1].toInt(), 0);
}

// searchRow returns the column where text matches in the given row, and searchCol returns the row
// in the given column; both return -1 when nothing matches. The search begins after the start, and
// an end of -1 runs to the last column or row. Case is ignored.
TEST_F(SpreadGridTest, SearchRowAndColMatchWholeOrPartIgnoringCase) {
    numberColumn(4, 0, true, false);
    sp.setText(2, 3, "ABC");
    sp.setText(5, 3, "xabcx");
    sp.setText(4, 3, "1234");
    sp.setText(2, 7, "abc");
    struct Case {
        const char* text;
        int flags;
        int start;
        int expect;
    } rowCases[] = {
        {"abc", grid::kSearchWholeCell, 0, 2},
        {"abc", grid::kSearchWholeCell, 2, -1},  // starts after the start column
        {"AB", grid::kSearchWholeCell, 0, -1},
        {"AB", grid::kSearchPartial, 0, 2},
        {"AB", grid::kSearchPartial, 2, 5},
        {"1,234", grid::kSearchWholeCell, 0, 4},  // as the number cell shows it
        {"1234", grid::kSearchWholeCell, 0, 4},
        {"", grid::kSearchPartial, 0, -1},
    };
    // A number cell matches both its shown "1,234" and its stored "1234", and empty text matches
    // nothing.
    for (const Case& c : rowCases)
        EXPECT_EQ(sp.searchRow(3, c.start, -1, c.text, c.flags), c.expect) << c.text << " " << c.start;
    EXPECT_EQ(sp.searchRow(3, 0, 4, "xabcx", 0), -1);  // beyond the end column
    // Column 2 holds "ABC" in row 3 and "abc" in row 7. Starting after row 3 finds row 7, an end
    // of 6 stops before it, and column 9 lies outside the grid.
    EXPECT_EQ(sp.searchCol(2, 0, -1, "ABC", 0), 3);
    EXPECT_EQ(sp.searchCol(2, 3, -1, "ABC", 0), 7);
    EXPECT_EQ(sp.searchCol(2, 3, 6, "ABC", 0), -1);
    EXPECT_EQ(sp.searchCol(9, 0, -1, "ABC", 0), -1);
}

TEST_F(SpreadGridTest, ActiveCellAndTopRow) {
    sp.show();
    sp.setMaxRows(500);
    EXPECT_EQ(sp.activeRow(), 1);
    sp.setActiveCell(3, 300);
    EXPECT_EQ(sp.activeCol(), 3);
    EXPECT_EQ(sp.activeRow(), 300);
    sp.setTopRow(250);
    EXPECT_EQ(sp.topRow(), 250);
    sp.setMaxRows(0);
    // Shrinking to no rows takes the active row from 300 down to 0.
    EXPECT_EQ(sp.activeRow(), 0);  // an empty grid has no active row
}

// With tips on (1), textTipAt gives a cell's full text only when it does not fit its column; at 4
// units wide, "ab" fits and gets no tip. Off (0) gives no tip at all.
TEST_F(SpreadGridTest, TextTipShowsOnlyTextThatDoesNotFit) {
    sp.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sp));
    sp.setTextTip(1);
    sp.setColWidth(1, 4);
    sp.setText(1, 1, "a long text that cannot fit");
    sp.setText(1, 2, "ab");
    auto cellCentre = [&](int row) { return sp.visualRect(sp.model()->index(row - 1, 0)).center(); };
    EXPECT_EQ(sp.textTipAt(cellCentre(1)), "a long text that cannot fit");
    EXPECT_EQ(sp.textTipAt(cellCentre(2)), "");

    // The tip really shows, where the platform draws tool tips (the minimal one doesn't).
    if (QGuiApplication::platformName() != QLatin1String("minimal")) {
        // A real tool-tip event is sent to the viewport, so the tip's text and whether it shows
        // come from the grid's event handling.
        auto tipAt = [&](int row) {
            QToolTip::hideText();
            EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
            const QPoint at = cellCentre(row);
            QHelpEvent help(QEvent::ToolTip, at, sp.viewport()->mapToGlobal(at));
            QApplication::sendEvent(sp.viewport(), &help);
            QTest::qWait(20);  // a hide takes effect a moment later
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        EXPECT_EQ(tipAt(1), "a long text that cannot fit");
        EXPECT_EQ(tipAt(2), "");
        sp.setTextTip(0);
        EXPECT_EQ(tipAt(1), "");
    }
    sp.setTextTip(0);
    EXPECT_EQ(sp.textTipAt(cellCentre(1)), "");
}

TEST_F(SpreadGridTest, RowColoursAlternateAndFontsFollowTheCells) {
    // Colours are integers with red in the low byte: 16513523 is 0xFBF9F3, which gives red 243,
    // green 249 and blue 251. Row 1 takes the first colour, and row 2 the second.
    sp.setOddEvenRowColor(0xFFFFFF, 0, 16513523, 0);
    EXPECT_EQ(role(1, 1, Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 255));
    EXPECT_EQ(role(1, 2, Qt::BackgroundRole).value<QBrush>().color(), QColor(243, 249, 251));
    sp.setCol(-1);
    sp.setRow(-1);
    sp.setFontSize(14);
    // The whole data area (col -1, row -1) takes size 14, while row 0 sets the header font to 16
    // without changing the cells.
    sp.setRow(0);
    sp.setFontSize(16);
    EXPECT_DOUBLE_EQ(role(3, 4, Qt::FontRole).value<QFont>().pointSizeF(), 14);
    EXPECT_DOUBLE_EQ(sp.model()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().pointSizeF(), 16);
    // Row -1 sets every row's height. The value 20 is not a pixel count, as the drawn row is
    // taller than 20 pixels.
    sp.setRowHeight(-1, 20);
    EXPECT_DOUBLE_EQ(sp.rowHeight(3), 20);
    EXPECT_GT(sp.verticalHeader()->sectionSize(2), 20);
}

}  // namespace
