// The house design and the grid shortcuts, on a real grid with real key presses.
#include "grid/modSpread60.h"

#include "grid/FrmFindInSpread.h"
#include "grid/SpreadGrid.h"
#include "platform/Settings.h"
#include "support/Controls.h"
#include "support/ModelContract.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using grid::SpreadGrid;

namespace {

// These name the shared setting, in section "Config", that CommonSpreadDesign reads for the
// even-row background; SetUp deletes it so each test starts from the default colour.
const QString kApp = QStringLiteral("쿼린공통");
const QString kKey = QStringLiteral("그리드짝수줄배경색");

// Members are built in declaration order, so contract, which takes sp.model(), must stay declared
// after sp.
class ModSpread60Test : public ::testing::Test {
protected:
    support::ScriptedUi ui;
    SpreadGrid sp;
    support::ModelContract contract{sp.model()};
    // The order matters: the stored colour is removed before the design reads it, and the design
    // comes before setMaxCols so the first test can check that columns added later are locked too.
    void SetUp() override {
        platform::DeleteSetting(kApp, QStringLiteral("Config"), kKey);
        grid::CommonSpreadDesign(sp);
        sp.setMaxCols(5);
        sp.resize(600, 400);
        connect();
    }
    // Every KeyDown from the grid is routed to SpreadKeyDownShortcut; this is how the QTest key
    // presses in the Ctrl tests reach the shortcuts.
    void connect() {
        QObject::connect(&sp, &SpreadGrid::KeyDown,
                         [this](int key, int shift) { grid::SpreadKeyDownShortcut(sp, key, shift); });
    }
    // Row r gets the text r in column 1, so a row's number can be read back from its first cell.
    void fill(int rows) {
        sp.setMaxRows(rows);
        for (int r = 1; r <= rows; ++r)
            sp.setText(1, r, QString::number(r));
    }
    // Rows are hidden through the grid's current-row API: set the row, then hide it.
    void hideRows(std::initializer_list<int> rows) {
        for (int r : rows) {
            sp.setRow(r);
            sp.setRowHidden(true);
        }
    }
    // Asks every 1-based row in turn, so the list comes out ascending and can be compared to a
    // literal vector.
    std::vector<int> hiddenRows() const {
        std::vector<int> out;
        for (int r = 1; r <= sp.maxRows(); ++r)
            if (sp.rowHidden(r))
                out.push_back(r);
        return out;
    }
    // Grid rows are 1-based and model rows 0-based, hence row - 1.
    QColor background(int row) {
        return sp.model()->index(row - 1, 0).data(Qt::BackgroundRole).value<QBrush>().color();
    }
};

TEST_F(ModSpread60Test, HouseDesignLocksEverythingAndSetsTheLook) {
    fill(3);
    EXPECT_EQ(sp.operationMode(), 3);
    EXPECT_EQ(sp.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(sp.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(sp.getRefStyle(), grid::kRefStyleR1C1);
    // 12254974 is 0xBAFEFE; read low byte first as red, it is the same (254, 254, 186) the
    // palette's Highlight is checked for on the next line.
    EXPECT_EQ(sp.selBackColor(), 12254974u);
    EXPECT_EQ(sp.palette().color(QPalette::Highlight), QColor(254, 254, 186));
    EXPECT_EQ(sp.textTip(), 1);
    // Columns made after the design are locked as well.
    for (int c = 1; c <= 5; ++c)
        EXPECT_TRUE(sp.cellLocked(c, 2)) << c;
    EXPECT_EQ(grid::GetSpreadText(sp, 0, 0), "No");
    // R1C1 formulas work on the designed grid.
    sp.setCol(3);
    sp.setRow(-1);
    sp.setFormula("RC1*10");
    EXPECT_EQ(grid::GetSpreadText(sp, 3, 2), "20");
}

// The design leaves no data rows even on a grid that had nine rows under two header rows, and the
// corner reads "No" only while row headers are shown.
TEST_F(ModSpread60Test, DesignEmptiesTheGridAndNamesTheCornerOnEveryHeaderLayout) {
    SpreadGrid two;
    two.setMaxCols(3);
    two.setMaxRows(9);
    two.setColHeaderRows(2);
    grid::CommonSpreadDesign(two);
    EXPECT_EQ(two.maxRows(), 0);
    EXPECT_EQ(grid::GetSpreadText(two, 0, 0), "No");

    SpreadGrid noHeaders;
    noHeaders.setRowHeadersShow(false);
    grid::CommonSpreadDesign(noHeaders);
    EXPECT_EQ(grid::GetSpreadText(noHeaders, 0, 0), "");
    EXPECT_TRUE(ui.boxes.empty());
}

// Stored values are decimal colour numbers read low byte first, so "255" is pure red; text, empty,
// zero and out-of-range values all fall back to (243, 249, 251) without showing a box.
TEST_F(ModSpread60Test, EvenRowColourComesFromTheSharedSetting) {
    struct Case {
        const char* stored;
        QColor even;
    } cases[] = {
        {nullptr, QColor(243, 249, 251)},
        {"16777215", QColor(255, 255, 255)},
        {"255", QColor(255, 0, 0)},
        {"abc", QColor(243, 249, 251)},
        {"", QColor(243, 249, 251)},
        {"0", QColor(243, 249, 251)},
        {"99999999999", QColor(243, 249, 251)},  // out of range: the default, no error
    };
    for (const Case& c : cases) {
        if (c.stored)
            platform::SaveSetting(kApp, QStringLiteral("Config"), kKey, QString::fromUtf8(c.stored));
        else
            platform::DeleteSetting(kApp, QStringLiteral("Config"), kKey);
        // A fresh grid for each case makes the design read the setting just saved or deleted.
        SpreadGrid g;
        grid::CommonSpreadDesign(g);
        g.setMaxCols(1);
        g.setMaxRows(4);
        auto bg = [&](int r) {
            return g.model()->index(r - 1, 0).data(Qt::BackgroundRole).value<QBrush>().color();
        };
        EXPECT_EQ(bg(1), QColor(255, 255, 255)) << (c.stored ? c.stored : "missing");
        EXPECT_EQ(bg(2), c.even) << (c.stored ? c.stored : "missing");
        EXPECT_EQ(bg(3), QColor(255, 255, 255));
        EXPECT_EQ(bg(4), c.even);
    }
    // 16777215 is 0xFFFFFF, the white that every odd row shows above.
    EXPECT_EQ(grid::GetOddRowBackColor(), 16777215u);
    EXPECT_TRUE(ui.boxes.empty());
    // The setting is deleted again so no later test inherits the last stored value.
    platform::DeleteSetting(kApp, QStringLiteral("Config"), kKey);
}

TEST_F(ModSpread60Test, NumberCellsAndHiddenColumnsKeepTheCurrentCell) {
    fill(2);
    // Column 2 shows no decimals and negatives in red; column 3 shows one decimal, centred, so
    // -1234.56 is rounded to -1,234.6.
    grid::SetSpreadNumberCell(sp, 2, {.decPlaces = 0, .vCenter = false, .row = -1, .negRed = true});
    grid::SetSpreadNumberCell(sp, 3, {.decPlaces = 1, .vCenter = true, .row = -1, .hCenter = true});
    sp.setText(2, 1, "-1234567");
    sp.setText(3, 1, "-1234.56");
    // A value above the cell's largest allowed number shows as an empty cell rather than an error.
    sp.setText(2, 2, "1000000000000");  // beyond 999999999999
    EXPECT_EQ(sp.displayText(2, 1), "-1,234,567");
    EXPECT_EQ(sp.displayText(3, 1), "-1,234.6");
    EXPECT_EQ(sp.displayText(2, 2), "");
    auto fore = [&](int c) {
        return sp.model()->index(0, c - 1).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(fore(2), QColor(Qt::red));
    EXPECT_NE(fore(3), QColor(Qt::red));
    auto align = [&](int c) {
        return sp.model()->index(0, c - 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    EXPECT_TRUE(align(2) & Qt::AlignRight);
    EXPECT_TRUE(align(3) & Qt::AlignHCenter);

    // The current column is 4, and hiding column 2 must not move it; the grid's column 2 is view
    // column 1, hence isColumnHidden(1).
    sp.setCol(4);
    grid::SetSpreadColHidden(sp, 2, true);
    EXPECT_EQ(sp.col(), 4);
    EXPECT_TRUE(sp.colHidden(2));
    EXPECT_TRUE(sp.isColumnHidden(1));
    grid::SetSpreadColHidden(sp, 2, false);
    EXPECT_FALSE(sp.isColumnHidden(1));
}

// -2 as column or row means the active cell's: (-2, -2) is cell (4, 3) and (1, -2) is column 1 of
// row 3; cells past the grid give "".
TEST_F(ModSpread60Test, GetSpreadTextReadsActiveCellHeadersAndGivesEmptyOutside) {
    fill(5);
    sp.setText(2, 0, "헤더");
    sp.setText(4, 3, "값");
    sp.setActiveCell(4, 3);
    EXPECT_EQ(grid::GetSpreadText(sp, -2, -2), "값");
    EXPECT_EQ(grid::GetSpreadText(sp, 1, -2), "3");
    EXPECT_EQ(grid::GetSpreadText(sp, 2, grid::kFirstHeaderRow), "헤더");
    EXPECT_EQ(grid::GetSpreadText(sp, 99, 1), "");
    EXPECT_EQ(grid::GetSpreadText(sp, 1, 99), "");
}

// With row 5 active, Ctrl+W shows only rows 4 and 6, its direct neighbours, so 2 and 7 stay
// hidden; Ctrl+E then hides row 5 itself.
TEST_F(ModSpread60Test, CtrlEHidesTheActiveRowAndCtrlWShowsOnlyItsNeighbours) {
    sp.show();
    fill(8);
    hideRows({2, 4, 6, 7});
    sp.setActiveCell(1, 5);
    QTest::keyClick(&sp, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(hiddenRows(), (std::vector<int>{2, 7}));  // 4 and 6 shown, 2 and 7 stay
    EXPECT_FALSE(sp.isRowHidden(3));

    QTest::keyClick(&sp, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(hiddenRows(), (std::vector<int>{2, 5, 7}));
    EXPECT_TRUE(sp.isRowHidden(4));

    // On the first row only the row below, on the last only the row above.
    sp.setActiveCell(1, 1);
    QTest::keyClick(&sp, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(hiddenRows(), (std::vector<int>{5, 7}));
    sp.setActiveCell(1, 8);
    QTest::keyClick(&sp, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(hiddenRows(), (std::vector<int>{5}));

    // Only Ctrl alone counts.
    sp.setActiveCell(1, 3);
    QTest::keyClick(&sp, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&sp, Qt::Key_E, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(hiddenRows(), (std::vector<int>{5}));
}

// With no active row (0), the call with 69 and shift 2, the Ctrl+E of the test's name, must hide
// nothing; rows are added afterwards so that any row hidden by it would be counted.
TEST_F(ModSpread60Test, CtrlEOnAnEmptyGridDoesNothing) {
    ASSERT_EQ(sp.activeRow(), 0);
    grid::SpreadKeyDownShortcut(sp, 69, 2);
    sp.setMaxRows(3);
    EXPECT_TRUE(hiddenRows().empty());
}

// The grid must be the active window or it could not take the focus back; the check waits because
// the focus may come back after the call returns.
TEST_F(ModSpread60Test, CtrlHShowsTheShortcutListAndGivesTheFocusBack) {
    sp.show();
    QApplication::setActiveWindow(&sp);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sp));
    // The box takes the focus while it is up; a box of the grid's own window stands in for it.
    QLineEdit box(&sp);
    box.show();
    bool gridFocusedDuringBox = true;
    // While the box is up the hook moves the focus to the line edit and records whether the grid
    // still had it.
    ui.onBox = [&](const support::ShownBox&) {
        box.setFocus();
        gridFocusedDuringBox = sp.hasFocus();
    };
    grid::SpreadKeyDownShortcut(sp, 72, 2);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "시트내 단축키 목록");
    EXPECT_EQ(ui.boxes[0].style, 64);
    EXPECT_EQ(ui.boxes[0].text,
              " - Ctrl + H : 단축키 목록보기\r\n\r\n - Ctrl + F : 찾기\r\n\r\n"
              " - Ctrl + E : 행숨김\r\n\r\n - Ctrl + W : 행숨김 취소(아래/위행)");
    EXPECT_FALSE(gridFocusedDuringBox);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sp.hasFocus(); })) << "the grid did not get the focus back";
}

// A timer polls every 20 ms for the modal find dialog and closes it with its cmdClose button.
TEST_F(ModSpread60Test, CtrlFOpensTheFindDialogButCtrlShiftFDoesNot) {
    sp.show();
    fill(3);
    int opened = 0;
    QString caption;
    auto closeDialog = [&] {
        if (auto* d = qobject_cast<grid::FrmFindInSpread*>(QApplication::activeModalWidget())) {
            ++opened;
            caption = d->windowTitle();
            support::Control<QPushButton>(*d, "cmdClose")->click();
        }
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, closeDialog);
    timer.start(20);
    QTest::keyClick(&sp, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(100);
    EXPECT_EQ(opened, 0);
    // Ctrl+F runs the dialog's modal loop, which only the timer ends, so opened is already 1 when
    // keyClick returns.
    QTest::keyClick(&sp, Qt::Key_F, Qt::ControlModifier);  // returns when the dialog closed
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(caption, "찾기");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
