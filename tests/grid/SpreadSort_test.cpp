// Sorting by a column heading: the orders staff expect (numbers, dates, Korean text, empty cells
// last, equal keys in their old order) and rows that move as a whole, so that everything done
// by row number afterwards reaches the row the user sees.
#include "grid/SpreadGrid.h"
#include "grid/SpreadModel.h"
#include "support/ModelContract.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using grid::SpreadGrid;

namespace {

constexpr int kTag = 6;  // each row's own name, to follow it

class SpreadSortTest : public ::testing::Test {
protected:
    SpreadGrid sp;
    support::ModelContract contract{sp.model()};
    void SetUp() override {
        sp.resize(800, 400);
        sp.setRefStyle(grid::kRefStyleR1C1);
        sp.setUserColAction(grid::kUserColActionSort);
        sp.setMaxCols(6);
    }
    void columnType(int col, int type) {
        sp.setCol(col);
        sp.setRow(-1);
        sp.setCellType(type);
    }
    // Fills column `col` with the values and tags the rows r1, r2, ...
    void fill(int col, const QStringList& values) {
        sp.setMaxRows(0);
        sp.setMaxRows(int(values.size()));
        for (int r = 1; r <= values.size(); ++r) {
            sp.setText(col, r, values[r - 1]);
            sp.setText(kTag, r, QStringLiteral("r%1").arg(r));
        }
    }
    QString text(int col, int row) {
        QString v;
        sp.getText(col, row, v);
        return v;
    }
    QStringList tags() {
        QStringList t;
        for (int r = 1; r <= sp.maxRows(); ++r)
            t << text(kTag, r);
        return t;
    }
    QStringList sorted(int col, Qt::SortOrder order) {
        sp.sortRows(col, order);
        return tags();
    }
    void clickHeading(int col) {
        QHeaderView* h = sp.horizontalHeader();
        QTest::mouseClick(
            h->viewport(), Qt::LeftButton, {},
            QPoint(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2, h->height() / 2));
    }
};

TEST_F(SpreadSortTest, EachKindOfValueSortsByWhatItMeans) {
    columnType(2, grid::kCellTypeNumber);
    columnType(3, grid::kCellTypePercent);
    columnType(4, grid::kCellTypeCheckBox);
    struct Case {
        const char* what;
        int col;
        QStringList values;
        QStringList ascending, descending;
    } cases[] = {
        // A number cell by its value, never by its text ("1,000" shown, "9" after "10" as text);
        // text that is no number shows nothing and sorts as empty.
        {"number cells",
         2,
         {"10", "9", "-1.5", "", "1000", "abc"},
         {"r3", "r2", "r1", "r5", "r4", "r6"},
         {"r5", "r1", "r2", "r3", "r4", "r6"}},
        {"percent cells", 3, {"0.25", "1.5", "0.035"}, {"r3", "r1", "r2"}, {"r2", "r1", "r3"}},
        {"check boxes", 4, {"1", "0", "", "1"}, {"r2", "r1", "r4", "r3"}, {"r1", "r4", "r2", "r3"}},
        // A plain number written into a text cell (an id) is a number too, before any text.
        {"numbers in text cells",
         1,
         {"12", "7", "x1", "100", "-3"},
         {"r5", "r2", "r1", "r4", "r3"},
         {"r3", "r4", "r1", "r2", "r5"}},
        // Dates by date, a time after the bare day; a phone number is text, not a number.
        {"dates",
         1,
         {"2024-03-05", "2023-12-31", "2024-03-05 08:15:00", "2024-01-10", "010-1234-5678"},
         {"r2", "r4", "r1", "r3", "r5"},
         {"r5", "r3", "r1", "r4", "r2"}},
        {"Korean names",
         1,
         {"홍길동", "김철수", "강감찬", "이순신", "김철"},
         {"r3", "r5", "r2", "r4", "r1"},
         {"r1", "r4", "r2", "r5", "r3"}},
        // Letter case does not split the alphabet (code-point order would put "Zebra" first).
        {"Latin text",
         1,
         {"banana", "Zebra", "apple", "Cherry"},
         {"r3", "r1", "r4", "r2"},
         {"r2", "r4", "r1", "r3"}},
        // Blank text counts as empty: last in both directions, in its old order.
        {"empty cells",
         1,
         {"", "나", " ", "가", ""},
         {"r4", "r2", "r1", "r3", "r5"},
         {"r2", "r4", "r1", "r3", "r5"}},
        // Equal keys keep their order in both directions (a stable sort).
        {"equal keys",
         1,
         {"b", "a", "b", "a", "B"},
         {"r2", "r4", "r1", "r3", "r5"},
         {"r1", "r3", "r5", "r2", "r4"}},
    };
    for (const Case& c : cases) {
        fill(c.col, c.values);
        EXPECT_EQ(sorted(c.col, Qt::AscendingOrder), c.ascending) << c.what;
        fill(c.col, c.values);
        EXPECT_EQ(sorted(c.col, Qt::DescendingOrder), c.descending) << c.what;
    }
}

// Enough rows that an unstable sort would show it: within each key the rows stay in their order.
TEST_F(SpreadSortTest, ManyEqualKeysKeepTheirOrderBothWays) {
    QStringList values;
    for (int r = 1; r <= 60; ++r)
        values << QStringList{"다", "가", "", "나"}[r % 4];
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        fill(1, values);
        sp.sortRows(1, order);
        int lastTag = 0;
        QString lastKey = text(1, 1);
        for (int r = 1; r <= 60; ++r) {
            const int tag = text(kTag, r).mid(1).toInt();
            if (text(1, r) == lastKey) {
                EXPECT_GT(tag, lastTag) << "row " << r;
            }
            lastKey = text(1, r);
            lastTag = tag;
        }
        EXPECT_EQ(text(1, 60), "");
        EXPECT_EQ(text(1, 1), order == Qt::AscendingOrder ? "가" : "다");
    }
}

TEST_F(SpreadSortTest, FormulaColumnsSortByTheirResults) {
    columnType(3, grid::kCellTypeNumber);
    sp.setCol(3);
    sp.setFormula("RC1/RC2");
    sp.setMaxRows(4);
    const char* cells[][2] = {{"9", "3"}, {"1", "0"}, {"10", "1"}, {"1", "4"}};  // 3, no value, 10, 0.25
    for (int r = 1; r <= 4; ++r) {
        sp.setText(1, r, cells[r - 1][0]);
        sp.setText(2, r, cells[r - 1][1]);
        sp.setText(kTag, r, QStringLiteral("r%1").arg(r));
    }
    EXPECT_EQ(sorted(3, Qt::AscendingOrder), (QStringList{"r4", "r1", "r3", "r2"}));
    EXPECT_EQ(text(3, 1), "0.25");  // the results moved with their rows
    EXPECT_EQ(sorted(3, Qt::DescendingOrder), (QStringList{"r3", "r1", "r4", "r2"}));
}

TEST_F(SpreadSortTest, RowsMoveWholeAndRowNumbersStay) {
    sp.setMaxCols(kTag);
    sp.setMaxRows(6);  // rows 5 and 6 hold nothing
    const char* keys[] = {"30", "10", "40", "20"};
    for (int r = 1; r <= 4; ++r) {
        sp.setText(1, r, keys[r - 1]);
        sp.setText(2, r, QStringLiteral("텍스트%1").arg(r));
        sp.setText(kTag, r, QStringLiteral("r%1").arg(r));
        sp.spreadModel()->setRowTag(r - 1, {r, 10 * r});  // the program's own value of the row
    }
    sp.setCol(3);
    sp.setRow(-1);
    sp.setFormula("RC1*2");
    sp.setText(3, 2, "own");  // the cell's own text replaces its column's formula
    sp.setCol(4);
    sp.setRow(1);
    sp.setFontBold(true);  // one cell of row 1
    sp.setCol(-1);
    sp.setRow(3);
    sp.setFontSize(14);  // all of row 3
    sp.setRow(4);
    sp.setRowHidden(true);
    sp.setRowHeight(1, 30);
    sp.setActiveCell(2, 1);

    sp.sortRows(1, Qt::AscendingOrder);  // r2 r4 r1 r3, then the two empty rows
    EXPECT_EQ(tags(), (QStringList{"r2", "r4", "r1", "r3", "", ""}));
    EXPECT_EQ(text(2, 3), QStringLiteral("텍스트1"));
    EXPECT_EQ(text(3, 1), "own");
    EXPECT_EQ(text(3, 3), "60");
    sp.setCol(4);
    sp.setRow(3);
    EXPECT_TRUE(sp.fontBold());
    sp.setRow(1);
    EXPECT_FALSE(sp.fontBold());
    sp.setRow(4);
    EXPECT_DOUBLE_EQ(sp.fontSize(), 14);
    EXPECT_TRUE(sp.rowHidden(2));
    EXPECT_TRUE(sp.isRowHidden(1));
    EXPECT_FALSE(sp.rowHidden(4));
    EXPECT_FALSE(sp.isRowHidden(3));
    EXPECT_DOUBLE_EQ(sp.rowHeight(3), 30);
    EXPECT_DOUBLE_EQ(sp.rowHeight(1), sp.rowHeight(-1));
    EXPECT_GT(sp.verticalHeader()->sectionSize(2), sp.verticalHeader()->sectionSize(0));
    EXPECT_EQ(sp.activeRow(), 3);  // the active cell went with its row
    EXPECT_EQ(sp.currentIndex().row(), 2);
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(sp.model()->headerData(r - 1, Qt::Vertical).toString(), QString::number(r));
    // Find and the numbers read by row see the rows where they now stand.
    EXPECT_EQ(sp.searchCol(kTag, 0, -1, "r1", grid::kSearchWholeCell), 3);
    EXPECT_EQ(sp.dataRowCnt(), 4);

    // Each row's tag went with it, and goes with it when rows are taken out or put in above it.
    auto tagOf = [&](int row) { return sp.spreadModel()->rowTag(row - 1).first; };
    EXPECT_EQ((QList<qint64>{tagOf(1), tagOf(2), tagOf(3), tagOf(4), tagOf(5)}), (QList<qint64>{2, 4, 1, 3, 0}));
    EXPECT_EQ(sp.spreadModel()->rowTag(3 - 1).second, 10);
    sp.deleteRows(1, 1);
    sp.insertRows(2, 1);
    EXPECT_EQ((QList<qint64>{tagOf(1), tagOf(2), tagOf(3), tagOf(4)}), (QList<qint64>{4, 0, 1, 3}));
    sp.setMaxRows(0);
    sp.setMaxRows(2);
    EXPECT_EQ(tagOf(1), 0) << "an emptied grid kept a row's tag";
}

TEST_F(SpreadSortTest, HeadingClicksSortThenReverseWithTheArrowAndEmptyingClearsIt) {
    sp.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sp));
    fill(1, {"b", "c", "a"});
    QSignalSpy click(&sp, &SpreadGrid::Click);
    QHeaderView* h = sp.horizontalHeader();
    EXPECT_TRUE(h->isSortIndicatorShown());

    clickHeading(1);
    EXPECT_EQ(tags(), (QStringList{"r3", "r1", "r2"}));
    EXPECT_EQ(h->sortIndicatorSection(), 0);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeading(1);
    EXPECT_EQ(tags(), (QStringList{"r2", "r1", "r3"}));
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    clickHeading(kTag);  // another column starts ascending again
    EXPECT_EQ(tags(), (QStringList{"r1", "r2", "r3"}));
    EXPECT_EQ(h->sortIndicatorSection(), kTag - 1);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    // The heading's Click event still comes, on row 0.
    ASSERT_EQ(click.count(), 3);
    EXPECT_EQ(click[0][0].toInt(), 1);
    EXPECT_EQ(click[0][1].toInt(), 0);

    sp.setMaxRows(0);  // a refill starts from the order it is written in
    EXPECT_EQ(sp.sortedCol(), 0);
    EXPECT_EQ(h->sortIndicatorSection(), -1);
    fill(1, {"b", "c", "a"});
    clickHeading(1);  // ascending again, not the reverse of the sort before
    EXPECT_EQ(tags(), (QStringList{"r3", "r1", "r2"}));
}

TEST_F(SpreadSortTest, WithoutTheSortActionAHeadingClickChangesNothing) {
    sp.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sp));
    sp.setUserColAction(grid::kUserColActionDefault);
    fill(1, {"b", "a"});
    clickHeading(1);
    EXPECT_EQ(tags(), (QStringList{"r1", "r2"}));
    EXPECT_FALSE(sp.horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(sp.sortedCol(), 0);
}

// A sort held as long work (rows moved column by column with the window painting between steps;
// the keys read in slices and sorted on a worker once that takes longer than a slice) puts the rows in exactly the order of one call, equal
// keys included, and the view never sees a half-moved grid.
TEST_F(SpreadSortTest, ASortInStepsGivesTheOrderOfOneCall) {
    const QStringList kinds{"가나", "12", "2024-03-01", "", "가나", "-3.5", "나", "12", "2023-12-31 10:00", " "};
    QStringList values;
    for (int r = 0; r < 3000; ++r)
        values << kinds[(r * 7 + r / 13) % kinds.size()];
    SpreadGrid plain;
    plain.setMaxCols(6);
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        sp.setReDraw(false);
        fill(1, values);
        sp.setReDraw(true);
        plain.setMaxRows(0);
        plain.setMaxRows(int(values.size()));
        for (int r = 1; r <= values.size(); ++r) {
            plain.setText(1, r, values[r - 1]);
            plain.setText(kTag, r, QStringLiteral("r%1").arg(r));
        }
        sp.show();
        int steps = 0, slices = 0, whileHeld = 0;
        sp.setLongWorkRunner([&](QWidget*, const SpreadGrid::LongWork& work) {
            const SpreadGrid::LongWorkStep step = [&](long done, long total) {
                ++steps;
                EXPECT_LE(done, total);
            };
            while (work(step)) {
                ++slices;
                // The grid as the view sees it between slices: still the old order.
                if (text(kTag, 1) == "r1")
                    ++whileHeld;
                QCoreApplication::processEvents();
            }
        });
        sp.sortRows(1, order);
        plain.sortRows(1, order);
        EXPECT_GT(steps, 0);
        EXPECT_GT(slices, 0);
        EXPECT_EQ(whileHeld, slices) << "rows moved before the last slice";
        QStringList got, want;
        for (int r = 1; r <= values.size(); ++r) {
            got << text(1, r) + "|" + text(kTag, r);
            QString v, t;
            plain.getText(1, r, v);
            plain.getText(kTag, r, t);
            want << v + "|" + t;
        }
        EXPECT_EQ(got, want) << (order == Qt::AscendingOrder ? "ascending" : "descending");
        EXPECT_NE(text(kTag, 1), "r1");
    }
}

}  // namespace
