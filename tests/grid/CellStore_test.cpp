// The grid's compact cell store: a column behaves exactly as a list of QStrings would through
// writes in and out of order, edits, inserted and deleted rows; its find agrees with QString's
// case-insensitive comparison; a row written at once equals the same row written cell by cell;
// and the model keeps Qt's model contract through fills, refills, formulas and row changes.
#include "grid/EndOffsets.h"
#include "grid/FoldedNeedle.h"
#include "grid/SpreadGrid.h"
#include "grid/SpreadModel.h"
#include "grid/TextColumn.h"
#include "support/ModelContract.h"
#include "util/VbConvert.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <gtest/gtest.h>

#include <vector>

using grid::EndOffsets;
using grid::FoldedNeedle;
using grid::SpreadGrid;
using grid::TextColumn;

namespace {

// Texts that move a column between its narrow and wide forms and its edit paths.
const QString kTexts[] = {
    QString(),
    QStringLiteral("0"),
    QStringLiteral("1"),
    QStringLiteral("user12"),
    QStringLiteral("2024-03-05"),
    QStringLiteral("홍길동"),
    QStringLiteral("사용중지 사유: 미납"),
    QStringLiteral("Ärger ÉTÉ"),
    QStringLiteral("µ"),
    QStringLiteral("𐐀x"),  // a letter outside the BMP
    QString(3000, u'가'),
    QString(5000, u'z'),
};

QString Pick(QRandomGenerator& rng) { return kTexts[rng.bounded(int(std::size(kTexts)))]; }

// A column and a plain list of QStrings take the same operations and must read alike.
struct Twin {
    TextColumn column;
    std::vector<QString> expected;
    int maxRows = 200;

    void set(int row, const QString& text, int how) {
        const QByteArray utf8 = text.toUtf8();
        const QByteArray latin1 = text.toLatin1();
        if (how == 1)
            column.set(row, QUtf8StringView(utf8));
        else if (how == 2 && QString::fromLatin1(latin1) == text)
            column.set(row, QLatin1StringView(latin1));
        else
            column.set(row, text);
        if (int(expected.size()) <= row)
            expected.resize(row + 1);
        expected[row] = text;
    }
    void check(const char* step) {
        for (int r = 0; r < maxRows + 2; ++r) {
            const QString want = r < int(expected.size()) ? expected[r] : QString();
            ASSERT_EQ(column.text(r), want) << step << " row " << r;
            ASSERT_EQ(column.length(r), want.size()) << step << " row " << r;
        }
        int used = 0;
        for (int r = 0; r < int(expected.size()); ++r)
            if (!expected[r].isEmpty())
                used = r + 1;
        ASSERT_EQ(column.usedRows(), used) << step;
    }
};

TEST(TextColumnTest, ReadsBackLikeAListOfStringsThroughEveryKindOfWrite) {
    for (quint32 seed : {1u, 2u, 3u, 4u}) {
        QRandomGenerator rng(seed);
        Twin t;
        // A fill in order, then edits anywhere (enough to rebuild the buffer), rows inserted and
        // deleted, a shrink, and writes past the end.
        for (int r = 0; r < t.maxRows; ++r)
            t.set(r, Pick(rng), rng.bounded(3));
        t.check("fill");
        for (int i = 0; i < 400; ++i)
            t.set(rng.bounded(t.maxRows), Pick(rng), rng.bounded(3));
        t.check("edits");
        for (int i = 0; i < 20; ++i) {
            int row = rng.bounded(t.maxRows), count = 1 + rng.bounded(5);
            if (rng.bounded(2)) {
                t.column.insertRows(row, count, t.maxRows);
                if (row < int(t.expected.size()))
                    t.expected.insert(t.expected.begin() + row, count, QString());
                if (int(t.expected.size()) > t.maxRows)
                    t.expected.resize(t.maxRows);
            } else {
                t.column.eraseRows(row, count);
                if (row < int(t.expected.size()))
                    t.expected.erase(t.expected.begin() + row,
                                     t.expected.begin() + std::min<size_t>(t.expected.size(), row + count));
            }
            t.set(rng.bounded(t.maxRows), Pick(rng), rng.bounded(3));
        }
        t.check("rows");
        t.column.truncate(50);
        t.expected.resize(std::min<size_t>(t.expected.size(), 50));
        t.check("truncate");
        t.set(150, QStringLiteral("끝"), 1);
        t.set(120, QStringLiteral("abc"), 0);
        t.check("past the end");
        t.column.truncate(0);
        t.expected.clear();
        t.check("emptied");
        EXPECT_EQ(t.column.memoryUse(), 0u);
    }
}

// The offsets read back as plain 32-bit ends through every change a column makes of them, in
// rows of short texts (one-byte distances within blocks of 64 rows), once a block holds 256
// characters or more (two-byte distances from then on) and once one holds more than 64K (32-bit
// ends), across block edges, and in a refill after any of them.
TEST(EndOffsetsTest, ReadBackAsPlainEndsThroughEveryChange) {
    for (const uint32_t longText : {10u, 300u, 70000u}) {
        SCOPED_TRACE(longText);
        EndOffsets offsets;
        std::vector<uint32_t> expected;
        auto check = [&](const char* step) {
            ASSERT_EQ(offsets.size(), expected.size()) << step;
            for (size_t r = 0; r < expected.size(); ++r)
                ASSERT_EQ(offsets[r], expected[r]) << step << " row " << r;
        };
        auto fill = [&](uint32_t rows, uint32_t longRow) {
            uint32_t end = 0;
            for (uint32_t r = 0; r < rows; ++r) {
                end += r == longRow ? longText : r % 7;
                offsets.push_back(end);
                expected.push_back(end);
            }
        };
        fill(200, 130);
        check("fill");
        const size_t before = offsets.memoryUse();
        offsets.insert(60, 10, expected[59]);
        expected.insert(expected.begin() + 60, 10, expected[59]);
        check("insert");
        const uint32_t gone = expected[79] - expected[63];
        offsets.erase(64, 80);
        expected.erase(expected.begin() + 64, expected.begin() + 80);
        for (size_t r = 64; r < expected.size(); ++r)
            expected[r] -= gone;
        check("erase");
        offsets.pop_back();
        expected.pop_back();
        offsets.resize(128);
        expected.resize(128);
        check("shorter");
        offsets.resize(140, expected.back());
        expected.resize(140, expected.back());
        check("longer");
        offsets.clear();
        expected.clear();
        fill(150, 70);
        check("refill");
        if (longText == 10) {
            EXPECT_LT(before, 200u * 2);  // about a byte a row
        } else if (longText == 300) {
            EXPECT_LT(before, 200u * 3);  // about two bytes a row, not four
        }
    }
}

// A refill (F5 again) reuses the room of the fill before it, whatever that held: Korean texts
// refilled with ids read back as the ids and end up one byte a character once the room left
// over is given back; emptied for good, a column holds nothing.
TEST(TextColumnTest, ARefillReusesTheRoomAndGivesBackWhatItDoesNotUse) {
    TextColumn column;
    for (int r = 0; r < 1000; ++r)
        column.set(r, QStringLiteral("사용중지 사유 %1").arg(r));
    const size_t filled = column.memoryUse();
    column.clearKeepingRoom();
    EXPECT_EQ(column.memoryUse(), filled);
    EXPECT_EQ(column.usedRows(), 0);
    EXPECT_EQ(column.text(5), QString());
    size_t chars = 0;
    for (int r = 0; r < 300; ++r) {
        const QString id = QStringLiteral("cust%1").arg(r, 7, 10, QLatin1Char('0'));
        column.set(r, QLatin1StringView(id.toLatin1()));
        chars += size_t(id.size());
    }
    column.trimRoom();
    EXPECT_EQ(column.text(299), QStringLiteral("cust0000299"));
    EXPECT_EQ(column.memoryUse(), chars + 300 * 2 + 5 * 4);  // bytes, 16-bit ends, block starts
    column.clearKeepingRoom();
    column.trimRoom();
    EXPECT_EQ(column.memoryUse(), 0u);
}

TEST(TextColumnTest, FindAgreesWithQStringCaseInsensitiveComparison) {
    const QString hay[] = {
        QStringLiteral("Hello World"), QStringLiteral("HELLO"),
        QStringLiteral("hello"),       QStringLiteral("ärger"),
        QStringLiteral("ÄRGER"),       QStringLiteral("µs"),
        QStringLiteral("ΜS"),          QStringLiteral("홍길동"),
        QStringLiteral("김홍길"),      QStringLiteral("𐐨x"),
        QStringLiteral("𐐀X"),          QString(),
        QStringLiteral("ß"),           QStringLiteral("user12@mail.com"),
        QStringLiteral("1,234"),
    };
    const QString needles[] = {
        QStringLiteral("hello"), QStringLiteral("O W"),    QStringLiteral("ÄRG"),
        QStringLiteral("Ärger"), QStringLiteral("μs"),     QStringLiteral("µ"),
        QStringLiteral("길"),    QStringLiteral("홍길동"), QStringLiteral("𐐀"),
        QStringLiteral("𐐨X"),    QStringLiteral("SS"),     QStringLiteral("@MAIL"),
        QStringLiteral("1,2"),   QStringLiteral("x"),      QStringLiteral("hello world!"),
    };
    // Each text alone in a column, so narrow and wide columns are both met.
    for (const QString& h : hay) {
        TextColumn column;
        column.set(3, h);
        for (const QString& n : needles) {
            const FoldedNeedle needle(n);
            for (bool partial : {false, true}) {
                const bool want =
                    partial ? h.contains(n, Qt::CaseInsensitive) : h.compare(n, Qt::CaseInsensitive) == 0;
                EXPECT_EQ(column.find(0, 10, needle, partial), want ? 3 : -1)
                    << h.toStdString() << " / " << n.toStdString() << " partial " << partial;
            }
        }
    }
}

TEST(TextColumnTest, FindLooksOnlyInsideTheGivenRowsAndSeesEdits) {
    TextColumn column;
    for (int r = 0; r < 100; ++r)
        column.set(r, QString::number(r));
    const FoldedNeedle seven(QStringLiteral("7"));
    EXPECT_EQ(column.find(0, 100, seven, true), 7);
    EXPECT_EQ(column.find(8, 100, seven, true), 17);
    EXPECT_EQ(column.find(0, 100, seven, false), 7);
    EXPECT_EQ(column.find(8, 70, seven, false), -1);
    column.set(50, QStringLiteral("seven 7"));  // a longer text: kept beside the buffer
    EXPECT_EQ(column.find(18, 100, seven, true), 27);
    EXPECT_EQ(column.find(48, 100, seven, true), 50);
    column.set(27, QStringLiteral("xx"));
    EXPECT_EQ(column.find(18, 100, seven, true), 37);
}

// Plain decimals are read straight from the store, with the value the full conversion gives;
// anything else is left to that conversion.
TEST(TextColumnTest, PlainDecimalsReadAsTheFullConversionReadsThem) {
    const QString plain[] = {
        "7", "-1234.50", "+3", "0.1", "-0", "12345678901234567890", "3.14159265358979323846"};
    const QString other[] = {"", ".5", "5.", "1e5", " 7", "7 ", "1,234", "12a", "-", "٣", "七"};
    TextColumn narrow, wide;
    wide.set(0, QStringLiteral("넓게"));
    for (const QString& t : plain) {
        narrow.set(1, t);
        wide.set(1, t);
        for (TextColumn* c : {&narrow, &wide}) {
            ASSERT_TRUE(c->plainDecimal(1).has_value()) << t.toStdString();
            EXPECT_EQ(*c->plainDecimal(1), util::Val(t)) << t.toStdString();
        }
    }
    for (const QString& t : other) {
        narrow.set(1, t);
        wide.set(1, t);
        EXPECT_FALSE(narrow.plainDecimal(1).has_value()) << t.toStdString();
        EXPECT_FALSE(wide.plainDecimal(1).has_value()) << t.toStdString();
    }
}

// ---------------------------------------------------------------- the grid

class CellStoreGridTest : public ::testing::Test {
protected:
    static constexpr int kCols = 6, kRows = 40;
    SpreadGrid bulk, single;
    support::ModelContract bulkContract{bulk.model()}, singleContract{single.model()};

    void SetUp() override {
        for (SpreadGrid* g : {&bulk, &single}) {
            g->setMaxCols(kCols);
            g->setMaxRows(kRows);
            g->setRefStyle(grid::kRefStyleR1C1);
            g->setCol(6);
            g->setRow(-1);
            g->setFormula(QStringLiteral("RC4*2"));
        }
    }
    // Row r's texts as a query result delivers them: UTF-8 bytes.
    static std::vector<QByteArray> RowBytes(int r) {
        return {QByteArray::number(r),      QStringLiteral("이름%1").arg(r).toUtf8(), QByteArray(),
                QByteArray::number(r * 10), QByteArray(r % 7 == 0 ? 4000 : 3, 'x'),   QByteArray("ignored")};
    }
    void fill() {
        for (int r = 1; r <= kRows; ++r) {
            std::vector<QByteArray> bytes = RowBytes(r);
            std::vector<QAnyStringView> views;
            for (const QByteArray& b : bytes)
                views.push_back(QUtf8StringView(b));
            bulk.setRowTexts(r, 1, std::span(views).first(5));  // column 6 holds the formula
            for (int c = 1; c <= 5; ++c)
                single.setText(c, r, QString::fromUtf8(bytes[c - 1]));
        }
    }
    void expectSame(const char* step) {
        ASSERT_EQ(bulk.dataRowCnt(), single.dataRowCnt()) << step;
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c <= kCols; ++c) {
                QString a, b;
                ASSERT_EQ(bulk.getText(c, r, a), single.getText(c, r, b));
                ASSERT_EQ(a, b) << step << " cell " << c << "," << r;
            }
    }
};

TEST_F(CellStoreGridTest, RowWrittenAtOnceEqualsCellByCellThroughEditsAndRowChanges) {
    fill();
    expectSame("fill");
    QString v;
    bulk.getText(2, 9, v);
    EXPECT_EQ(v, QStringLiteral("이름9"));
    bulk.getText(6, 9, v);
    EXPECT_EQ(v, QStringLiteral("180"));  // the formula reads the stored number
    for (SpreadGrid* g : {&bulk, &single}) {
        g->setText(5, 7, "");                      // a 4,000-character text emptied
        g->setText(1, 5, QStringLiteral("사과"));  // Korean into a Latin-1 column
        g->setText(4, 1, "7");                     // shorter: the formula follows
        g->setText(6, 4, "own");                   // the cell's own text replaces its formula
        g->insertRows(10, 3);
        g->deleteRows(2, 2);
        g->setText(3, kRows, "last");
    }
    expectSame("edits");
    bulk.getText(6, 1, v);
    EXPECT_EQ(v, QStringLiteral("14"));
    bulk.getText(6, 2, v);
    EXPECT_EQ(v, QStringLiteral("own"));
    EXPECT_EQ(bulk.dataRowCnt(), kRows);
    EXPECT_EQ(bulk.searchCol(1, 0, -1, QStringLiteral("사과"), grid::kSearchWholeCell), 3);
    EXPECT_EQ(bulk.searchCol(2, 0, -1, QStringLiteral("이름12"), grid::kSearchWholeCell), 13);
}

TEST_F(CellStoreGridTest, FindInNumberAndFormulaColumnsStillSeesWhatTheCellsShow) {
    fill();
    bulk.setCol(4);
    bulk.setRow(-1);
    bulk.setCellType(grid::kCellTypeNumber);
    bulk.setTypeNumberShowSep(true);
    bulk.setTypeNumberDecPlaces(0);
    bulk.setText(4, 30, "1234");
    EXPECT_EQ(bulk.searchCol(4, 0, -1, QStringLiteral("1,234"), grid::kSearchWholeCell), 30);
    EXPECT_EQ(bulk.searchRow(30, 0, -1, QStringLiteral("1,234"), grid::kSearchWholeCell), 4);
    EXPECT_EQ(bulk.searchCol(6, 0, -1, QStringLiteral("2468"), grid::kSearchWholeCell), 30);  // RC4*2
    EXPECT_EQ(bulk.searchCol(6, 0, -1, QStringLiteral("이름"), grid::kSearchPartial), -1);
    EXPECT_EQ(bulk.searchRow(30, 0, -1, QStringLiteral("이름30"), grid::kSearchWholeCell), 2);
}

// The model as Qt's item views use it; the tester reports every breach of the contract.
TEST(CellStoreModelTest, KeepsTheModelContractThroughFillsFormulasAndRowChanges) {
    QStringList breaches;
    static QStringList* sink = nullptr;
    sink = &breaches;
    QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type != QtDebugMsg && sink)
                sink->append(m);
        });
    {
        SpreadGrid sp;
        QAbstractItemModelTester tester(sp.spreadModel(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        sp.setMaxCols(5);
        sp.setMaxRows(20);
        for (int r = 1; r <= 20; ++r)
            sp.setText(1 + r % 5, r, QStringLiteral("셀%1").arg(r));
        sp.setReDraw(false);  // a refill with drawing off
        sp.setMaxRows(0);
        sp.setMaxRows(30);
        for (int r = 1; r <= 30; ++r) {
            const QAnyStringView row[] = {u"a", "b", QLatin1StringView("c"), u"1", u"2"};
            sp.setRowTexts(r, 1, row);
        }
        sp.setReDraw(true);
        sp.setRefStyle(grid::kRefStyleR1C1);
        sp.setCol(3);
        sp.setRow(-1);
        sp.setFormula(QStringLiteral("RC4+RC5"));
        sp.insertRows(5, 4);
        sp.deleteRows(1, 10);
        sp.setMaxRows(8);  // shrink
        sp.setMaxCols(3);
        sp.setMaxRows(0);
    }
    qInstallMessageHandler(previous);
    sink = nullptr;
    EXPECT_TRUE(breaches.isEmpty()) << breaches.join(u'\n').toStdString();
}

// Qt's own row calls reach the grid's rows, through the base class, insertRow() and a proxy (a
// same-named function of the grid once hid them, and they did nothing); the rows move whole, the
// current cell with its row, and the grid's own insert keeps MaxRows. The tester watches it all,
// sorts included.
TEST(CellStoreModelTest, QtsOwnRowCallsMoveWholeRowsUnderTheContract) {
    SpreadGrid sp;
    support::ModelContract contract(sp.model());
    sp.setMaxCols(3);
    sp.setMaxRows(6);
    for (int r = 1; r <= 6; ++r) {
        sp.setText(1, r, QStringLiteral("r%1").arg(r));
        sp.setText(2, r, QString::number(7 - r));
    }
    sp.setCol(2);
    sp.setRow(3);
    sp.setFontBold(true);
    sp.setRow(5);
    sp.setRowHidden(true);
    sp.setActiveCell(1, 4);
    auto column = [&](int col) {
        QStringList texts;
        for (int r = 1; r <= sp.maxRows(); ++r)
            texts << sp.displayText(col, r);
        return texts.join(u' ');
    };

    QAbstractItemModel* model = sp.model();
    ASSERT_TRUE(model->insertRow(1));  // before r2
    EXPECT_EQ(sp.maxRows(), 7);
    EXPECT_EQ(model->rowCount(), 7);
    EXPECT_EQ(column(1), "r1  r2 r3 r4 r5 r6");
    EXPECT_EQ(sp.activeRow(), 5);  // r4, where it went
    EXPECT_TRUE(sp.rowHidden(6));
    sp.setRow(4);
    EXPECT_TRUE(sp.fontBold());  // r3's cell

    ASSERT_TRUE(model->removeRows(0, 2));
    EXPECT_EQ(column(1), "r2 r3 r4 r5 r6");
    EXPECT_FALSE(model->removeRows(4, 2));                      // past the end: refused, nothing changes
    EXPECT_FALSE(model->insertRows(0, 1, model->index(0, 0)));  // a cell has no rows below it
    EXPECT_EQ(model->rowCount(), 5);

    QSortFilterProxyModel proxy;
    proxy.setSourceModel(model);
    ASSERT_TRUE(proxy.insertRows(5, 2));  // after the last
    EXPECT_EQ(column(1), "r2 r3 r4 r5 r6  ");

    sp.sortRows(2, Qt::AscendingOrder);  // by 7 - r: r6 first
    EXPECT_EQ(column(1), "r6 r5 r4 r3 r2  ");
    sp.insertRows(2, 2);  // the grid's own: MaxRows stays, the last rows go
    EXPECT_EQ(sp.maxRows(), 7);
    EXPECT_EQ(column(1), "r6   r5 r4 r3 r2");
    sp.deleteRows(1, 3);
    EXPECT_EQ(column(1), "r5 r4 r3 r2   ");
    sp.setReDraw(false);  // the same with drawing off, told at once afterwards
    sp.insertRows(1, 1);
    sp.sortRows(1, Qt::DescendingOrder);
    sp.deleteRows(2, 1);
    sp.setReDraw(true);
    EXPECT_EQ(column(1), "r5 r3 r2    ");
}

}  // namespace
