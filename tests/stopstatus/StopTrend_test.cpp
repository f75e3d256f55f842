// The twelve-month trend read from a real server: privileges over fourteen months (two of them
// empty, the newest past the list's upper bound), fees with cents and without, reasons with
// blanks, an empty one and two spellings that differ only in case. Every figure is worked out
// here from the seeded rows, never from the program.
#include "StopStatusDb.h"

#include "stopstatus/StopTrend.h"
#include "stopstatus/LicensingStopListSource.h"
#include "stopstatus/modStopList.h"

#include "grid/SpreadGrid.h"
#include "support/QtTestPrinters.h"
#include "support/ScriptedUi.h"
#include "util/VbConvert.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace stopstatus;
using stopstatus_test::StopStatusDb;

namespace {

// One privilege row to seed and to count from: a fee of -1 is written as a NULL monfee, and a null
// registdate as a NULL registration date.
struct Seeded {
    QDate limitdate;
    qint64 cents = 0;  // -1: no fee (NULL)
    QString reason;
    bool demo = false;
    bool excluded = false;
    QDate registdate;  // null: NULL
};

// kTo is what the filter is given; expectedFor counts limitdates from kFirst through kUpper, both
// inclusive, so a row on 2025-02-18 counts and one on 2025-02-28 does not.
const QDate kTo(2025, 3, 10);           // upper bound 2025-02-18
const QDate kFirst(2024, 3, 1);         // twelve months: 2024-03 .. 2025-02
const QDate kUpper(2025, 2, 18);

// Formats whole cents as units and two-digit cents, e.g. 1000005 gives "10000.05" and 3300009
// gives "33000.09". Callers pass only non-negative values.
QString feeText(qint64 cents) {
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// Rows from 2024-01 to 2025-02, none in 2024-06 and 2024-10.
std::vector<Seeded> seededRows() {
    // Picked by (i + 2j) % 9. This yields a padded copy of "폐업" that trims to the same reason, an
    // empty and an all-blank reason, and two spellings that differ only in case.
    const QString reasons[] = {QStringLiteral("폐업"), QStringLiteral(" 폐업 "), QStringLiteral("가격 부담"),
                               QString(), QStringLiteral("   "), QStringLiteral("연락두절"),
                               QStringLiteral("Closed"), QStringLiteral("closed"), QStringLiteral("이전")};
    // Indexed by j % 4. Day 18 puts the fourth row of 2025-02 on kUpper, and day 28 puts its third
    // row past it.
    const int days[] = {1, 14, 28, 18};
    std::vector<Seeded> rows;
    // Fourteen months from 2024-01 (i = 0) to 2025-02 (i = 13). The first two months lie before
    // kFirst, so they must drop out of every expectation.
    for (int i = 0; i < 14; ++i) {
        const QDate month = QDate(2024, 1, 1).addMonths(i);
        if (month.month() == 6 || month.month() == 10)
            continue;
        // Between one and seven rows a month. For example, i = 0 gives 1 + 0 + 3 = 4, i = 3 gives
        // 1 + 1 + 3 = 5, and i = 13 gives 1 + 3 + 0 = 4.
        const int n = 1 + (i * 7) % 4 + (i % 3 == 0 ? 3 : 0);
        for (int j = 0; j < n; ++j) {
            Seeded s;
            s.limitdate = QDate(month.year(), month.month(), days[j % 4]);
            // Fees alternate between ending in .05 and .99. For example, i = 0, j = 0 gives
            // 1000005, which is 10000.05.
            s.cents = 1000000 + i * 12345 + j * 6789 + (j % 2 ? 99 : 5);
            if (i == 4 && j == 1)
                s.cents = -1;
            s.reason = reasons[(i + 2 * j) % 9];
            // The registration date cycles over the overall row index: 30 days before the limit
            // date, 200 days before it, and NULL. Only the first kind passes the three-month
            // filter.
            const int k = int(rows.size());
            s.registdate = k % 3 == 0 ? s.limitdate.addDays(-30) : k % 3 == 1 ? s.limitdate.addDays(-200) : QDate();
            rows.push_back(s);
        }
    }
    // A month whose fees a binary sum misses: 24 of 33,000.09 and one of 0.34 are 792,002.50.
    for (int j = 0; j < 25; ++j)
        rows.push_back({QDate(2024, 9, 1 + j), j < 24 ? 3300009 : 34, QStringLiteral("가격 부담"), false, false,
                        QDate(2024, 8, 1)});
    // Never counted by the default filters: a demo privilege, an excluded one.
    rows.push_back({QDate(2024, 8, 14), 999900, QStringLiteral("폐업"), true, false, QDate(2024, 8, 1)});
    rows.push_back({QDate(2024, 8, 14), 888800, QStringLiteral("가격 부담"), false, true, QDate(2024, 8, 1)});
    return rows;
}

// The figures the trend must show: one Month per trend month, plus the names of at most five top
// reasons in rank order.
struct Expected {
    struct Month {
        long count = 0, handled = 0;
        qint64 cents = 0;
        std::vector<long> reasonCounts;
    };
    std::vector<Month> months;
    std::vector<QString> top;
};

// Recomputes the trend from the seeded rows alone. listed mirrors one filter case, and
// reasonCounts follow the order of top.
Expected expectedFor(const std::vector<Seeded>& rows, const std::function<bool(const Seeded&)>& listed) {
    Expected e;
    e.months.resize(12);
    struct Tally {
        long count = 0;
        qint64 cents = 0;
        std::map<int, long> perMonth;
    };
    QHash<QString, Tally> tallies;
    for (const Seeded& s : rows) {
        // Demo rows are dropped in every case, before the case's own predicate is applied.
        if (s.limitdate < kFirst || s.limitdate > kUpper || s.demo || !listed(s))
            continue;
        // Month index from kFirst. For example, 2025-02 gives (2025 - 2024) * 12 + 2 - 3 = 11.
        const int m = (s.limitdate.year() - kFirst.year()) * 12 + s.limitdate.month() - kFirst.month();
        // Trimming merges padded spellings into one reason. Blank and empty reasons share one
        // tally and never count as handled.
        const QString reason = util::Trim(s.reason);
        // A NULL fee (-1) adds nothing to the month's fee.
        const qint64 cents = std::max<qint64>(s.cents, 0);
        ++e.months[size_t(m)].count;
        e.months[size_t(m)].cents += cents;
        if (!reason.isEmpty())
            ++e.months[size_t(m)].handled;
        Tally& t = tallies[reason];
        ++t.count;
        t.cents += cents;
        ++t.perMonth[m];
    }
    const QList<QString> keys = tallies.keys();
    std::vector<QString> names(keys.begin(), keys.end());
    // Ranks by count, then by fee, both descending, then by name. The comparison is
    // case-sensitive, so "Closed" and "closed" stay separate entries.
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const Tally &x = tallies[a], &y = tallies[b];
        return x.count != y.count ? x.count > y.count : x.cents != y.cents ? x.cents > y.cents : a < b;
    });
    names.resize(std::min<size_t>(names.size(), 5));
    e.top = names;
    // A top reason with no row in a month still gets a 0 there, so every month's list has the same
    // length as top.
    for (int m = 0; m < 12; ++m)
        for (const QString& n : names)
            e.months[size_t(m)].reasonCounts.push_back(tallies[n].perMonth.count(m) ? tallies[n].perMonth[m] : 0);
    return e;
}

class StopTrendTest : public ::testing::Test {
protected:
    // Each row gets its own user (t000, t001, ...) so that every registration date is independent.
    // The session opens only after all rows are in.
    void SetUp() override {
        seed.addApp(7, QStringLiteral("쿼린 유통"));
        rows = seededRows();
        for (size_t k = 0; k < rows.size(); ++k) {
            const Seeded& s = rows[k];
            const QString user = QStringLiteral("t%1").arg(k, 3, 10, QLatin1Char('0'));
            seed.addUser(user, QStringLiteral("고객"), QString(),
                         s.registdate.isNull() ? QString() : s.registdate.toString(Qt::ISODate));
            seed.addPriv(user, 7, s.limitdate.toString(Qt::ISODate),
                         QStringLiteral("monfee = %1, stop_reason = %2, use_demo = %3, stopexcept = %4")
                             .arg(s.cents < 0 ? QStringLiteral("NULL") : feeText(s.cents),
                                  stopstatus_test::Literal(seed.db(), s.reason))
                             .arg(s.demo ? 1 : 0)
                             .arg(s.excluded ? 1 : 0));
        }
        stopstatus_test::OpenSession();
    }

    // Every case asks for February 2025 up to kTo. The test expects twelve months labelled from
    // kFirst whatever the from date is.
    static StopListFilter filter(int stopExcept, int processed, bool threeMonths) {
        StopListFilter f;
        f.from = QDate(2025, 2, 1);
        f.to = kTo;
        f.stopExcept = stopExcept;
        f.processed = processed;
        f.threeMonthLimit = threeMonths;
        return f;
    }

    // Records the message boxes the code shows; the tests check that none or exactly one appeared.
    support::ScriptedUi ui;
    StopStatusDb seed;
    std::vector<Seeded> rows;
};

}  // namespace

TEST_F(StopTrendTest, EveryFigureOfTheTwelveMonthsIsWhatTheRowsSay) {
    struct Case {
        int stopExcept, processed;
        bool threeMonths;
        std::function<bool(const Seeded&)> listed;
    };
    // Matches a registration date 0 to 90 days before the limit date; a NULL registration date
    // never matches.
    auto inThreeMonths = [](const Seeded& s) {
        return !s.registdate.isNull() && s.registdate.daysTo(s.limitdate) >= 0 &&
               s.registdate.daysTo(s.limitdate) <= 90;
    };
    // Each case pairs the filter codes with a predicate that selects the same rows from the
    // seeding.
    const Case cases[] = {
        {kStopExceptNotExcluded, kProcessedAll, false, [](const Seeded& s) { return !s.excluded; }},
        {kStopExceptAll, kProcessedAll, false, [](const Seeded&) { return true; }},
        {kStopExceptExcluded, kProcessedAll, false, [](const Seeded& s) { return s.excluded; }},
        {kStopExceptAll, kProcessedYes, false,
         [](const Seeded& s) { return !util::Trim(s.reason).isEmpty(); }},
        {kStopExceptNotExcluded, kProcessedNo, true,
         [&](const Seeded& s) { return !s.excluded && util::Trim(s.reason).isEmpty() && inThreeMonths(s); }},
    };
    // The seeding holds what the trend must get right: empty months inside the twelve, "Closed"
    // and "closed" among the top reasons (one line each), a row on the upper bound and one past it.
    const Expected all = expectedFor(rows, [](const Seeded& s) { return !s.excluded; });
    // These guards fail first if a change to the seeding stops covering an edge. Index 3 is
    // 2024-06, counted from kFirst.
    ASSERT_EQ(all.months[3].count, 0);  // 2024-06
    ASSERT_EQ(all.months[7].count, 0);  // 2024-10
    ASSERT_NE(std::find(all.top.begin(), all.top.end(), QStringLiteral("closed")), all.top.end());
    ASSERT_TRUE(std::any_of(rows.begin(), rows.end(), [](const Seeded& s) { return s.limitdate == kUpper; }));
    ASSERT_TRUE(std::any_of(rows.begin(), rows.end(), [](const Seeded& s) { return s.limitdate > kUpper; }));

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stopExcept << "/" << c.processed << "/" << c.threeMonths);
        const Expected want = expectedFor(rows, c.listed);
        // A fresh source for each case, so no state carries over between cases.
        const std::optional<StopTrend> got = ReadStopTrend(*LicensingStopListSource(), filter(c.stopExcept, c.processed, c.threeMonths));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->topReasons, want.top);
        ASSERT_EQ(got->months.size(), 12u);
        for (size_t m = 0; m < 12; ++m) {
            SCOPED_TRACE(m);
            const TrendMonth& g = got->months[m];
            const Expected::Month& w = want.months[m];
            EXPECT_EQ(g.label, kFirst.addMonths(int(m)).toString(QStringLiteral("yyyy-MM")));
            EXPECT_EQ(g.count, w.count);
            // Builds the expected fee from its exact decimal text, so the 792,002.50 month of
            // September is compared exactly and not as a binary sum.
            FeeSum fee;
            fee.add(feeText(w.cents));
            EXPECT_EQ(g.fee, fee) << g.fee.text().toStdString();
            EXPECT_EQ(g.handled, w.handled);
            // A month with no rows must report a share of 0, not a division by zero.
            EXPECT_EQ(g.handledShare(), w.count ? double(w.handled) / double(w.count) : 0.0);
            EXPECT_EQ(g.reasonCounts, w.reasonCounts);
        }
    }
    // No successful read may show a message box.
    EXPECT_TRUE(ui.boxes.empty());
}

// The last month of the trend is the list of that month up to the same upper bound: the status
// bar after F5 says the same count and fee.
TEST_F(StopTrendTest, LastMonthIsWhatTheListOfThatMonthShows) {
    // Same filter as the first case. The list's status text must match the last trend month's
    // count and fee.
    const StopListFilter f = filter(kStopExceptNotExcluded, kProcessedAll, false);
    const std::optional<StopTrend> trend = ReadStopTrend(*LicensingStopListSource(), f);
    ASSERT_TRUE(trend.has_value());
    grid::SpreadGrid sp;
    DesignMainGrid(sp);
    QString status;
    ASSERT_GT(QueryStopList(*LicensingStopListSource(), f, sp, [&](const QString& t) { status = t; }), 0);
    EXPECT_EQ(status, StopCountText(trend->months.back().count, trend->months.back().fee));
}

// A statement that fails is reported by the session helper and gives nothing, not figures of
// part of the months.
TEST_F(StopTrendTest, FailedStatementGivesNothing) {
    // The table is renamed back before any check runs, so the later tests find it whatever this
    // test's result is.
    seed.db().exec("RENAME TABLE app_admin.app_priv TO app_admin.app_priv_gone");
    const std::optional<StopTrend> trend = ReadStopTrend(*LicensingStopListSource(), filter(kStopExceptAll, kProcessedAll, false));
    seed.db().exec("RENAME TABLE app_admin.app_priv_gone TO app_admin.app_priv");
    EXPECT_FALSE(trend.has_value());
    // The failure is reported once for the whole trend, not once for each month.
    EXPECT_EQ(ui.boxes.size(), 1u);
}
