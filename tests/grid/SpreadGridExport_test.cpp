// ExportToExcel, read back with an independent reader: what the sheet holds for each kind of cell.
#include "grid/SpreadGrid.h"
#include "support/TempFolder.h"
#include "xls/XlsWriter.h"
#include "xls/XlsWriterReadBack.h"

#include <QFile>
#include <QJsonArray>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

using grid::SpreadGrid;

namespace {

// The sheet's rows and columns count from 0 with nothing above the data, so grid cell (col c, row
// r) is read back as value(r - 1, c - 1); for example, the formula result in column 3 of row 2 is
// value(1, 2), which is 1234 * 2 = 2468.
TEST(SpreadGridExportTest, SheetHoldsValuesResultsTicksBoldAndColumnLayout) {
    support::TempFolder dir;
    SpreadGrid sp;
    sp.setRefStyle(grid::kRefStyleR1C1);
    sp.setMaxCols(6);
    sp.setMaxRows(3);
    // 1 text, 2 number, 3 formula, 4 check box, 5 hidden, 6 percent formula
    sp.setCol(2);
    sp.setRow(-1);
    sp.setCellType(grid::kCellTypeNumber);
    sp.setTypeNumberDecPlaces(0);
    sp.setTypeNumberShowSep(true);
    sp.setCol(3);
    sp.setFormula("RC2*2");
    sp.setCol(4);
    sp.setCellType(grid::kCellTypeCheckBox);
    sp.setCol(6);
    sp.setCellType(grid::kCellTypePercent);
    sp.setFormula("RC2/RC5");
    sp.setCol(5);
    sp.setColHidden(true);
    sp.setColWidth(1, 20);

    // The whole of row 1 (col -1) becomes bold static text, so its titles stand over the formulas
    // of columns 3 and 6; this is why value(0, 2) holds the title and not a result.
    sp.setRow(1);
    sp.setCol(-1);
    sp.setCellType(grid::kCellTypeStaticText);
    sp.setFontBold(true);
    for (int c = 1; c <= 6; ++c)
        sp.setText(c, 1, QStringLiteral("제목%1").arg(c));
    sp.setText(1, 2, QStringLiteral("한글 text"));
    sp.setText(2, 2, "1234");
    sp.setText(4, 2, "1");
    sp.setText(5, 2, "0");      // RC2/RC5: division by zero
    sp.setText(1, 3, "00123");  // text stays text
    sp.setText(2, 3, "-5");
    sp.setText(4, 3, "0");
    // In row 3, column 3 gives -5 * 2 = -10 and column 6 gives -5 / 10 = -0.5. These are read back
    // at (2, 2) and (2, 5).
    sp.setText(5, 3, "10");

    const QString file = dir.path("out.XLS"), log = dir.path("outLOG.TXT");
    xls::WriteError why;
    // ExportToExcel returns false when writing fails and fills why, so a failed run prints the
    // reason.
    ASSERT_TRUE(sp.ExportToExcel(file, "Sheet1", log, &why)) << why.detail.toStdString();
    support_xls::ReadBack book = support_xls::ReadXls(file);
    ASSERT_READ_BACK(book);
    EXPECT_EQ(book.sheet["sheets"].toArray().at(0).toString(), "Sheet1");
    EXPECT_EQ(book.value(0, 2).toString(), "제목3");  // static text, not the formula
    EXPECT_TRUE(book.bold(0, 0));
    EXPECT_FALSE(book.bold(1, 0));
    EXPECT_EQ(book.value(1, 0).toString(), "한글 text");
    EXPECT_EQ(book.kind(1, 1), "number");
    EXPECT_EQ(book.value(1, 1).toDouble(), 1234);
    EXPECT_EQ(book.value(1, 2).toDouble(), 2468);  // the formula's result
    EXPECT_EQ(book.value(1, 3).toDouble(), 1);     // ticked
    EXPECT_NE(book.kind(1, 5), "number");          // no value for 1234/0
    EXPECT_EQ(book.kind(2, 0), "text");
    EXPECT_EQ(book.value(2, 0).toString(), "00123");
    EXPECT_EQ(book.value(2, 2).toDouble(), -10);
    EXPECT_EQ(book.value(2, 3).toDouble(), 0);
    EXPECT_DOUBLE_EQ(book.value(2, 5).toDouble(), -0.5);
    // "cols" is keyed by the column's index from 0 as a string, and each entry is [width, hidden];
    // key "4" is grid column 5.
    QJsonObject cols = book.sheet["cols"].toObject();
    EXPECT_TRUE(cols["4"].toArray().at(1).toBool());  // the hidden column stays hidden
    EXPECT_FALSE(cols["0"].toArray().at(1).toBool());
    EXPECT_GT(cols["0"].toArray().at(0).toInt(), cols["1"].toArray().at(0).toInt());  // 20 vs 8 wide

    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(logFile.readAll().contains("Succeeded"));
}

// A long export tells how far it is, for the window's progress bar.
TEST(SpreadGridExportTest, LongExportReportsTheRowsWritten) {
    // Progress is reported every 500 rows and not at the end. With 1200 rows the reports come at
    // 500 and 1000, each carrying the total of 1200, because this grid sets no heading rows.
    support::TempFolder dir;
    SpreadGrid sp;
    sp.setMaxCols(2);
    sp.setMaxRows(1200);
    for (int r = 1; r <= 1200; ++r)
        sp.setText(1, r, QString::number(r));
    std::vector<std::pair<int, int>> steps;
    QObject::connect(&sp, &SpreadGrid::ExportProgress,
                     [&](int done, int total) { steps.emplace_back(done, total); });
    ASSERT_TRUE(sp.ExportToExcel(dir.path("rows.XLS"), "Sheet1", QString()));
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{500, 1200}, {1000, 1200}}));
}

}  // namespace
