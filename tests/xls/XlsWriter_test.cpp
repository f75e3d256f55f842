// The .xls writer, checked by reading its files back with an independent reader (xlrd).
#include "XlsWriterReadBack.h"
#include "xls/BiffRecords.h"
#include "xls/CompoundFile.h"
#include "xls/SheetParts.h"
#include "xls/XlsWriter.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QJsonArray>
#include <functional>
#include <gtest/gtest.h>

using xls::Cell;

namespace {

// A sheet computed cell by cell, so big sheets cost no memory in the test either.
class FunctionSheet : public xls::SheetSource {
public:
    FunctionSheet(int rows, int cols, std::function<Cell(int, int)> f)
        : rows_(rows), cols_(cols), f_(std::move(f)) {}
    int rowCount() const override { return rows_; }
    int columnCount() const override { return cols_; }
    Cell cell(int r, int c) const override { return f_(r, c); }
    double columnWidthChars(int c) const override { return widths.value(c, 9.0); }
    bool columnHidden(int c) const override { return hidden.contains(c); }
    int headingRows() const override { return headings; }
    QMap<int, double> widths;
    QSet<int> hidden;
    int headings = 0;

private:
    int rows_, cols_;
    std::function<Cell(int, int)> f_;
};

Cell num(double v) {
    Cell c;
    c.kind = Cell::Number;
    c.number = v;
    return c;
}
Cell text(const QString& s, bool bold = false) {
    Cell c;
    c.kind = Cell::Text;
    c.text = s;
    c.bold = bold;
    return c;
}

bool write(const QString& path, const xls::SheetSource& s, QString* error = nullptr) {
    QString e;
    const bool ok = xls::WriteXls(path, QStringLiteral("Sheet1"), s, &e);
    if (error)
        *error = e;
    return ok;
}

}  // namespace

TEST(XlsWriter, CellsTypesBoldKoreanWidthsAndHiddenColumnsReadBack) {
    support::TempFolder dir;
    // Numbers chosen for each of the compact forms and for the full 8-byte one.
    const QList<double> numbers{0,     1,   -7,          536870911, 536870912, 12.34,
                                -0.05, 0.5, 1234567.891, 1e300,     -3.0e-10};
    const QStringList texts{QStringLiteral("고객명"), QStringLiteral("plain"), QStringLiteral("café"),
                            QStringLiteral("중지 사유: 폐업"), QStringLiteral("고객명")};
    FunctionSheet s(3, 11, [&](int r, int c) -> Cell {
        if (r == 0)
            return c == 3 ? Cell{Cell::Empty, 0, {}, true} : text(QStringLiteral("열%1").arg(c + 1), true);
        if (r == 1)
            return num(numbers[c]);
        return c < texts.size() ? text(texts[c]) : Cell{};
    });
    s.widths = {{0, 12.5}, {1, 0}, {2, 20}};
    s.hidden = {1, 2};
    const QString path = dir.path("a.xls");
    ASSERT_TRUE(write(path, s));

    const auto x = support_xls::ReadXls(path);
    ASSERT_READ_BACK(x);
    EXPECT_EQ(x.sheet["sheets"].toArray(), QJsonArray{"Sheet1"});
    EXPECT_EQ(x.sheet["nrows"].toInt(), 3);
    EXPECT_EQ(x.sheet["ncols"].toInt(), 11);
    for (int c = 0; c < 11; ++c) {
        SCOPED_TRACE(c);
        if (c != 3) {
            EXPECT_EQ(x.kind(0, c), "text");
            EXPECT_EQ(x.value(0, c).toString(), QStringLiteral("열%1").arg(c + 1));
        } else {
            EXPECT_EQ(x.kind(0, c), "blank");  // an empty heading cell is still formatted
        }
        EXPECT_TRUE(x.bold(0, c));
        EXPECT_EQ(x.kind(1, c), "number");
        EXPECT_EQ(x.value(1, c).toDouble(), numbers[c]);
        EXPECT_FALSE(x.bold(1, c));
    }
    for (int c = 0; c < texts.size(); ++c)
        EXPECT_EQ(x.value(2, c).toString(), texts[c]);
    EXPECT_EQ(x.kind(2, 7), "empty");
    const QJsonObject cols = x.sheet["cols"].toObject();
    EXPECT_EQ(cols["0"].toArray(), (QJsonArray{3200, false}));
    EXPECT_EQ(cols["1"].toArray(), (QJsonArray{0, true}));
    EXPECT_EQ(cols["2"].toArray(), (QJsonArray{5120, true}));
    EXPECT_EQ(cols["3"].toArray(), (QJsonArray{2304, false}));
}

TEST(XlsWriter, LongAndManyStringsSurviveTheSplitOverContinueRecords) {
    support::TempFolder dir;
    // Wide and narrow strings of awkward lengths, so that splits fall inside strings, at their
    // heads and between the bytes of a wide character's neighbours.
    auto make = [](int r, int c) {
        const int len = (r * 37 + c * 101) % 9000 + 1;
        const QString unit = (r + c) % 2 ? QStringLiteral("가나다라마") : QStringLiteral("abcde");
        return unit.repeated(len / 5 + 1).left(len) + QString::number(r * 10 + c);
    };
    FunctionSheet s(60, 3, [&](int r, int c) {
        if (r == 59 && c == 2)
            return text(QStringLiteral("긴").repeated(40000));  // beyond what a cell holds
        return text(make(r, c));
    });
    const QString path = dir.path("long.xls");
    ASSERT_TRUE(write(path, s));
    const auto x = support_xls::ReadXls(path);
    ASSERT_READ_BACK(x);
    for (int r = 0; r < 59; ++r)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(x.value(r, c).toString(), make(r, c)) << r << "," << c;
    EXPECT_EQ(x.value(59, 2).toString(), QStringLiteral("긴").repeated(32767));
}

TEST(XlsWriter, FullHeightSheetNeedsTheExtendedAllocationIndex) {
    support::TempFolder dir;
    // 65,536 rows of 8-byte numbers: a file far beyond the 7 MB that 109 table sectors cover.
    FunctionSheet s(xls::kMaxRows, 12, [](int r, int c) { return num(r + c / 7.0); });
    const QString path = dir.path("big.xls");
    ASSERT_TRUE(write(path, s));
    EXPECT_GT(QFile(path).size(), 10 * 1024 * 1024);
    const auto x = support_xls::ReadXls(path, true);
    ASSERT_READ_BACK(x);
    EXPECT_EQ(x.sheet["nrows"].toInt(), xls::kMaxRows);
    EXPECT_EQ(x.value(1, 11).toDouble(), 65535 + 11 / 7.0);  // the last row (summary row 1)
}

TEST(XlsWriter, RefusesWhatDoesNotFitAndLeavesNoFile) {
    support::TempFolder dir;
    // A folder that can't be written: its place is taken by a file.
    QFile(dir.path("not-a-folder")).open(QIODevice::WriteOnly);
    struct Case {
        int rows, cols;
        const char* sheet;
        const char* file;
        xls::Failure failure;
        int headings = 0;
    };
    const Case cases[] = {
        // Headings that fill a sheet leave no room for the rows after them.
        {xls::kMaxRows + 1, 1, "Sheet1", "rows.xls", xls::Failure::TooManyHeadingRows, xls::kMaxRows},
        {1, xls::kMaxColumns + 1, "Sheet1", "cols.xls", xls::Failure::TooManyColumns},
        {1, 1, "a/b", "name.xls", xls::Failure::BadSheetName},
        {1, 1, "Sheet1", "missing-folder/x.xls", xls::Failure::FolderNotWritable},
        {1, 1, "Sheet1", "not-a-folder/x.xls", xls::Failure::FolderNotWritable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FunctionSheet s(c.rows, c.cols, [](int, int) { return num(1); });
        s.headings = c.headings;
        xls::WriteError error;
        EXPECT_FALSE(xls::WriteXls(dir.path(c.file), QString::fromLatin1(c.sheet), s, &error));
        EXPECT_FALSE(error.detail.isEmpty());
        EXPECT_EQ(error.failure, c.failure);
        EXPECT_FALSE(QFile::exists(dir.path(c.file)));
    }
    QFile::remove(dir.path("not-a-folder"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A source longer than a sheet goes on on further sheets, each beginning with the headings; read
// back across the sheets, every row comes once and in order. The cases: a list that just fits,
// one row more (65,536 rows under one heading), no headings, and 140,000 rows under two headings
// with a first sheet name of the full 31 characters.
TEST(XlsWriter, RowsBeyondASheetGoOnFurtherSheetsEachWithTheHeadings) {
    support::TempFolder dir;
    const QString longName = QStringLiteral("중지 현황 목록 2026년 11월분 전체 조회 결과 보고서");
    ASSERT_GT(longName.size(), 31);
    struct Case {
        int dataRows, headings;
        QString sheet;
        QStringList names;
    };
    const QString s1 = QStringLiteral("Sheet1");
    const Case cases[] = {
        {xls::kMaxRows - 1, 1, s1, {s1}},
        {xls::kMaxRows, 1, s1, {s1, QStringLiteral("Sheet1 2")}},
        {xls::kMaxRows + 1, 0, s1, {s1, QStringLiteral("Sheet1 2")}},
        {140000,
         2,
         longName.left(31),
         {longName.left(31), longName.left(28) + QStringLiteral(" 2"),
          longName.left(28) + QStringLiteral(" 3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dataRows << " rows, " << c.headings << " headings");
        // Headings: "번호", "이름" (bold) and "단위", "값"; data row i: i, "행<i>".
        FunctionSheet s(c.headings + c.dataRows, 2, [&](int r, int col) {
            if (r < c.headings)
                return text(r == 0 ? QStringList{"번호", "이름"}[col] : QStringList{"단위", "값"}[col], true);
            const int i = r - c.headings;
            return col == 0 ? num(i) : text(QStringLiteral("행%1").arg(i));
        });
        s.headings = c.headings;
        std::vector<std::pair<int, int>> steps;
        const QString path = dir.path("long.xls");
        xls::WriteError error;
        ASSERT_TRUE(xls::WriteXls(path, c.sheet, s, &error, [&](int done, int total) {
            steps.emplace_back(done, total);
        })) << error.detail.toStdString();

        // The progress runs over all sheets: every 500th row of the source, to its end.
        const int rows = c.headings + c.dataRows;
        ASSERT_EQ(steps.size(), size_t((rows - 1) / xls::kRowsPerProgress));
        for (size_t i = 0; i < steps.size(); ++i)
            ASSERT_EQ(steps[i], std::make_pair(int(i + 1) * xls::kRowsPerProgress, rows));

        const auto book = support_xls::ReadXlsSheets(path);
        ASSERT_READ_BACK(book);
        std::vector<QJsonArray> headings{{"번호", "이름"}, {"단위", "값"}};
        headings.resize(size_t(c.headings));
        EXPECT_TRUE(support_xls::ListOverSheets(
            book, c.names, headings, c.dataRows,
            [](int i) {
                return QJsonArray{i, QStringLiteral("행%1").arg(i)};
            },
            xls::kMaxRows));
    }
}

// The further sheets' names: the number after a space, within 31 characters, never the first's.
TEST(XlsWriter, FurtherSheetsAreNamedByNumberWithinTheNameLimit) {
    const QString a29 = QString(29, QLatin1Char('A'));
    struct Case {
        QString first;
        int number;
        QString name;
    };
    const Case cases[] = {
        {QStringLiteral("Sheet1"), 2, QStringLiteral("Sheet1 2")},
        {QStringLiteral("중지사유 분석"), 13, QStringLiteral("중지사유 분석 13")},
        {a29 + QStringLiteral("BC"), 2, a29 + QStringLiteral(" 2")},
        {a29 + QStringLiteral("BC"), 10, a29.left(28) + QStringLiteral(" 10")},
        // The shortened name would be the first's own.
        {a29 + QStringLiteral(" 2"), 2, a29.left(28) + QStringLiteral(" 2")},
        // No space is kept where the name is cut.
        {a29.left(28) + QStringLiteral("  BC"), 2, a29.left(28) + QStringLiteral(" 2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        const QString name = xls::FurtherSheetName(c.first, c.number);
        EXPECT_EQ(name, c.name);
        EXPECT_TRUE(xls::ValidSheetName(name));
        EXPECT_NE(name.compare(c.first, Qt::CaseInsensitive), 0);
    }
}

TEST(XlsWriter, EmptySheetIsAValidWorkbook) {
    support::TempFolder dir;
    FunctionSheet s(0, 0, [](int, int) { return Cell{}; });
    ASSERT_TRUE(write(dir.path("e.xls"), s));
    const auto x = support_xls::ReadXls(dir.path("e.xls"));
    ASSERT_READ_BACK(x);
    EXPECT_EQ(x.sheet["nrows"].toInt(), 0);
}

TEST(XlsWriter, AlignmentAndBoldReadBackInEveryCombination) {
    support::TempFolder dir;
    using xls::HAlign;
    using xls::VAlign;
    const HAlign hs[] = {HAlign::General, HAlign::Left, HAlign::Center, HAlign::Right};
    const VAlign vs[] = {VAlign::Top, VAlign::Center, VAlign::Bottom};
    // Row r: bold for r = 1; column c: one horizontal and vertical pair. xlrd numbers them as the
    // format does (horizontal 0 general to 3 right; vertical 0 top, 1 centre, 2 bottom).
    FunctionSheet s(2, 12, [&](int r, int c) {
        Cell cell = text(QStringLiteral("칸%1").arg(c), r == 1);
        cell.hAlign = hs[c % 4];
        cell.vAlign = vs[c / 4];
        return cell;
    });
    ASSERT_TRUE(write(dir.path("align.xls"), s));
    const auto x = support_xls::ReadXls(dir.path("align.xls"));
    ASSERT_READ_BACK(x);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 12; ++c) {
            SCOPED_TRACE(testing::Message() << r << "," << c);
            EXPECT_EQ(x.value(r, c).toString(), QStringLiteral("칸%1").arg(c));
            EXPECT_EQ(x.bold(r, c), r == 1);
            EXPECT_EQ(x.hAlign(r, c), c % 4);
            EXPECT_EQ(x.vAlign(r, c), c / 4);
        }
    }
}

#ifdef Q_OS_LINUX
TEST(XlsWriter, AFullDiskIsToldFromOtherWriteFailures) {
    // /dev/full answers every write with "no space left on device".
    const QByteArray data(200000, 'x');
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    xls::CompoundFileWriter cf(full);
    cf.write(data.constData(), static_cast<size_t>(data.size()));
    EXPECT_FALSE(cf.finish(QStringLiteral("Workbook")));
    EXPECT_TRUE(cf.outOfSpace());

    QFile sameFull(QStringLiteral("/dev/full"));
    ASSERT_TRUE(sameFull.open(QIODevice::WriteOnly));
    xls::FileOut records(sameFull);
    records.write(data.constData(), static_cast<size_t>(data.size()));
    EXPECT_FALSE(records.flush());
    EXPECT_TRUE(records.outOfSpace());

    // A write refused for another reason is not a full disk.
    support::TempFolder dir;
    QFile readOnly(dir.path("r.bin"));
    ASSERT_TRUE(readOnly.open(QIODevice::WriteOnly));
    readOnly.close();
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    xls::FileOut refused(readOnly);
    refused.write(data.constData(), static_cast<size_t>(data.size()));
    EXPECT_FALSE(refused.flush());
    EXPECT_FALSE(refused.outOfSpace());
}
#endif
