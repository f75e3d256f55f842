// The stop-status grid filled from a real server: the cells of a row, the status text, the
// active cell, an empty and a failing query.
#include "StopStatusDb.h"

#include "stopstatus/StopReasonBreakdown.h"
#include "stopstatus/LicensingStopListSource.h"
#include "stopstatus/StopListRows.h"
#include "stopstatus/modStopList.h"

#include "forms/FrmFloatMsg.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "support/QtTestPrinters.h"
#include "support/ScriptedUi.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace stopstatus;
using stopstatus_test::StopStatusDb;

namespace {

// Fixture: seed is built before SetUp and its constructor resets the database, so every test
// starts from empty tables; status keeps the last text QueryStopList reported.
class StopListQueryTest : public ::testing::Test {
protected:
    // Apps 7 and 8 are the programs the tests attach privileges to. The session has to be open
    // before QueryStopList runs, and DesignMainGrid lays out the columns that the cell checks
    // read.
    void SetUp() override {
        seed.addApp(7, QStringLiteral("쿼린 유통"));
        seed.addApp(8, QStringLiteral("쿼린 회계"));
        stopstatus_test::OpenSession();
        DesignMainGrid(sp);
    }

    // Each call fills sp through a new LicensingStopListSource and returns the row count, which is
    // -1 when the statement fails. The callback overwrites status, so status holds only the last
    // report.
    long query(StopListFilter f = periodOfJanuary()) {
        return QueryStopList(*LicensingStopListSource(), f, sp, [this](const QString& t) { status = t; });
    }
    // Lists the privileges whose limitdate falls in January 2024, with no stop-except filtering:
    // 2023-11-30 and 2024-02-01 both stay out.
    static StopListFilter periodOfJanuary() {
        StopListFilter f;
        f.from = QDate(2024, 1, 1);
        f.to = QDate(2024, 2, 20);  // upper bound 2024-01-31
        f.stopExcept = kStopExceptAll;
        return f;
    }
    // Columns and rows are 1-based, as the filter test's loop from 1 to maxRows shows.
    QString cell(int col, int row) { return grid::GetSpreadText(sp, col, row); }

    // Unloads any floating notice, so one left by the empty-result test does not carry into the
    // next test.
    void TearDown() override { forms::FrmFloatMsg::unload(); }

    // The failing-query test reads ui.boxes to see that a message box was raised.
    support::ScriptedUi ui;
    StopStatusDb seed;
    grid::SpreadGrid sp;
    QString status;
};

// Every field of the seeded row differs from every other, so a cell filled from the wrong field
// (hpno for email, regdate for registdate, ...) shows up.
TEST_F(StopListQueryTest, EveryCellOfARowComesFromItsOwnField) {
    // The last login shows in column 34 cut to "yy-MM-dd HH:mm", while the registration date shows
    // whole in column 41.
    seed.addUser(QStringLiteral("user01"), QStringLiteral("김민준 상회"),
                 QStringLiteral("2024-03-05 14:22:09"), QStringLiteral("2023-11-02 08:15:00"));
    // addUser always writes a fixed hpno and email, so they are overwritten here with values no
    // other field shares.
    seed.db().exec(
        QStringLiteral("UPDATE app_admin.app_user SET last_point = 4321, hpno = '010-2222-3333', "
                       "email = 'kim@example.co.kr', hp_confirm = 'Y', email_confirm = 'N' "
                       "WHERE user_id = 'user01'"));
    seed.addPriv(
        QStringLiteral("user01"), 7, QStringLiteral("2024-01-15"),
        QStringLiteral("regdate = '2023-12-20', limituser = 5, extlmtuser = 6, app_dbsize = '2048', "
                       "app_image_size = '3072', app_dbname = 'qv_kim', app_dbip = '10.0.0.5', "
                       "eorderlimit = 11, pgoptions = '1234567890123456', app_active = 'A', "
                       "bigo = '메모 하나', bigo2 = '메모 둘', monfee = 55000, fee_diff_confirm = 700, "
                       "dbcheckdate = '2024-01-02 03:04:05', pda_sock_ip = '10.0.0.9', "
                       "pda_sock_port = 8080.5, proversion = '5.1.2', smartapp1_users = 12, "
                       "smartapp2_users = 13, pda_r_use = 1, hide_expire_msg = 'H', sales_name = '영업', "
                       "smtorderlimit = 40000, accountinglimit = 9, stopname = '김지훈', "
                       "stop_reason = '연락두절', stopexcept = 0"));
    EXPECT_EQ(query(), 1);
    ASSERT_EQ(sp.maxRows(), 1);
    const std::pair<int, const char*> cells[] = {
        {1, "7"},
        {2, "쿼린 유통"},
        {3, "user01"},
        {4, "김민준 상회"},
        {5, "10.0.0.5"},
        {6, "2023-12-20"},
        {7, "2024-01-15"},
        {8, "5"},
        {9, "6"},
        {10, "11"},
        {11, "0"},   // pda_r_use 1: the PDA count goes right-hand
        {12, "67"},  // pgoptions 6-7
        {13, "12"},
        {14, "13"},
        {15, "2"},  // 2048 / 1024
        {18, "3"},
        {20, "1"},
        {21, "2"},
        {22, "3"},
        {23, "4"},
        {24, "8"},
        {25, "90"},
        {26, "1"},
        {27, "40000"},  // beyond 16 bits, shown whole
        {28, "5"},
        {29, "6"},
        {31, "55000.00"},
        {33, "700"},
        {34, "24-03-05 14:22"},
        {35, "메모 하나"},
        {36, "메모 둘"},
        {37, "010-2222-3333"},
        {38, "Y"},
        {39, "kim@example.co.kr"},
        {40, "N"},
        {41, "2023-11-02 08:15:00"},
        {42, "qv_kim"},
        {43, "1234567890123456"},
        {44, "A"},
        {45, "10.0.0.9"},
        {46, "8080.50"},
        {47, "5.1.2"},
        {48, "4321"},
        {49, "2024-01-02 03:04:05"},
        {50, "H"},
        {51, "김지훈"},
        {52, "연락두절"},
        {53, "0"},
    };
    // Guards the table itself: 48 columns checked by text, plus three empty ones and two formulas
    // checked below.
    ASSERT_EQ(std::size(cells), 48u);
    for (const auto& [col, expected] : cells)
        EXPECT_EQ(cell(col, 1), QString::fromUtf8(expected)) << "column " << col;
    // Never written: the usage, the correction and the computed fee stay empty.
    for (int col : {16, 19, 30})
        EXPECT_EQ(cell(col, 1), "") << "column " << col;
    // The formulas compute from the row: 16 / 15 and 30 - 31 - 33.
    EXPECT_EQ(cell(17, 1).toDouble(), 0);
    // Column 30 is empty and so counts as 0: 0 - 55000 - 700 = -55700. Column 17 is empty column
    // 16 over 2, which is 0.
    EXPECT_EQ(cell(32, 1).toDouble(), -55700);
    // Cell text and display text differ: "55000.00" displays as "55,000" and "40000" as "40,000".
    EXPECT_EQ(sp.displayText(15, 1), "2");
    EXPECT_EQ(sp.displayText(18, 1), "3");
    EXPECT_EQ(sp.displayText(27, 1), "40,000");
    EXPECT_EQ(sp.displayText(31, 1), "55,000");
    EXPECT_EQ(status, QStringLiteral("중지건수 : 1 건, 중지금액 : 55,000"));
    // After filling, the cursor sits on the last row, in column 2.
    EXPECT_EQ(sp.activeRow(), 1);
    EXPECT_EQ(sp.activeCol(), 2);
}

TEST_F(StopListQueryTest, ShortOrMissingOptionsShowZeroAndPdaGoesLeftOtherwise) {
    seed.addUser(QStringLiteral("a1"), QStringLiteral("짧은옵션"));
    seed.addUser(QStringLiteral("a2"), QStringLiteral("옵션없음"));
    // With pda_r_use 0, the PDA count from positions 6-7 goes into column 11 and column 12 shows
    // 0.
    seed.addPriv(QStringLiteral("a1"), 7, QStringLiteral("2024-01-10"),
                 QStringLiteral("pgoptions = '10x0 12', pda_r_use = 0"));
    // An empty extra inserts only the key fields, so options, sizes and login stay NULL.
    seed.addPriv(QStringLiteral("a2"), 7, QStringLiteral("2024-01-11"), QString());
    ASSERT_EQ(query(), 2);
    // Row 1: "10x0 12": position 1 = 1, 3 = 0 (not a digit), 6-7 = 12 on the left, the rest missing.
    EXPECT_EQ(cell(20, 1), "1");
    EXPECT_EQ(cell(22, 1), "0");
    EXPECT_EQ(cell(11, 1), "12");
    EXPECT_EQ(cell(12, 1), "0");
    // Positions 8 and beyond lie past the end of the 7-character string, so those columns read 0.
    for (int col : {24, 25, 26, 28, 29})
        EXPECT_EQ(cell(col, 1), "0") << col;
    // Column 43 keeps the raw pgoptions text as stored.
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
    // The fees sum to 1,200,000 + 34,567.5 + NULL (read as 0) = 1,234,567.5, which shows as
    // 1,234,568.
    seed.addPriv("c1", 7, "2024-01-20", "monfee = 1200000");
    seed.addPriv("c2", 8, "2024-01-05", "monfee = 34567.5");
    seed.addPriv("c3", 7, "2024-01-12", "monfee = NULL");
    seed.addPriv("c3", 8, "2024-01-12", "use_demo = 1, monfee = 999");  // demo: never listed
    seed.addPriv("c2", 7, "2024-02-01", "monfee = 999");                // after the upper bound
    // Only three rows are listed: the demo privilege and the one after the upper bound are
    // dropped.
    ASSERT_EQ(query(), 3);
    // Rows follow limitdate ascending: c2 (01-05), c3 (01-12), c1 (01-20).
    EXPECT_EQ(cell(3, 1), "c2");
    EXPECT_EQ(cell(3, 2), "c3");
    EXPECT_EQ(cell(3, 3), "c1");
    EXPECT_EQ(status, QStringLiteral("중지건수 : 3 건, 중지금액 : 1,234,568"));
    EXPECT_EQ(sp.activeRow(), 3);
    EXPECT_EQ(sp.activeCol(), 2);
    // Redraw is switched back on once the grid is filled.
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
    // The status uses the exact sum, 792,002.50, which rounds up to 792,003.
    EXPECT_EQ(status, QStringLiteral("중지건수 : 25 건, 중지금액 : 792,003"));
    // The breakdown is rebuilt from the grid's own model. Its count and fee, formatted by
    // StopCountText, must equal the status text, so both paths agree on the exact sum.
    const StopReasonBreakdown b = BreakDown(ListedStopRows(StopListRows(*sp.spreadModel())));
    EXPECT_EQ(StopCountText(b.count, b.fee), status);
}

TEST_F(StopListQueryTest, FiltersSelectTheMatchingPrivileges) {
    for (const char* id : {"f1", "f2", "f3"})
        seed.addUser(QString::fromLatin1(id), QStringLiteral("필터"), QString(),
                     QStringLiteral("2023-12-01"));
    // f1 is excluded and has a reason, f2 is not excluded and has an empty reason (unprocessed),
    // f3 is not excluded and has a reason.
    seed.addPriv("f1", 7, "2024-01-10", "stopexcept = 1, stop_reason = '이전'");
    seed.addPriv("f2", 7, "2024-01-11", "stopexcept = 0, stop_reason = ''");
    seed.addPriv("f3", 7, "2024-01-12", "stopexcept = 0, stop_reason = '폐업'");
    // Only f3 is moved back to 2023-06-01; the others stay registered on 2023-12-01.
    seed.db().exec("UPDATE app_admin.app_user SET registdate = '2023-06-01' WHERE user_id = 'f3'");
    // Each call requeries with the given filters, refilling sp, and joins the user ids from column
    // 3 in row order.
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

TEST_F(StopListQueryTest, EmptyResultKeepsTheZeroStatusAndFloatsANoticeWithoutWaiting) {
    seed.addUser("e1", "지난달");
    // This limitdate falls before January, so nothing matches.
    seed.addPriv("e1", 7, "2023-11-30");
    // The grid starts with 5 rows so the test can see that an empty result clears them.
    sp.setMaxRows(5);
    EXPECT_EQ(query(), 0);
    EXPECT_EQ(sp.maxRows(), 0);
    EXPECT_EQ(status, QStringLiteral("중지건수 : 0 건, 중지금액 : 0"));
    EXPECT_TRUE(sp.reDraw());
    // The query returned while the notice is still on screen: it did not wait for it.
    forms::FrmFloatMsg* notice = forms::FrmFloatMsg::loaded();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->lblMsg()->text(), QStringLiteral("관련자료가 한건도 없습니다."));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->isModal());
    EXPECT_TRUE(notice->timerRunning());
    // ... and it goes by itself.
    QDeadlineTimer deadline(10000);
    while (forms::FrmFloatMsg::loaded() && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_EQ(forms::FrmFloatMsg::loaded(), nullptr);
}

TEST_F(StopListQueryTest, FailedQueryLeavesAnEmptyGridAndTheZeroStatus) {
    seed.addUser("x1", "실패");
    seed.addPriv("x1", 7, "2024-01-10");
    // A first successful query fills one row, so the grid is not already empty when the failure
    // comes.
    ASSERT_EQ(query(), 1);
    // Renaming the app table makes the next query's statement fail.
    seed.db().exec("RENAME TABLE app_admin.app TO app_admin.app_gone");
    const long result = query();
    // The table is restored before the checks, so later tests find it whatever the outcome.
    seed.db().exec("RENAME TABLE app_admin.app_gone TO app_admin.app");
    EXPECT_EQ(result, -1);
    // The failed query empties the row left by the earlier one.
    EXPECT_EQ(sp.maxRows(), 0);
    EXPECT_EQ(status, QStringLiteral("중지건수 : 0 건, 중지금액 : 0"));
    EXPECT_TRUE(sp.reDraw());
    EXPECT_FALSE(ui.boxes.empty());  // the session helper reported the statement
}

}  // namespace
