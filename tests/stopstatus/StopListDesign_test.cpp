// The design of the stop-status grid: every column's header, width, shown state and cell type,
// and the two formula columns.
#include "stopstatus/modStopList.h"

#include "grid/SpreadGrid.h"
#include "grid/SpreadModel.h"
#include "grid/modSpread60.h"
#include "support/QtTestPrinters.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace stopstatus;

namespace {

// Single-letter aliases for the grid's cell-type constants keep each row of the design table short
// enough to pair two columns per line.
enum Type {
    T = grid::kCellTypeEdit,
    N = grid::kCellTypeNumber,
    P = grid::kCellTypePercent,
    C = grid::kCellTypeCheckBox
};
// A width of -1 is never compared directly: the check swaps it for the width of a freshly made
// one-column grid, so these columns must keep whatever width the grid gives by default.
constexpr double kStandard = -1;  // the grid's standard width

// col is the grid's 1-based column number. decimals is checked only when type is N, so it is 0 for
// every other cell type.
struct ColumnCase {
    int col;
    const char* header;
    double width;
    bool shown;
    Type type;
    int decimals;  // number cells
};

// As the screen's design lists them.
// clang-format off
const ColumnCase kDesign[] = {
    {1, "appid", kStandard, true, T, 0},          {2, "프로그램", 8.58, true, T, 0},
    {3, "유저ID", 6.75, true, T, 0},              {4, "유저명", 9, true, T, 0},
    {5, "DB IP", 5, false, T, 0},                 {6, "시작일자", 7.87, true, T, 0},
    {7, "종료일자", kStandard, true, T, 0},       {8, "동접", 3, false, N, 0},
    {9, "주문", 3, false, N, 0},                  {10, "e수발", 4.37, false, N, 0},
    {11, "PDA-L", 4, false, N, 0},                {12, "PDA-R", 4.62, false, N, 0},
    {13, "S영업", 4, false, N, 0},                {14, "S조회", 3.87, false, N, 0},
    {15, "용량", 4.5, false, N, 0},               {16, "사용", 4.5, false, N, 1},
    {17, "%", 4, false, P, 0},                    {18, "이미지용량", kStandard, false, N, 0},
    {19, "정", 3, false, N, 0},                   {20, "BA", 2.5, false, C, 0},
    {21, "PS", 2.5, false, C, 0},                 {22, "☏", 2.5, false, C, 0},
    {23, "차", 2.5, false, C, 0},                 {24, "오픈", 2.25, false, C, 0},
    {25, "계좌연동", 3.5, false, N, 0},           {26, "보안옵션", 4.25, false, C, 0},
    {27, "SMT발주", 4.25, false, N, 0},           {28, "쇼핑몰", 4.25, false, C, 0},
    {29, "회계", 3.5, false, C, 0},               {30, "계산요금", 8.25, false, N, 0},
    {31, "적용요금", 9.08, true, N, 0},           {32, "요금차액", 7, false, N, 0},
    {33, "검수차액", 7, false, N, 0},             {34, "최종 접속일시", 10.58, false, T, 0},
    {35, "메모1", 18.12, false, T, 0},            {36, "메모2", 18.12, false, T, 0},
    {37, "핸드폰번호", 10.75, true, T, 0},        {38, "핸드폰확인", kStandard, false, T, 0},
    {39, "이메일", 15.08, true, T, 0},            {40, "이메일확인", kStandard, false, T, 0},
    {41, "가입", 6, false, T, 0},                 {42, "DB명", 10, false, T, 0},
    {43, "pg options", kStandard, false, T, 0},   {44, "차단", kStandard, false, T, 0},
    {45, "PDA서버 IP", 14, false, T, 0},          {46, "PDA PORT", 4.5, false, N, 2},
    {47, "업글방지버젼", 11.25, false, T, 0},     {48, "최종PT", kStandard, false, N, 0},
    {49, "DB용량 계산일시", 17.25, false, T, 0},  {50, "만료알림", 6.5, false, T, 0},
    {51, "담당자", 5.25, true, T, 0},             {52, "사용중지 사유", 31.25, true, T, 0},
    {53, "검색제외", 6.5, true, C, 0},
};
// clang-format on

TEST(StopListDesign, EveryColumnHasItsHeaderWidthShownStateAndType) {
    // An undesigned grid with one column supplies the reference width that every kStandard entry
    // must equal.
    grid::SpreadGrid standard;
    standard.setMaxCols(1);
    grid::SpreadGrid sp;
    DesignMainGrid(sp);
    // One row is enough for row 0 of the model to exist, which is where each column's cell format
    // is read below.
    sp.setMaxRows(1);
    // Both counts must be 53 so the table covers every designed column exactly once; a mismatch
    // stops the test before the loop runs.
    ASSERT_EQ(sp.maxCols(), 53);
    ASSERT_EQ(std::size(kDesign), 53u);
    // Column 0 is the row-header column, so it is checked here and has no entry in kDesign.
    EXPECT_EQ(sp.colWidth(0), 3.12);
    for (const ColumnCase& c : kDesign) {
        SCOPED_TRACE(c.col);
        EXPECT_EQ(grid::GetSpreadText(sp, c.col, grid::kFirstHeaderRow), QString::fromUtf8(c.header));
        // Widths are compared with exact double equality, so each designed width must be stored as
        // the same literal, for example 8.58 for column 2.
        EXPECT_EQ(sp.colWidth(c.col), c.width == kStandard ? standard.colWidth(1) : c.width);
        // The grid reports hidden rather than shown, so the flag is negated before the comparison.
        EXPECT_EQ(!sp.colHidden(c.col), c.shown);
        // The model is zero-based while spread columns start at 1, so spread column 17 is model
        // column 16 of row 0.
        const grid::CellFormat f = sp.spreadModel()->format(0, c.col - 1);
        EXPECT_EQ(f.type, c.type);
        if (c.type == N) {
            EXPECT_EQ(f.decPlaces, c.decimals);
            // Every number column except 46 must have negRed set; column 46 passes either way.
            EXPECT_TRUE(f.negRed || c.col == 46);  // the house number cell shows negatives red
        }
    }
    // The two cells fixed at design carry their own ranges.
    EXPECT_EQ(sp.spreadModel()->format(0, 17 - 1).max, 9999);
    EXPECT_EQ(sp.spreadModel()->format(0, 17 - 1).min, -9999);
    EXPECT_EQ(sp.spreadModel()->format(0, 46 - 1).max, 99999999.99);
    EXPECT_EQ(sp.spreadModel()->format(0, 46 - 1).min, -99999999.99);
    EXPECT_EQ(sp.spreadModel()->format(0, 31 - 1).max, 999999999999.0);
}

// Typical values of the shown columns fit their designed widths, measured as the view lays a
// cell out (text and margins), with the default font and with the Korean font.
TEST(StopListDesign, TypicalValuesShowWholeInTheirDesignedWidths) {
    // A column may appear more than once, so several realistic lengths are tried; column 39 has
    // three e-mail addresses of different lengths.
    const struct {
        int col;
        const char* value;
    } typical[] = {
        {1, "1024"},
        {2, "쿼린 유통"},
        {3, "user01"},
        {3, "hong123"},
        {4, "(주)한빛유통"},
        {6, "2024-03-05"},
        {7, "2024-12-31"},
        {31, "1234567"},  // shows 1,234,567
        {37, "010-1234-5678"},
        {39, "kim1234@naver.com"},
        {39, "seoyeon.lee@kakao.com"},
        {39, "cust123@example.co.kr"},
        {51, "김철수"},
        {51, "남궁민수"},
        {52, "연락두절"},
    };
    // Each font gets a fresh grid whose font is set before DesignMainGrid runs. The widths must
    // fit both the application's default font and a 9-point Korean font.
    for (const QFont& font : {QApplication::font(), QFont(QStringLiteral("NanumGothic"), 9)}) {
        grid::SpreadGrid sp;
        sp.setFont(font);
        DesignMainGrid(sp);
        sp.setMaxRows(1);
        for (const auto& t : typical) {
            SCOPED_TRACE(font.family().toStdString() + " " + t.value);
            // setText takes a spread column and a 1-based row, while the model index below takes
            // row 0 and the column minus one; both name the same cell.
            sp.setText(t.col, 1, QString::fromUtf8(t.value));
            const QModelIndex cell = sp.model()->index(0, t.col - 1);
            // The laid-out width of the cell's text, margins included, must leave one pixel free
            // for the grid line, so a hint equal to the full column width fails.
            EXPECT_LE(sp.sizeHintForIndex(cell).width(),
                      sp.columnWidth(t.col - 1) - 1);  // a pixel of grid line
        }
    }
}

// The formula cells must recompute as soon as their row's inputs are set; nothing else is called
// before the values are read back.
TEST(StopListDesign, FormulaColumnsComputeFromTheirRow) {
    grid::SpreadGrid sp;
    DesignMainGrid(sp);
    sp.setMaxRows(1);
    sp.setText(15, 1, "4");
    sp.setText(16, 1, "1");
    sp.setText(30, 1, "100");
    sp.setText(31, 1, "30");
    sp.setText(33, 1, "20");
    // Column 17 is a percent cell, and the expected 0.25 matches 1 / 4, the values put in columns
    // 16 and 15.
    EXPECT_EQ(grid::GetSpreadText(sp, 17, 1).toDouble(), 0.25);
    // Column 32 must read 50; with 100, 30 and 20 in columns 30, 31 and 33, that matches 100 − 30
    // − 20.
    EXPECT_EQ(grid::GetSpreadText(sp, 32, 1).toDouble(), 50);
}

}  // namespace
