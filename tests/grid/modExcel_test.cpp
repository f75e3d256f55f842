// Export of a grid to a time-stamped .XLS: the questions, the files, what the sheet holds, and
// the grid put back as it was.
#include "xls/XlsWriterReadBack.h"
#include "grid/SpreadGrid.h"
#include "xls/XlsWriter.h"
#include "grid/modExcel.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "support/FileBytes.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#ifndef Q_OS_WIN
#include "support/TmpfsMount.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <gtest/gtest.h>

using grid::SpreadGrid;

namespace {

const QString kNoData = QStringLiteral("엑셀로 보낼 데이터가 없습니다.\n자료 조회 후 엑셀로 보내세요.");
const QString kQuestion = QStringLiteral("엑셀로 자료를 내보내기 하시겠습니까?");
const QString kFailed = QStringLiteral("엑셀로 내보내기에 실패했습니다.");

class ExportToExcel : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetNowSource([] { return QDateTime(QDate(2026, 12, 7), QTime(16, 15, 30)); });
    }
    void TearDown() override { platform::SetNowSource({}); }

    // Four columns (the third hidden), two header rows, three data rows.
    void fill(SpreadGrid& g, int headerRows = 2) {
        g.setMaxCols(4);
        g.setMaxRows(3);
        g.setColHeaderRows(headerRows);
        const QStringList top{QStringLiteral("상품"), QStringLiteral("고객명"), QStringLiteral("비고"),
                              QStringLiteral("월금액")};
        for (int c = 1; c <= 4; ++c) {
            g.setText(c, grid::kFirstHeaderRow, top[c - 1]);
            if (headerRows > 1)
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
    QStringList rowsOf(const SpreadGrid& g) {
        QStringList rows;
        for (int r = 1; r <= g.maxRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= g.maxCols(); ++c) {
                QString t;
                g.getText(c, r, t);
                cells << t;
            }
            rows << cells.join('|');
        }
        return rows;
    }
    QString exportDir() const { return platform::AppInfo::programPath(QStringLiteral("ExpExcel")); }

    support::TempProgramFolder program;
    support::ScriptedUi ui;
};

}  // namespace

TEST_F(ExportToExcel, WritesHeadingRowsThenDataOpensTheFileAndRestoresTheGrid) {
    SpreadGrid g;
    fill(g);
    g.setRefStyle(grid::kRefStyleR1C1);
    g.setProtect(true);
    const QStringList before = rowsOf(g);

    const QString result = grid::ExportToExcelFile(&g);

    const QString xls = QDir(exportDir()).filePath(QStringLiteral("Exp261207_161530.XLS"));
    EXPECT_EQ(result, xls);
    EXPECT_TRUE(QFile::exists(xls));
    EXPECT_TRUE(QFile::exists(QDir(exportDir()).filePath(QStringLiteral("Exp261207_161530LOG.TXT"))));
    EXPECT_EQ(ui.opened, QStringList{xls});
    ASSERT_EQ(ui.boxes.size(), 1u);  // the question only
    EXPECT_EQ(ui.boxes[0].text, kQuestion);
    EXPECT_EQ(ui.boxes[0].style, 36);
    EXPECT_EQ(ui.boxes[0].title, platform::AppInfo::title());
    EXPECT_EQ(ui.pointers, (std::vector<int>{11, 0}));

    const auto x = support_xls::ReadXls(xls);
    ASSERT_READ_BACK(x);
    EXPECT_EQ(x.sheet["sheets"].toArray(), QJsonArray{"Sheet1"});
    EXPECT_EQ(x.sheet["nrows"].toInt(), 5);
    EXPECT_EQ(x.value(0, 1).toString(), QStringLiteral("고객명"));
    EXPECT_EQ(x.value(1, 1).toString(), QStringLiteral("둘째2"));
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(x.bold(0, c)) << c;
        EXPECT_TRUE(x.bold(1, c)) << c;
        EXPECT_FALSE(x.bold(2, c)) << c;
        // The heading rows are centred both ways (xlrd: horizontal 2, vertical 1), as in the grid.
        for (int r : {0, 1}) {
            EXPECT_EQ(x.hAlign(r, c), 2) << r << "," << c;
            EXPECT_EQ(x.vAlign(r, c), 1) << r << "," << c;
        }
        EXPECT_EQ(x.hAlign(2, c), 0) << c;  // data: by type, as the grid shows it
    }
    EXPECT_EQ(x.value(2, 1).toString(), QStringLiteral("주식회사 가나1"));
    EXPECT_EQ(x.kind(4, 3), "number");
    EXPECT_EQ(x.value(4, 3).toDouble(), 33000);
    const QJsonObject cols = x.sheet["cols"].toObject();
    EXPECT_TRUE(cols["2"].toArray().at(1).toBool());  // hidden stays hidden
    EXPECT_FALSE(cols["1"].toArray().at(1).toBool());
    EXPECT_EQ(cols["1"].toArray().at(0).toInt(), 20 * 256);

    EXPECT_EQ(rowsOf(g), before);
    EXPECT_EQ(g.maxRows(), 3);
    EXPECT_TRUE(g.protect());
    EXPECT_EQ(g.getRefStyle(), grid::kRefStyleR1C1);
    EXPECT_TRUE(g.reDraw());
}

TEST_F(ExportToExcel, AnA1GridStaysA1AndUnprotected) {
    SpreadGrid g;
    fill(g, 1);
    g.setRefStyle(grid::kRefStyleA1);
    g.setProtect(false);
    ASSERT_FALSE(grid::ExportToExcelFile(&g).isEmpty());
    EXPECT_EQ(g.getRefStyle(), grid::kRefStyleA1);
    EXPECT_FALSE(g.protect());
    EXPECT_EQ(g.maxRows(), 3);
    const auto x = support_xls::ReadXls(QDir(exportDir()).filePath(QStringLiteral("Exp261207_161530.XLS")));
    ASSERT_READ_BACK(x);
    EXPECT_EQ(x.sheet["nrows"].toInt(), 4);  // one heading row
    EXPECT_TRUE(x.bold(0, 0));
    EXPECT_FALSE(x.bold(1, 0));
}

TEST_F(ExportToExcel, EmptyGridOrNoWritesNothingAndChangesNothing) {
    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty);
        ui.boxes.clear();
        SpreadGrid g;
        if (empty) {
            g.setMaxCols(3);
            g.setMaxRows(10);
        } else {
            fill(g);
            ui.answerBox(platform::kAnswerNo);
        }
        g.setRefStyle(grid::kRefStyleR1C1);
        const QStringList before = rowsOf(g);
        EXPECT_EQ(grid::ExportToExcelFile(&g), QString());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, empty ? kNoData : kQuestion);
        EXPECT_EQ(ui.boxes[0].style, empty ? 64 : 36);
        EXPECT_FALSE(QDir(exportDir()).exists());
        EXPECT_TRUE(ui.opened.isEmpty());
        EXPECT_EQ(rowsOf(g), before);
        EXPECT_EQ(g.getRefStyle(), grid::kRefStyleR1C1);
    }
}

// A list longer than a sheet: 65,536 rows under two heading rows, sorted by number from the
// highest down. The workbook goes on on a second sheet; each begins with the headings, and read
// across both the rows come in the grid's order, each once. The grid stays as it was.
TEST_F(ExportToExcel, GridBeyondOneSheetGoesOnASecondSheetInTheGridsOrder) {
    constexpr int kRows = xls::kMaxRows;
    SpreadGrid g;
    g.setReDraw(false);
    g.setMaxCols(2);
    g.setMaxRows(kRows);
    g.setColHeaderRows(2);
    g.setText(1, grid::kFirstHeaderRow, QStringLiteral("번호"));
    g.setText(2, grid::kFirstHeaderRow, QStringLiteral("상호"));
    g.setText(1, grid::kFirstHeaderRow + 1, QStringLiteral("(건)"));
    g.setCol(1);
    g.setRow(-1);
    g.setCellType(grid::kCellTypeNumber);
    for (int r = 1; r <= kRows; ++r) {
        g.setText(1, r, QString::number(r));
        g.setText(2, r, QStringLiteral("고객%1").arg(r));
    }
    g.sortRows(1, Qt::DescendingOrder);
    g.setReDraw(true);
    const QStringList before = rowsOf(g);
    std::vector<std::pair<int, int>> steps;
    QObject::connect(&g, &SpreadGrid::ExportProgress,
                     [&](int done, int total) { steps.emplace_back(done, total); });

    const QString workbook = QDir(exportDir()).filePath(QStringLiteral("Exp261207_161530.XLS"));
    ASSERT_EQ(grid::ExportToExcelFile(&g), workbook);
    ASSERT_EQ(ui.boxes.size(), 1u);  // the question only
    EXPECT_EQ(ui.opened, QStringList{workbook});
    EXPECT_TRUE(support::ReadFileBytes(QDir(exportDir()).filePath(QStringLiteral("Exp261207_161530LOG.TXT")))
                    .contains("Succeeded"));
    ASSERT_FALSE(steps.empty());
    // Through to the last 500th row of all: the progress covers both sheets.
    EXPECT_EQ(steps.back(),
              std::make_pair((kRows + 1) / xls::kRowsPerProgress * xls::kRowsPerProgress, kRows + 2));
    EXPECT_EQ(rowsOf(g), before);

    const auto book = support_xls::ReadXlsSheets(workbook);
    ASSERT_READ_BACK(book);
    EXPECT_TRUE(support_xls::ListOverSheets(
        book, {QStringLiteral("Sheet1"), QStringLiteral("Sheet1 2")},
        {QJsonArray{"번호", "상호"}, QJsonArray{"(건)", ""}}, kRows,
        [](int i) {
            return QJsonArray{kRows - i, QStringLiteral("고객%1").arg(kRows - i)};
        },
        xls::kMaxRows));
}

TEST_F(ExportToExcel, AFolderThatCannotBeWrittenIsNamedAndLeavesNothing) {
    // The export folder's place is taken by a file, so the folder can be neither made nor written.
    support::WriteFileBytes(exportDir(), "not a folder");
    SpreadGrid g;
    fill(g);
    const QStringList before = rowsOf(g);

    EXPECT_EQ(grid::ExportToExcelFile(&g), QString());
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[0].text, kQuestion);
    EXPECT_EQ(ui.boxes[1].text, QStringLiteral("Error 75 (Path/File access error) in procedure "
                                               "ExportToExcelFile of Module modExcel"));
    EXPECT_EQ(ui.boxes[2].text, kFailed + QStringLiteral("\n폴더에 파일을 쓸 수 없습니다: ") +
                                    QDir::toNativeSeparators(exportDir()));
    EXPECT_EQ(ui.boxes[2].style, 48);
    EXPECT_TRUE(ui.opened.isEmpty());
    EXPECT_EQ(QDir(program.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("ExpExcel")});
    EXPECT_EQ(rowsOf(g), before);
}

#ifndef Q_OS_WIN
// On real file systems: a full disk (filled to the last byte, or with less room than the sheet
// needs) and a folder mounted read-only. The refusal says why and leaves no workbook, no scratch
// file and no empty log; the log is there only when it could be written whole.
TEST_F(ExportToExcel, AFullDiskOrAReadOnlyFolderIsNamedAndLeavesNoPartialFile) {
    const QString log = QDir(exportDir()).filePath(QStringLiteral("Exp261207_161530LOG.TXT"));
    struct Case {
        const char* name;
        QString options;
        qint64 filler;  // -1: fill to the last byte
        QString reason;
        const char* logSays;  // nullptr: no log at all
    };
    const Case cases[] = {
        {"full", QStringLiteral("size=64k"), -1, QStringLiteral("디스크 공간이 부족합니다."), nullptr},
        {"nearly full", QStringLiteral("size=64k"), 40 * 1024, QStringLiteral("디스크 공간이 부족합니다."),
         "Failed: cannot write the scratch file: the disk is full"},
        // Room for the sheet's scratch file (about 30 KB), not for the workbook (about 100 KB).
        {"full while writing the workbook", QStringLiteral("size=256k"), 196 * 1024,
         QStringLiteral("디스크 공간이 부족합니다."), ".XLS: the disk is full"},
        {"read-only", QStringLiteral("ro"), 0,
         QStringLiteral("폴더에 파일을 쓸 수 없습니다: ") + QDir::toNativeSeparators(exportDir()), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.boxes.clear();
        support::TmpfsMount disk(exportDir(), c.options);
        ASSERT_TRUE(disk.mounted());
        if (c.filler < 0)
            disk.fill();
        else if (c.filler > 0)
            support::WriteFileBytes(QDir(exportDir()).filePath("filler"), QByteArray(c.filler, 'f'));
        const QStringList before = QDir(exportDir()).entryList(QDir::Files | QDir::Hidden);

        // Far more than the room left: 2,000 rows of distinct Korean text.
        SpreadGrid g;
        fill(g, 1);
        g.setMaxRows(2000);
        for (int r = 1; r <= 2000; ++r)
            g.setText(2, r, QStringLiteral("주식회사 가나다라 %1호점").arg(r));
        const QStringList rows = rowsOf(g);

        EXPECT_EQ(grid::ExportToExcelFile(&g), QString());
        ASSERT_EQ(ui.boxes.size(), 2u);
        EXPECT_EQ(ui.boxes[1].text, kFailed + QStringLiteral("\n") + c.reason);
        EXPECT_TRUE(ui.opened.isEmpty());
        EXPECT_EQ(rowsOf(g), rows);
        QStringList after = QDir(exportDir()).entryList(QDir::Files | QDir::Hidden);
        if (c.logSays) {
            const QByteArray text = support::ReadFileBytes(log);
            EXPECT_TRUE(text.contains(c.logSays)) << text.toStdString();
            after.removeOne(QFileInfo(log).fileName());
        }
        EXPECT_EQ(after, before);  // nothing else: no workbook, no scratch file, no empty log
    }
}
#endif
