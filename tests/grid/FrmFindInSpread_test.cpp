// Find in grid: search order, hidden columns, wrap-around, the "nothing found" case, and the
// dialog remembering its choices.
#include "grid/FrmFindInSpread.h"

#include "grid/SpreadGrid.h"
#include "support/Controls.h"
#include "support/ModelContract.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using grid::SpreadGrid;

namespace {

QLineEdit* txtFindWd(grid::FrmFindInSpread& d) { return support::Control<QLineEdit>(d, "txtFindWd"); }
QComboBox* cboFindDir(grid::FrmFindInSpread& d) { return support::Control<QComboBox>(d, "cboFindDir"); }
QCheckBox* chkSameAll(grid::FrmFindInSpread& d) { return support::Control<QCheckBox>(d, "chkSameAll"); }
QPushButton* cmdFind(grid::FrmFindInSpread& d) { return support::Control<QPushButton>(d, "cmdFind"); }
QPushButton* cmdClose(grid::FrmFindInSpread& d) { return support::Control<QPushButton>(d, "cmdClose"); }

class FindInSpreadTest : public ::testing::Test {
protected:
    support::ScriptedUi ui;
    SpreadGrid sp;
    support::ModelContract contract{sp.model()};
    void SetUp() override {
        sp.setMaxCols(6);
        sp.setMaxRows(8);
        sp.resize(500, 150);
        sp.show();
    }
    void put(int col, int row, const char* text) { sp.setText(col, row, QString::fromUtf8(text)); }
    void hide(int col) {
        sp.setCol(col);
        sp.setColHidden(true);
    }
    // One press of the find button on a freshly opened dialog over the whole grid.
    std::pair<int, int> press(const QString& text, int direction = 0, bool exact = false) {
        grid::FrmFindInSpread dlg(&sp);
        dlg.SetFormInit(&sp, -1, -1);
        txtFindWd(dlg)->setText(text);
        cboFindDir(dlg)->setCurrentIndex(direction);
        chkSameAll(dlg)->setChecked(exact);
        cmdFind(dlg)->click();
        cmdClose(dlg)->click();
        return {sp.activeCol(), sp.activeRow()};
    }
    using Cell = std::pair<int, int>;
};

TEST_F(FindInSpreadTest, OnlyMatchIsTheActiveCell) {
    put(3, 4, "유일");
    sp.setActiveCell(3, 4);
    EXPECT_EQ(press("유일"), (Cell{3, 4}));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "일치하는 데이터가 없습니다.");
    EXPECT_EQ(ui.boxes[0].title, "검색실패");
    EXPECT_EQ(ui.boxes[0].style, 64);
    // No match at all: the same message, nothing moves.
    EXPECT_EQ(press("없는값", 1), (Cell{3, 4}));
    EXPECT_EQ(ui.boxes.size(), 2u);
}

TEST_F(FindInSpreadTest, RowWiseFindsToTheRightThenFollowingRowsThenWraps) {
    sp.setMaxRows(60);  // enough rows below to scroll the found one to the top
    put(2, 3, "apple");
    put(5, 3, "apple");
    put(1, 6, "apple");
    sp.setActiveCell(2, 3);
    EXPECT_EQ(press("apple"), (Cell{5, 3}));  // same row, to the right
    EXPECT_EQ(press("apple"), (Cell{1, 6}));  // a following row from its start
    EXPECT_EQ(press("apple"), (Cell{2, 3}));  // wrapped to the top
    EXPECT_EQ(sp.topRow(), 3);                // the found row is scrolled to the top
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FindInSpreadTest, HiddenColumnIsSkippedAndALaterMatchInTheRowComesAfterTheWrap) {
    put(2, 2, "key");
    put(3, 2, "key");  // hidden
    put(5, 2, "key");
    put(4, 5, "key");
    hide(3);
    sp.setActiveCell(2, 2);
    EXPECT_EQ(press("key"), (Cell{4, 5}));  // the hidden match ends the current row's step
    EXPECT_EQ(press("key"), (Cell{2, 2}));  // wrap: row 2 from its start
    EXPECT_EQ(press("key"), (Cell{4, 5}));
    sp.setActiveCell(1, 1);
    EXPECT_EQ(press("key"), (Cell{2, 2}));
    sp.setActiveCell(4, 2);  // after the hidden column: the row's later visible match is found
    EXPECT_EQ(press("key"), (Cell{5, 2}));
}

TEST_F(FindInSpreadTest, ColumnWiseContinuesAtTheTopOfTheNextVisibleColumn) {
    put(2, 6, "v");
    put(3, 1, "v");  // hidden column
    put(4, 7, "v");
    put(4, 2, "v");
    hide(3);
    sp.setActiveCell(2, 6);
    EXPECT_EQ(press("v", 1), (Cell{4, 2}));
    EXPECT_EQ(press("v", 1), (Cell{4, 7}));
    EXPECT_EQ(press("v", 1), (Cell{2, 6}));  // wrapped back to the first visible column
}

TEST_F(FindInSpreadTest, ExactAndPartialMatchIgnoreCase) {
    put(4, 4, "ABC");
    struct Case {
        const char* text;
        bool exact;
        bool found;
    } cases[] = {
        {"abc", true, true}, {"AB", true, false},    {"AB", false, true},
        {"bc", false, true}, {"abcd", false, false}, {" abc", true, false},  // the text is used as typed
    };
    for (const Case& c : cases) {
        sp.setActiveCell(1, 1);
        ui.boxes.clear();
        Cell at = press(c.text, 0, c.exact);
        EXPECT_EQ(at == (Cell{4, 4}), c.found) << c.text << " " << c.exact;
        EXPECT_EQ(ui.boxes.empty(), c.found) << c.text;
    }
}

TEST_F(FindInSpreadTest, ColumnBoundsLimitTheSearch) {
    put(2, 2, "x");
    put(5, 3, "x");
    sp.setActiveCell(1, 1);
    grid::FindRequest q{QStringLiteral("x"), 0, false, 2, 4};  // columns 3 to 4 only
    EXPECT_FALSE(grid::FindNextInSpread(sp, q));
    q.startColBase = 1;
    auto found = grid::FindNextInSpread(sp, q);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->col, 2);
    EXPECT_EQ(found->row, 2);
}

TEST_F(FindInSpreadTest, ReopeningShowsThePreviousChoices) {
    {
        grid::FrmFindInSpread first(&sp);
        first.SetFormInit(&sp, -1, -1);
        txtFindWd(first)->setText("찾을말");
        cboFindDir(first)->setCurrentIndex(1);
        chkSameAll(first)->setChecked(true);
        cmdClose(first)->click();
    }
    grid::FrmFindInSpread again(&sp);
    EXPECT_EQ(again.windowTitle(), "찾기");
    EXPECT_EQ(txtFindWd(again)->text(), "찾을말");
    EXPECT_EQ(cboFindDir(again)->currentIndex(), 1);
    EXPECT_EQ(cboFindDir(again)->itemText(0), "행(가로방향)");
    EXPECT_EQ(cboFindDir(again)->itemText(1), "열(세로방향)");
    EXPECT_TRUE(chkSameAll(again)->isChecked());
    EXPECT_EQ(chkSameAll(again)->text(), "완전일치(&A)");
    EXPECT_EQ(cmdFind(again)->text(), "다음 찾기(&N)");
    EXPECT_TRUE(cmdFind(again)->isDefault());
    EXPECT_EQ(cmdClose(again)->text(), "닫기(&C)");
    txtFindWd(again)->clear();
    cboFindDir(again)->setCurrentIndex(0);
    chkSameAll(again)->setChecked(false);
    again.reject();  // Esc
    grid::FrmFindInSpread third(&sp);
    EXPECT_EQ(txtFindWd(third)->text(), "");
    EXPECT_EQ(cboFindDir(third)->currentIndex(), 0);
    EXPECT_FALSE(chkSameAll(third)->isChecked());
}

TEST_F(FindInSpreadTest, EnterFindsNextAndTheTextIsSelectedOnEntry) {
    put(2, 5, "엔터");
    sp.setActiveCell(1, 1);
    grid::FrmFindInSpread dlg(&sp);
    dlg.SetFormInit(&sp, -1, -1);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    txtFindWd(dlg)->setText("엔터");
    cmdClose(dlg)->setFocus();
    txtFindWd(dlg)->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return txtFindWd(dlg)->selectedText() == QStringLiteral("엔터"); }))
        << "the text was not selected on entry: " << txtFindWd(dlg)->selectedText().toStdString();
    QTest::keyClick(txtFindWd(dlg), Qt::Key_Return);
    EXPECT_EQ(sp.activeCol(), 2);
    EXPECT_EQ(sp.activeRow(), 5);
    EXPECT_TRUE(dlg.isVisible());  // the dialog stays open for the next press
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
}

}  // namespace
