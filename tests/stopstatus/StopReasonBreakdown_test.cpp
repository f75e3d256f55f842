// The stop-reason breakdown's figures from a seeded grid, the exact fee sum it shares with the
// status bar, the chart's bars and labels, and the completion order.
#include "SeededStopList.h"

#include "stopstatus/BreakdownTables.h"
#include "stopstatus/StopListRows.h"
#include "stopstatus/FeeSum.h"
#include "stopstatus/StopReasonBreakdown.h"
#include "stopstatus/StopTrend.h"
#include "stopstatus/modStopList.h"

#include "support/QtTestPrinters.h"
#include "util/VbConvert.h"
#include "util/mdlCommonQV.h"

#include <gtest/gtest.h>

using namespace stopstatus;

namespace {

FeeSum sumOf(std::initializer_list<const char*> fees) {
    FeeSum s;
    for (const char* f : fees)
        s.add(QString::fromUtf8(f));
    return s;
}

// 24 fees of 33,000.09 and one of 0.34: 792,002.50 exactly, which a binary sum misses.
std::vector<QString> driftingFees() {
    std::vector<QString> fees(24, QStringLiteral("33000.09"));
    fees.push_back(QStringLiteral("0.34"));
    return fees;
}

class SeededList : public ::testing::Test, protected stopstatus_test::SeededStopList {
protected:
    StopReasonBreakdown breakdown() const { return BreakDown(ListedStopRows(StopListRows(*sp.spreadModel()))); }
};

}  // namespace

TEST(FeeSum, ShowsWholeAmountsAsTheStatusBarFormatsThem) {
    // Values a double holds exactly: the exact text must be FormatDecimal's.
    for (double v : {0.0, 7.0, 1234567.0, 1234.75, 999.5, 1000.49, -0.4, -1234.5, 55000.25, 1e12 + 0.5}) {
        FeeSum s;
        s.add(util::NumberText(v));
        EXPECT_EQ(s.text(), util::FormatDecimal(v, 0, true, true)) << v;
    }
}

TEST(FeeSum, AddsExactlyWhereABinarySumDrifts) {
    FeeSum exact;
    double binary = 0;
    for (const QString& fee : driftingFees()) {
        exact.add(fee);
        binary += util::Val(fee);
    }
    EXPECT_EQ(util::FormatDecimal(binary, 0, true, true), "792,002");  // the fault this guards against
    EXPECT_EQ(exact.text(), "792,003");
    EXPECT_EQ(exact.rounded(), 792003.0);
    EXPECT_EQ(sumOf({"0.1", "0.2"}), sumOf({"0.3"}));
    EXPECT_EQ(sumOf({"0.1", "0.2", "-0.3"}), FeeSum());
}

TEST(FeeSum, ReadsFeesAsTheListReadsNumbers) {
    struct Case {
        const char* text;
        const char* sum;
    };
    const Case cases[] = {
        {"", "0"},
        {"abc", "0"},
        {"12abc", "12"},
        {" 1 2", "12"},
        {"&H10", "16"},
        {"1e3", "1,000"},
        {" 55000.50 ", "55,001"},
        {"-7.5", "-8"},
        {"+.5", "1"},
        {"12.", "12"},
        {"0.4999999994", "0"},
        {"0.4999999995", "1"},  // kept to 9 places
        {"0.9999999995", "1"},  // rounding carries into the whole part
        {"-0.5", "-1"},
        {"-0.4", "0"},
        {"999999999999999999", "999,999,999,999,999,999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sumOf({c.text}).text(), QString::fromUtf8(c.sum)) << c.text;
    EXPECT_EQ(support::ErrorNumberOf([] { sumOf({"1e30"}); }), platform::kErrOverflow);
    EXPECT_EQ(support::ErrorNumberOf([] { sumOf({"99999999999999999999999999999"}); }),
              platform::kErrOverflow);
    EXPECT_EQ(support::ErrorNumberOf([] { sumOf({"1000000000000000000"}); }), platform::kErrOverflow);
}

TEST(FeeSum, SignedSumsCompareAndRoundAsAmounts) {
    // Negative amounts with a fraction are kept as a lower whole part and a positive fraction.
    EXPECT_EQ(sumOf({"-1.5", "0.7"}).text(), "-1");
    EXPECT_EQ(sumOf({"-1.5", "0.7", "0.8"}), FeeSum());
    EXPECT_LT(sumOf({"-0.4"}), FeeSum());
    EXPECT_LT(sumOf({"-1.6"}), sumOf({"-1.5"}));
    EXPECT_LT(FeeSum(), sumOf({"0.000000001"}));
    EXPECT_DOUBLE_EQ(sumOf({"-2.25"}).toDouble(), -2.25);
    EXPECT_DOUBLE_EQ(sumOf({"1.5"}).shareOf(sumOf({"6"})), 0.25);
    // A sum may pass the largest fee, up to its own limit.
    FeeSum big = sumOf({"999999999999999999", "999999999999999999", "999999999999999999"});
    EXPECT_EQ(big.text(), "2,999,999,999,999,999,997");
    EXPECT_EQ(support::ErrorNumberOf([&] { big += sumOf({"999999999999999999", "999999999999999999"}); }),
              platform::kErrOverflow);
}

TEST_F(SeededList, FiguresPerReasonHandlerAndProgram) {
    add(QStringLiteral("쿼린 유통"), QStringLiteral("김지훈"), QStringLiteral("폐업"),
        QStringLiteral("33000"));
    add(QStringLiteral("쿼린 회계"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("11000.50"));
    add(QStringLiteral("쿼린 유통"), QStringLiteral(" 김지훈 "), QStringLiteral("  폐업 "),
        QStringLiteral("22000"));
    add(QStringLiteral("쿼린 유통"), QStringLiteral("이서연"), QStringLiteral("가격 부담"),
        QStringLiteral("55000"));
    add(QStringLiteral("쿼린 회계"), QStringLiteral("   "), QStringLiteral("   "), QStringLiteral(""));
    add(QStringLiteral("쿼린 회계"), QStringLiteral("이서연"), QStringLiteral("연락두절"),
        QStringLiteral("11000.50"));
    // A row without a key (an empty row of the grid) is not a listed one.
    sp.setMaxRows(sp.maxRows() + 1);

    const StopReasonBreakdown b = breakdown();
    EXPECT_EQ(b.count, 6);
    EXPECT_EQ(b.fee.text(), "132,001");
    EXPECT_EQ(b.handled, 4);
    EXPECT_EQ(b.handledFee.text(), "121,001");  // 121,000.50
    EXPECT_EQ(b.unhandled, 2);
    EXPECT_EQ(b.unhandledFee.text(), "11,001");

    // Blanks around a reason don't make another one; an empty reason is a line of its own;
    // "가격 부담" and "폐업" both hold 55,000 and keep their list order.
    ASSERT_EQ(b.reasons.size(), 4u);
    EXPECT_EQ(b.reasons[0].reason, QStringLiteral("폐업"));
    EXPECT_EQ(b.reasons[0].count, 2);
    EXPECT_EQ(b.reasons[0].fee.text(), "55,000");
    EXPECT_NEAR(b.reasons[0].share, 55000 / 132001.0, 1e-12);
    EXPECT_EQ(b.reasons[1].reason, QStringLiteral("가격 부담"));
    EXPECT_EQ(b.reasons[2].reason, "");
    EXPECT_EQ(b.reasons[2].count, 2);
    EXPECT_EQ(b.reasons[3].reason, QStringLiteral("연락두절"));
    EXPECT_EQ(b.reasons[2].fee, b.reasons[3].fee);  // equal fees: the empty reason came first
    double shares = 0;
    for (const ReasonLine& r : b.reasons)
        shares += r.share;
    EXPECT_NEAR(shares, 1.0, 1e-12);

    ASSERT_EQ(b.handlers.size(), 3u);
    EXPECT_EQ(b.handlers[0].handler, QStringLiteral("김지훈"));
    EXPECT_EQ(b.handlers[0].count, 2);
    EXPECT_EQ(b.handlers[1].handler, "");
    EXPECT_EQ(b.handlers[2].handler, QStringLiteral("이서연"));

    ASSERT_EQ(b.programs.size(), 2u);
    EXPECT_EQ(b.programs[0].program, QStringLiteral("쿼린 유통"));
    EXPECT_EQ(b.programs[0].count, 3);
    EXPECT_EQ(b.programs[0].fee.text(), "110,000");
    EXPECT_EQ(b.programs[1].fee.text(), "22,001");
}

// Handled means what the list's 처리여부 filter means: a stop reason is recorded (blanks alone are
// none). A handler entered without a reason is counted on its own line, not as handled.
TEST_F(SeededList, HandledMeansAReasonIsRecordedAndHandlersCountApart) {
    add(QStringLiteral("쿼린 유통"), QStringLiteral("김지훈"), QString(), QStringLiteral("1000.25"));
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral(" 폐업"), QStringLiteral("2000.50"));
    add(QStringLiteral("쿼린 유통"), QStringLiteral("  "), QStringLiteral("   "), QStringLiteral("500.25"));
    add(QStringLiteral("쿼린 유통"), QStringLiteral("이서연"), QStringLiteral("연락두절"), QStringLiteral("4000"));
    const StopReasonBreakdown b = breakdown();
    EXPECT_EQ(b.handled, 2);
    EXPECT_EQ(b.handledFee.text(), "6,001");  // 6,000.50
    EXPECT_EQ(b.unhandled, 2);
    EXPECT_EQ(b.unhandledFee.text(), "1,501");  // 1,500.50
    EXPECT_EQ(b.withHandler, 2);
    EXPECT_EQ(b.withHandlerFee.text(), "5,000");  // 5,000.25

    const std::vector<BreakdownTable> tables = BreakdownTables(b);
    QStringList lines;
    for (const auto& row : tables[0].rows)
        lines << row[0].text + QLatin1Char('=') + row[1].text;
    EXPECT_EQ(lines, (QStringList{QStringLiteral("전체=4"), QStringLiteral("처리 (중지사유 입력)=2"),
                                  QStringLiteral("미처리 (중지사유 미입력)=2"), QStringLiteral("담당자 입력=2")}));
}

// The trend from the statement's rows: reasons trimmed and merged as the breakdown merges them
// (the empty reason and a reason of blanks one line), rows of months outside the twelve left
// out, empty months as zeros, the five most frequent reasons ranked by count, then fee, then text.
TEST(StopTrendModel, MergesReasonsFillsEmptyMonthsAndRanksTheTopFive) {
    const QDate to(2024, 3, 20);  // upper bound 2024-02-29: 2023-03 .. 2024-02
    const std::vector<TrendGroup> groups = {
        {"2023-02", QStringLiteral("폐업"), 9, "900"},  // before the twelve months
        {"2023-03", QStringLiteral("폐업"), 2, "100.25"},
        {"2023-03", QStringLiteral(" 폐업  "), 1, "0.50"},
        {"2023-03", QString(), 1, ""},
        {"2023-07", QStringLiteral("   "), 2, "10"},
        {"2023-07", QStringLiteral("가격"), 3, "30"},
        {"2023-07", QStringLiteral("A"), 1, "5"},
        {"2023-07", QStringLiteral("B"), 1, "5"},
        {"2023-08", QStringLiteral("C"), 1, "7"},
        {"2024-02", QStringLiteral("가격"), 1, "1000000.75"},
        {"2024-02", QStringLiteral("D"), 1, "1"},
        {"2024-03", QStringLiteral("가격"), 5, "5"},  // after the upper bound's month
    };
    const StopTrend t = MakeStopTrend(to, groups);
    EXPECT_EQ(t.bounds.lower, "2023-03-01");
    EXPECT_EQ(t.bounds.upper, "2024-02-29");
    ASSERT_EQ(t.months.size(), 12u);
    QStringList labels;
    for (const TrendMonth& m : t.months)
        labels << m.label;
    EXPECT_EQ(labels.first(), "2023-03");
    EXPECT_EQ(labels.last(), "2024-02");
    EXPECT_EQ(labels.size(), 12);

    const TrendMonth& march = t.months[0];
    EXPECT_EQ(march.count, 4);
    EXPECT_EQ(march.fee.text(), "101");  // 100.75
    EXPECT_EQ(march.handled, 3);
    EXPECT_EQ(march.handledShare(), 0.75);
    const TrendMonth& april = t.months[1];
    EXPECT_EQ(april.count, 0);
    EXPECT_EQ(april.fee, FeeSum());
    EXPECT_EQ(april.handledShare(), 0.0);
    EXPECT_EQ(t.months[4].count, 7);  // July
    EXPECT_EQ(t.months[4].handled, 5);
    EXPECT_EQ(t.months[11].fee.text(), "1,000,002");  // 1,000,001.75

    // 가격 4 rows; 폐업 3 (merged with its blanks); "" 3 (none and blanks) but less fee; then
    // A, B, C, D one row each: C has the largest fee, A and B tie and go by their text.
    EXPECT_EQ(t.topReasons, (std::vector<QString>{QStringLiteral("가격"), QStringLiteral("폐업"), QString(),
                                                  QStringLiteral("C"), QStringLiteral("A")}));
    EXPECT_EQ(march.reasonCounts, (std::vector<long>{0, 3, 1, 0, 0}));
    EXPECT_EQ(t.months[4].reasonCounts, (std::vector<long>{3, 0, 2, 0, 1}));
    EXPECT_EQ(t.months[5].reasonCounts, (std::vector<long>{0, 0, 0, 1, 0}));
    EXPECT_EQ(t.months[11].reasonCounts, (std::vector<long>{1, 0, 0, 0, 0}));

    // The table shows what the model holds, the empty reason as never entered.
    const BreakdownTable table = StopTrendTable(t);
    EXPECT_EQ(table.headers, (QStringList{QStringLiteral("월"), QStringLiteral("건수"), QStringLiteral("금액"),
                                          QStringLiteral("처리"), QStringLiteral("처리율(%)"), QStringLiteral("가격"),
                                          QStringLiteral("폐업"), QStringLiteral("(미입력)"), QStringLiteral("C"),
                                          QStringLiteral("A")}));
    ASSERT_EQ(table.rows.size(), 12u);
    QStringList first;
    for (const TableCell& c : table.rows[0])
        first << c.text;
    EXPECT_EQ(first, (QStringList{"2023-03", "4", "101", "3", "75.0", "0", "3", "1", "0", "0"}));
}

TEST_F(SeededList, TotalIsTheStatusBarsExactTotal) {
    for (const QString& fee : driftingFees())
        add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("폐업"), fee);
    const StopReasonBreakdown b = breakdown();
    EXPECT_EQ(StopCountText(b.count, b.fee), QStringLiteral("중지건수 : 25 건, 중지금액 : 792,003"));
    ASSERT_EQ(b.reasons.size(), 1u);
    EXPECT_EQ(b.reasons[0].fee.text(), "792,003");
    EXPECT_EQ(b.reasons[0].share, 1.0);
}

TEST_F(SeededList, EmptyListHasNoLinesAndNoShares) {
    const StopReasonBreakdown b = breakdown();
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.fee.text(), "0");
    EXPECT_TRUE(b.reasons.empty() && b.handlers.empty() && b.programs.empty());
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("무료 전환"), QStringLiteral("0"));
    EXPECT_EQ(breakdown().reasons.at(0).share, 0.0);  // a zero total gives no division
}

TEST(FeeBars, PastTenTheRestIsOneBar) {
    std::vector<ReasonLine> reasons;
    for (int i = 12; i >= 1; --i) {
        ReasonLine r;
        r.reason = QStringLiteral("사유%1").arg(i);
        r.count = i;
        r.fee.add(QString::number(i * 1000));
        reasons.push_back(r);
    }
    const std::vector<FeeBar> bars = FeeBars(reasons);
    ASSERT_EQ(bars.size(), 11u);
    EXPECT_EQ(bars[0].reason, QStringLiteral("사유12"));
    EXPECT_EQ(bars[9].reason, QStringLiteral("사유3"));
    EXPECT_FALSE(bars[9].rest);
    EXPECT_TRUE(bars[10].rest);
    EXPECT_EQ(bars[10].fee.text(), "3,000");  // 2,000 + 1,000
    EXPECT_EQ(bars[10].count, 3);

    reasons.resize(10);
    EXPECT_EQ(FeeBars(reasons).size(), 10u);
    EXPECT_FALSE(FeeBars(reasons).back().rest);
    EXPECT_TRUE(FeeBars({}).empty());
}

TEST(FeeBarLabels, CutLongReasonsNameTheRestAndStayUnique) {
    auto bar = [](const QString& reason, bool rest = false) { return FeeBar{reason, FeeSum(), 1, rest}; };
    const std::vector<FeeBar> bars{bar(QStringLiteral("기타")), bar(QString()),
                                   bar(QStringLiteral("가나다라마바사아자차카타파하가나다라마바")),
                                   bar(QStringLiteral("가나다라마바사아자차카타파하가나다라마바사")),
                                   bar(QString(), true)};
    EXPECT_EQ(FeeBarLabels(bars), (QStringList{QStringLiteral("기타"), QStringLiteral("(미입력)"),
                                               QStringLiteral("가나다라마바사아자차카타파하가나다…"),
                                               QStringLiteral("가나다라마바사아자차카타파하가나다… (2)"),
                                               QStringLiteral("기타 (2)")}));
    // A cut never splits a character outside the basic plane.
    const QString emoji =
        QStringLiteral("가나다") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("라마");
    EXPECT_EQ(FeeBarLabels({bar(emoji)}, 5), QStringList{QStringLiteral("가나다…")});
}

TEST(MostFrequentFirst, CountsTrimmedValuesAndKeepsFirstSeenOrderOnTies) {
    const QStringList values{QStringLiteral("연락두절"), QStringLiteral(" 폐업"), QString(),
                             QStringLiteral("가격"),     QStringLiteral("폐업 "), QStringLiteral("   "),
                             QStringLiteral("연락두절"), QStringLiteral("이전"),  QStringLiteral("폐업")};
    EXPECT_EQ(MostFrequentFirst(values), (QStringList{QStringLiteral("폐업"), QStringLiteral("연락두절"),
                                                      QStringLiteral("가격"), QStringLiteral("이전")}));
}
