// The export only reads the grid: everything the grid holds and shows is the same after an export
// as before it, the model says nothing to its views meanwhile, and the workbook and its log are
// byte for byte those of the export that built the sheet by rearranging the grid itself (kept in
// fixtures/export/, written by that export on the same grids).
#include "grid/SpreadGrid.h"
#include "grid/SpreadModel.h"
#include "grid/modExcel.h"
#include "grid/modSpread60.h"
#include "platform/AnsiCodec.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "support/FileBytes.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#include "xls/XlsWriterReadBack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using grid::SpreadGrid;

namespace {

// Everything of the grid that the user sees or the program reads back, one line per row (a
// failure shows the lines that differ).
std::string StateOf(const SpreadGrid& g) {
    const grid::SpreadModel& m = *g.spreadModel();
    QStringList s;
    s << QStringLiteral("rows %1 cols %2 heading rows %3 data rows %4")
             .arg(g.maxRows())
             .arg(g.maxCols())
             .arg(g.colHeaderRows())
             .arg(g.dataRowCnt());
    s << QStringLiteral("ref style %1 redraw %2/%3 protect %4 active %5,%6 sorted %7/%8 top %9")
             .arg(g.getRefStyle())
             .arg(g.reDraw())
             .arg(m.redraw())
             .arg(g.protect())
             .arg(g.activeCol())
             .arg(g.activeRow())
             .arg(g.sortedCol())
             .arg(int(g.sortOrder()))
             .arg(g.topRow());
    s << QStringLiteral("current block %1,%2").arg(g.col()).arg(g.row());
    QStringList cols;
    for (int c = 0; c <= g.maxCols(); ++c)
        cols << QStringLiteral("%1%2").arg(g.colWidth(c)).arg(g.colHidden(c) ? "h" : "");
    s << cols.join(' ');
    for (int h = 0; h < g.colHeaderRows(); ++h) {
        QStringList line;
        for (int c = 0; c <= g.maxCols(); ++c)
            line << grid::GetSpreadText(g, c, grid::kFirstHeaderRow + h);
        s << line.join('|');
    }
    for (int r = 0; r <= g.maxRows(); ++r) {
        QStringList line{QStringLiteral("%1%2 %3").arg(r).arg(g.rowHidden(r) ? "h" : "").arg(g.rowHeight(r))};
        for (int c = 0; c <= g.maxCols(); ++c) {
            QString text;
            g.getText(c, r, text);
            // The model counts from 0 and names the header row and column apart.
            const int row = r == 0 ? grid::SpreadModel::kHeader : r - 1;
            const int column = c == 0 ? grid::SpreadModel::kHeader : c - 1;
            const grid::CellFormat f = m.format(row, column);
            const grid::R1C1Formula* formula = m.formulaAt(row, column);
            line << QStringLiteral("%1/%2/t%3 d%4 s%5 %6..%7 a%8,%9 n%10 b%11 f%12 l%13 %14")
                        .arg(text, g.displayText(c, r))
                        .arg(f.type)
                        .arg(f.decPlaces)
                        .arg(f.showSep)
                        .arg(f.min)
                        .arg(f.max)
                        .arg(f.hAlign)
                        .arg(f.vAlign)
                        .arg(f.negRed)
                        .arg(f.bold)
                        .arg(f.fontSize)
                        .arg(f.lock)
                        .arg(formula ? formula->text() : QString());
        }
        s << line.join('|');
    }
    return s.join('\n').toStdString();
}

// Every signal by which the model tells its views that something changed.
class ModelSignals {
public:
    explicit ModelSignals(const grid::SpreadModel& m) {
        spy(m, &QAbstractItemModel::dataChanged);
        spy(m, &QAbstractItemModel::headerDataChanged);
        spy(m, &QAbstractItemModel::layoutChanged);
        spy(m, &QAbstractItemModel::layoutAboutToBeChanged);
        spy(m, &QAbstractItemModel::rowsInserted);
        spy(m, &QAbstractItemModel::rowsRemoved);
        spy(m, &QAbstractItemModel::columnsInserted);
        spy(m, &QAbstractItemModel::columnsRemoved);
        spy(m, &QAbstractItemModel::modelReset);
        spy(m, &grid::SpreadModel::hiddenChanged);
    }
    int count() const {
        int n = 0;
        for (const auto& s : spies_)
            n += int(s->count());
        return n;
    }

private:
    template <class Signal>
    void spy(const grid::SpreadModel& m, Signal signal) {
        spies_.push_back(std::make_unique<QSignalSpy>(&m, signal));
    }
    std::vector<std::unique_ptr<QSignalSpy>> spies_;
};

// Four columns (the third hidden), two heading rows, three data rows: the export tests' grid.
void Basic(SpreadGrid& g, int headingRows) {
    g.setMaxCols(4);
    g.setMaxRows(3);
    g.setColHeaderRows(headingRows);
    const QStringList top{QStringLiteral("상품"), QStringLiteral("고객명"), QStringLiteral("비고"),
                          QStringLiteral("월금액")};
    for (int c = 1; c <= 4; ++c) {
        g.setText(c, grid::kFirstHeaderRow, top[c - 1]);
        if (headingRows > 1)
            g.setText(c, grid::kFirstHeaderRow + 1, QStringLiteral("둘째%1").arg(c));
    }
    g.setCol(4);
    g.setRow(-1);
    g.setCellType(grid::kCellTypeNumber);
    g.setColWidth(2, 20);
    g.setCol(3);
    g.setColHidden(true);
    for (int r = 1; r <= 3; ++r) {
        g.setText(1, r, QStringLiteral("P%1").arg(r));
        g.setText(2, r, QStringLiteral("주식회사 가나%1").arg(r));
        g.setText(3, r, QStringLiteral("숨김"));
        g.setText(4, r, QString::number(r * 11000));
    }
}

// Every kind of cell: text, numbers with places and separators, a formula column and a cell's
// own formula, check boxes, percent, static text over a formula, formats of a row and of single
// cells, empty heading cells, a row of its own height.
void Kinds(SpreadGrid& g) {
    g.setRefStyle(grid::kRefStyleR1C1);
    g.setMaxCols(8);
    g.setMaxRows(6);
    g.setColHeaderRows(2);
    for (int c = 1; c <= 8; ++c)
        g.setText(c, grid::kFirstHeaderRow, QStringLiteral("제목%1").arg(c));
    g.setText(2, grid::kFirstHeaderRow + 1, QStringLiteral("원"));  // the rest of the row stays empty
    g.setCol(2);
    g.setRow(-1);
    g.setCellType(grid::kCellTypeNumber);
    g.setTypeNumberDecPlaces(2);
    g.setTypeNumberShowSep(true);
    g.setTypeNegRed(true);
    g.setCol(3);
    g.setFormula(QStringLiteral("RC2*2"));
    g.setCol(4);
    g.setCellType(grid::kCellTypeCheckBox);
    g.setCol(5);
    g.setCellType(grid::kCellTypePercent);
    g.setFormula(QStringLiteral("RC2/RC6"));
    g.setCol(6);
    g.setColHidden(true);
    g.setCol(7);
    g.setCellType(grid::kCellTypeNumber);
    g.setTypeNumberDecPlaces(0);
    g.setTypeHAlign(grid::kHAlignCenter);
    g.setColWidth(1, 24);
    g.setColWidth(8, 3.5);

    const char* rows[][8] = {
        {"한글 text", "1234.567", "", "1", "0", "", "7", "끝"},
        {"00123", "-5", "", "0", "10", "", "x", ""},
        {"", "123456789012.5", "", "x", "4", "", "-0.4", "a"},
        {"줄바꿈\n둘째 줄", "0.01", "", "", "", "", "", ""},
        {"", "", "", "", "", "", "", ""},
        {"끝 행", "3", "", "1", "3", "", "12", "z"},
    };
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 8; ++c)
            if (c != 3 && c != 5)
                g.setText(c, r, rows[r - 1][c - 1]);
    g.setText(6, 1, "0");
    g.setText(6, 2, "10");
    g.setText(6, 3, "-4");
    g.setText(6, 6, "5");
    // A cell's own formula, and static text over the column's formula.
    g.setCol(3);
    g.setRow(4);
    g.setFormula(QStringLiteral("RC2+1"));
    g.setRow(6);
    g.setCellType(grid::kCellTypeStaticText);
    g.setText(3, 6, QStringLiteral("합계 없음"));
    // A bold row, single cells aligned every way, a bigger font, a row of its own height.
    g.setCol(-1);
    g.setRow(2);
    g.setFontBold(true);
    g.setCol(1);
    g.setRow(1);
    g.setTypeHAlign(grid::kHAlignRight);
    g.setTypeVAlign(grid::kVAlignTop);
    g.setRow(3);
    g.setTypeHAlign(grid::kHAlignLeft);
    g.setTypeVAlign(grid::kVAlignBottom);
    g.setFontSize(14);
    g.setRowHeight(4, 30);
}

// The program's own design, sorted by a column, with a row hidden by the user (Ctrl+E).
void HouseSorted(SpreadGrid& g) {
    grid::CommonSpreadDesign(g);
    g.setMaxCols(5);
    g.setColHeaderRows(1);
    const QStringList top{QStringLiteral("고객"), QStringLiteral("월금액"), QStringLiteral("정지일"),
                          QStringLiteral("담당"), QStringLiteral("비고")};
    for (int c = 1; c <= 5; ++c)
        g.setText(c, grid::kFirstHeaderRow, top[c - 1]);
    g.setMaxRows(7);
    grid::SetSpreadNumberCell(g, 2);
    grid::SetSpreadNumberCell(g, 5, {.decPlaces = 1, .vCenter = true, .negRed = true, .hCenter = true});
    grid::SetSpreadColHidden(g, 4, true);
    const char* rows[][5] = {
        {"가나상사", "33000", "2026-01-31", "kimjh", "1.25"},
        {"다라물산", "11000", "2026-02-28", "leesy", ""},
        {"마바전자", "220000", "2025-12-31", "kimjh", "-3"},
        {"사아테크", "", "2026-03-31", "parkms", "0.05"},
        {"자차유통", "55000", "", "", "12345.67"},
        {"카타식품", "11000", "2026-01-15", "kimjh", "7"},
        {"파하건설", "1100000", "2026-02-01", "choi", "-0.5"},
    };
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 5; ++c)
            g.setText(c, r, rows[r - 1][c - 1]);
    g.setRow(3);
    g.setCol(-1);
    g.setFontBold(true);  // moves with its row
    g.sortRows(2, Qt::DescendingOrder);
    g.setActiveCell(3, 5);
    grid::SpreadKeyDownShortcut(g, 69, 2);  // Ctrl+E hides the active row
}

struct Case {
    const char* name;
    std::function<void(SpreadGrid&)> build;
    grid::ExportOptions options;
    QString subfolder;  // "": the export folder beside the program
    QString fileName;   // the workbook's name; its log is the same name without the extension + "LOG.TXT"
};

const QString kStamped = QStringLiteral("Exp261207_161530.XLS");

std::vector<Case> Cases() {
    return {
        {"headings",
         [](SpreadGrid& g) {
             Basic(g, 2);
             g.setRefStyle(grid::kRefStyleR1C1);
             g.setProtect(true);
         },
         {},
         {},
         kStamped},
        {"one-heading-a1-drawing-off",
         [](SpreadGrid& g) {
             Basic(g, 1);
             g.setRefStyle(grid::kRefStyleA1);
             g.setProtect(false);
             g.setReDraw(false);
         },
         {},
         {},
         kStamped},
        {"kinds", Kinds, {}, {}, kStamped},
        {"house-sorted", HouseSorted, {}, {}, kStamped},
        // No heading rows, a file name and folder of the caller's, no question.
        {"named-without-headings",
         Kinds,
         {.noConfirm = true,
          .openAfter = false,
          .copyHeaders = false,
          .fileName = QStringLiteral("정지 목록.xls")},
         QStringLiteral("월말"),
         QStringLiteral("정지 목록.xls")},
        // Headings only: an empty grid that the caller lets through.
        {"empty-allowed",
         [](SpreadGrid& g) {
             Basic(g, 2);
             for (int r = 1; r <= 3; ++r)
                 for (int c = 1; c <= 4; ++c)
                     g.setText(c, r, "");
         },
         {.allowEmpty = true},
         {},
         kStamped},
    };
}

class ExportReadsGrid : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetNowSource([] { return QDateTime(QDate(2026, 12, 7), QTime(16, 15, 30)); });
    }
    void TearDown() override { platform::SetNowSource({}); }

    support::TempProgramFolder program;
    support::ScriptedUi ui;
};

}  // namespace

TEST_F(ExportReadsGrid, LeavesTheGridAsItWasAndWritesTheSameFilesAsBefore) {
    for (Case c : Cases()) {
        SCOPED_TRACE(c.name);
        ui.boxes.clear();
        ui.opened.clear();
        const QString folder = c.subfolder.isEmpty()
                                   ? platform::AppInfo::programPath(QStringLiteral("ExpExcel"))
                                   : program.path(c.subfolder);
        if (!c.subfolder.isEmpty())
            c.options.folder = folder;
        SpreadGrid g;
        c.build(g);
        const std::string before = StateOf(g);
        ModelSignals told(*g.spreadModel());

        const QString workbook = QDir(folder).filePath(c.fileName);
        EXPECT_EQ(grid::ExportToExcelFile(&g, c.options), workbook);

        EXPECT_EQ(StateOf(g), before);
        EXPECT_EQ(told.count(), 0) << "the model told its views of a change";
        EXPECT_EQ(ui.boxes.size(), c.options.noConfirm ? 0u : 1u);
        EXPECT_EQ(ui.opened, c.options.openAfter ? QStringList{workbook} : QStringList());

        const QString fixture = QStringLiteral(":/export/%1").arg(QString::fromLatin1(c.name));
        EXPECT_TRUE(support::ReadFileBytes(workbook) == support::ReadFileBytes(fixture + ".XLS"))
            << "the workbook differs from " << fixture.toStdString();
        // The log names the workbook by its path, and its time stamp is the clock's at writing:
        // the rest is the same.
        const QString log = QDir(folder).filePath(QFileInfo(c.fileName).completeBaseName() + "LOG.TXT");
        const QByteArray written =
            support::ReadFileBytes(log).mid(19).replace(platform::ToAnsi(folder), "<folder>");
        EXPECT_EQ(written, support::ReadFileBytes(fixture + "LOG.TXT").mid(19));
    }
}

// A long export tells how far it is: rows of the sheet, the heading rows counted.
TEST_F(ExportReadsGrid, ProgressCountsTheSheetsRowsWithTheHeadings) {
    SpreadGrid g;
    g.setMaxCols(1);
    g.setColHeaderRows(1);
    g.setText(1, grid::kFirstHeaderRow, QStringLiteral("번호"));
    g.setMaxRows(1001);
    for (int r = 1; r <= 1001; ++r)
        g.setText(1, r, QString::number(r));
    std::vector<std::pair<int, int>> steps;
    QObject::connect(&g, &SpreadGrid::ExportProgress,
                     [&](int done, int total) { steps.emplace_back(done, total); });
    ASSERT_FALSE(grid::ExportToExcelFile(&g).isEmpty());
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{500, 1002}, {1000, 1002}}));
}

// A formula that names a row by its number reads that row of the grid, not of the sheet, whose
// rows the headings push down.
TEST_F(ExportReadsGrid, AFormulaNamingARowExportsWhatTheGridShows) {
    SpreadGrid g;
    g.setRefStyle(grid::kRefStyleR1C1);
    g.setMaxCols(2);
    g.setMaxRows(3);
    g.setColHeaderRows(1);
    g.setText(1, grid::kFirstHeaderRow, QStringLiteral("금액"));
    g.setText(2, grid::kFirstHeaderRow, QStringLiteral("첫 행 더하기"));
    for (int r = 1; r <= 3; ++r)
        g.setText(1, r, QString::number(r * 10));
    g.setCol(2);
    g.setRow(-1);
    g.setFormula(QStringLiteral("R1C1+RC1"));

    const QString workbook = grid::ExportToExcelFile(&g);
    ASSERT_FALSE(workbook.isEmpty());
    const auto x = support_xls::ReadXls(workbook);
    ASSERT_READ_BACK(x);
    for (int r = 1; r <= 3; ++r) {
        QString shown;
        g.getText(2, r, shown);
        EXPECT_EQ(shown, QString::number(10 + r * 10)) << r;
        EXPECT_EQ(x.value(r, 1).toDouble(), shown.toDouble()) << r;
    }
}
