// The stop-status grid filled from a real server: the cells of a row, the status text, the
// active cell, an empty and a failing query.
#include "StopStatusDb.h"

#include "stopstatus/StopReasonBreakdown.h"
#include "stopstatus/modStopList.h"

#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

using namespace stopstatus;
using stopstatus_test::StopStatusDb;

namespace {

class StopListQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        seed.addApp(7, QStringLiteral("쿼린 유통"));
        seed.addApp(8, QStringLiteral("쿼린 회계"));
        stopstatus_test::OpenSession();
        DesignMainGrid(sp);
    }

    long query(StopListFilter f = periodOfJanuary()) {
        return QueryStopList(f, sp, [this](const QString& t) { status = t; });
    }
    static StopListFilter periodOfJanuary() {
        StopListFilter f;
        f.from = QDate(2024, 1, 1);
        f.to = QDate(2024, 2, 20);  // upper bound 2024-01-31
        f.stopExcept = kStopExceptAll;
        return f;
    }
    QString cell(int col, int row) { return grid::GetSpreadText(sp, col, row); }

    support::ScriptedUi ui;
    StopStatusDb seed;
    grid::SpreadGrid sp;
    QString status;
};

TEST_F(StopListQueryTest, RowCellsComeFromTheRecordInTheirColumns) {
    seed.addUser(QStringLiteral("user01"), QStringLiteral("김민준 상회"), QStringLiteral("2024-03-05 14:22:09"),
                 QStringLiteral("2023-12-20 09:00:00"));
    seed.addPriv(QStringLiteral("user01"), 7, QStringLiteral("2024-01-15"),
                 QStringLiteral("pgoptions = '1234567890123456', pda_r_use = 1, app_dbsize = '2048', "
                                "app_image_size = '3072', monfee = 55000, smtorderlimit = 40000, "
                                "stop_reason = '연락두절', stopname = '김지훈', stopexcept = 0, regdate = '2023-12-20'"));
    EXPECT_EQ(query(), 1);
    ASSERT_EQ(sp.maxRows(), 1);
    EXPECT_EQ(cell(1, 1), "7");
    EXPECT_EQ(cell(2, 1), QStringLiteral("쿼린 유통"));
    EXPECT_EQ(cell(3, 1), "user01");
    EXPECT_EQ(cell(4, 1), QStringLiteral("김민준 상회"));
    EXPECT_EQ(cell(7, 1), "2024-01-15");
    // The PDA count goes right-hand when pda_r_use is 1.
    EXPECT_EQ(cell(11, 1), "0");
    EXPECT_EQ(cell(12, 1), "67");
    EXPECT_EQ(cell(20, 1), "1");
    EXPECT_EQ(cell(21, 1), "2");
    EXPECT_EQ(cell(24, 1), "8");
    EXPECT_EQ(cell(25, 1), "90");
    EXPECT_EQ(cell(26, 1), "1");
    EXPECT_EQ(cell(28, 1), "5");
    EXPECT_EQ(cell(29, 1), "6");
    EXPECT_EQ(cell(43, 1), "1234567890123456");
    EXPECT_EQ(sp.displayText(15, 1), "2");  // 2048 / 1024
    EXPECT_EQ(sp.displayText(18, 1), "3");
    EXPECT_EQ(sp.displayText(27, 1), "40,000");  // beyond 16 bits, shown whole
    EXPECT_EQ(sp.displayText(31, 1), "55,000");
    EXPECT_EQ(cell(34, 1), "24-03-05 14:22");
    EXPECT_EQ(cell(51, 1), QStringLiteral("김지훈"));
    EXPECT_EQ(cell(52, 1), QStringLiteral("연락두절"));
    EXPECT_EQ(cell(53, 1), "0");
    EXPECT_EQ(status, QStringLiteral("중지건수 : 1 건, 중지금액 : 55,000"));
    EXPECT_EQ(sp.activeRow(), 1);
    EXPECT_EQ(sp.activeCol(), 2);
}

TEST_F(StopListQueryTest, ShortOrMissingOptionsShowZeroAndPdaGoesLeftOtherwise) {
    seed.addUser(QStringLiteral("a1"), QStringLiteral("짧은옵션"));
    seed.addUser(QStringLiteral("a2"), QStringLiteral("옵션없음"));
    seed.addPriv(QStringLiteral("a1"), 7, QStringLiteral("2024-01-10"),
                 QStringLiteral("pgoptions = '10x0 12', pda_r_use = 0"));
    seed.addPriv(QStringLiteral("a2"), 7, QStringLiteral("2024-01-11"), QString());
    ASSERT_EQ(query(), 2);
    // Row 1: "10x0 12": position 1 = 1, 3 = 0 (not a digit), 6-7 = 12 on the left, the rest missing.
    EXPECT_EQ(cell(20, 1), "1");
    EXPECT_EQ(cell(22, 1), "0");
    EXPECT_EQ(cell(11, 1), "12");
    EXPECT_EQ(cell(12, 1), "0");
    for (int col : {24, 25, 26, 28, 29})
        EXPECT_EQ(cell(col, 1), "0") << col;
    EXPECT_EQ(cell(43, 1), "10x0 12");
    // Row 2: NULL options and sizes read as empty: zeros everywhere, empty raw text and login.
    for (int col : {11, 12, 15, 18, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29})
        EXPECT_EQ(cell(col, 2), "0") << col;
    EXPECT_EQ(cell(43, 2), "");
    EXPECT_EQ(cell(34, 2), "");
}

TEST_F(StopListQueryTest, CountAndTotalUseSeparatorsAndRowsComeInEndDateOrder) {
    for (int i = 1; i <= 3; ++i)
        seed.addUser(QStringLiteral("c%1").arg(i), QStringLiteral("고객%1").arg(i));
    seed.addPriv("c1", 7, "2024-01-20", "monfee = 1200000");
    seed.addPriv("c2", 8, "2024-01-05", "monfee = 34567.5");
    seed.addPriv("c3", 7, "2024-01-12", "monfee = NULL");
    seed.addPriv("c3", 8, "2024-01-12", "use_demo = 1, monfee = 999");  // demo: never listed
    seed.addPriv("c2", 7, "2024-02-01", "monfee = 999");                 // after the upper bound
    ASSERT_EQ(query(), 3);
    EXPECT_EQ(cell(3, 1), "c2");
    EXPECT_EQ(cell(3, 2), "c3");
    EXPECT_EQ(cell(3, 3), "c1");
    EXPECT_EQ(status, QStringLiteral("중지건수 : 3 건, 중지금액 : 1,234,568"));
    EXPECT_EQ(sp.activeRow(), 3);
    EXPECT_EQ(sp.activeCol(), 2);
    EXPECT_TRUE(sp.reDraw());
}

TEST_F(StopListQueryTest, FeeTotalIsExactAndTheBreakdownOfTheGridAgrees) {
    // 24 x 33,000.09 + 0.34 = 792,002.50: a binary sum shows 792,002.
    for (int i = 1; i <= 25; ++i) {
        const QString id = QStringLiteral("d%1").arg(i);
        seed.addUser(id, QStringLiteral("고객"));
        seed.addPriv(id, 7, QStringLiteral("2024-01-%1").arg(i, 2, 10, QLatin1Char('0')),
                     i == 25 ? QStringLiteral("monfee = 0.34") : QStringLiteral("monfee = 33000.09"));
    }
    ASSERT_EQ(query(), 25);
    EXPECT_EQ(status, QStringLiteral("중지건수 : 25 건, 중지금액 : 792,003"));
    const StopReasonBreakdown b = BreakDown(ListedStopRows(sp));
    EXPECT_EQ(StopCountText(b.count, b.fee), status);
}

TEST_F(StopListQueryTest, FiltersSelectTheMatchingPrivileges) {
    for (const char* id : {"f1", "f2", "f3"})
        seed.addUser(QString::fromLatin1(id), QStringLiteral("필터"), QString(), QStringLiteral("2023-12-01"));
    seed.addPriv("f1", 7, "2024-01-10", "stopexcept = 1, stop_reason = '이전'");
    seed.addPriv("f2", 7, "2024-01-11", "stopexcept = 0, stop_reason = ''");
    seed.addPriv("f3", 7, "2024-01-12", "stopexcept = 0, stop_reason = '폐업'");
    seed.db().exec("UPDATE app_admin.app_user SET registdate = '2023-06-01' WHERE user_id = 'f3'");
    auto ids = [this](int stopExcept, int processed, bool threeMonths) {
        StopListFilter f = periodOfJanuary();
        f.stopExcept = stopExcept;
        f.processed = processed;
        f.threeMonthLimit = threeMonths;
        query(f);
        QStringList out;
        for (int r = 1; r <= sp.maxRows(); ++r)
            out << cell(3, r);
        return out.join(',');
    };
    EXPECT_EQ(ids(kStopExceptAll, kProcessedAll, false), "f1,f2,f3");
    EXPECT_EQ(ids(kStopExceptNotExcluded, kProcessedAll, false), "f2,f3");
    EXPECT_EQ(ids(kStopExceptExcluded, kProcessedAll, false), "f1");
    EXPECT_EQ(ids(kStopExceptAll, kProcessedNo, false), "f2");
    EXPECT_EQ(ids(kStopExceptAll, kProcessedYes, false), "f1,f3");
    EXPECT_EQ(ids(kStopExceptAll, kProcessedAll, true), "f1,f2");  // f3 registered over 90 days before
}

TEST_F(StopListQueryTest, EmptyResultKeepsTheZeroStatus) {
    seed.addUser("e1", "지난달");
    seed.addPriv("e1", 7, "2023-11-30");
    sp.setMaxRows(5);
    EXPECT_EQ(query(), 0);
    EXPECT_EQ(sp.maxRows(), 0);
    EXPECT_EQ(status, QStringLiteral("중지건수 : 0 건, 중지금액 : 0"));
    EXPECT_TRUE(sp.reDraw());
}

TEST_F(StopListQueryTest, FailedQueryLeavesAnEmptyGridAndTheZeroStatus) {
    seed.addUser("x1", "실패");
    seed.addPriv("x1", 7, "2024-01-10");
    ASSERT_EQ(query(), 1);
    seed.db().exec("RENAME TABLE app_admin.app TO app_admin.app_gone");
    const long result = query();
    seed.db().exec("RENAME TABLE app_admin.app_gone TO app_admin.app");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(sp.maxRows(), 0);
    EXPECT_EQ(status, QStringLiteral("중지건수 : 0 건, 중지금액 : 0"));
    EXPECT_TRUE(sp.reDraw());
    EXPECT_FALSE(ui.boxes.empty());  // the session helper reported the statement
}

TEST_F(StopListQueryTest, DesignShowsTheWorkingColumnsOnly) {
    QList<int> shown;
    for (int col = 1; col <= kStopListColumns; ++col)
        if (!sp.colHidden(col))
            shown << col;
    EXPECT_EQ(shown, (QList<int>{1, 2, 3, 4, 6, 7, 31, 37, 39, 51, 52, 53}));
    EXPECT_EQ(grid::GetSpreadText(sp, 52, grid::kFirstHeaderRow), QStringLiteral("사용중지 사유"));
    EXPECT_EQ(grid::GetSpreadText(sp, 22, grid::kFirstHeaderRow), QStringLiteral("☏"));
    EXPECT_EQ(sp.maxCols(), 53);
    // The formula columns compute from the row: 16 / 15 and 30 - 31 - 33.
    sp.setMaxRows(1);
    sp.setText(15, 1, "4");
    sp.setText(16, 1, "1");
    sp.setText(30, 1, "100");
    sp.setText(31, 1, "30");
    sp.setText(33, 1, "20");
    EXPECT_EQ(grid::GetSpreadText(sp, 17, 1).toDouble(), 0.25);
    EXPECT_EQ(grid::GetSpreadText(sp, 32, 1).toDouble(), 50);
}

}  // namespace
