// The pieces of the stop-status screen that need neither a window nor a server: the statement,
// its period, the month selector, the remembered filters and the call script.
#include "stopstatus/CallScript.h"
#include "stopstatus/FilterSettings.h"
#include "stopstatus/MonthSelector.h"
#include "stopstatus/StopListSql.h"

#include "platform/AppError.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

using namespace stopstatus;

namespace {
// The fixed select list and implicit three-table join. Every expected list statement starts with
// this text, followed by the date range, the use_demo filter, any filter clauses, and the ORDER BY
// last.
const QString kSelectAndJoins = QStringLiteral(
    "SELECT a.app_id, a.app_name, u.user_id, u.user_name, u.registdate, u.last_point, u.hpno, u.email, "
    "u.hp_confirm, "
    "u.email_confirm, p.limitdate, p.limituser, p.use_demo, p.app_dbsize, p.app_image_size, u.last_login, "
    "p.app_dbname, p.app_dbip, p.eorderlimit, p.regdate, p.extlmtuser, p.pgoptions, p.app_active, p.bigo, "
    "p.bigo2, "
    "p.monfee, p.fee_diff_confirm, p.dbcheckdate, p.pda_sock_ip, p.pda_sock_port, p.proversion, "
    "p.smartapp1_users, "
    "p.smartapp2_users, p.pda_r_use, p.hide_expire_msg, p.sales_name, p.stop_reason, p.smtorderlimit, "
    "p.accountinglimit, p.stopexcept, p.stopname FROM app a, app_user u, app_priv p WHERE a.app_id = "
    "p.app_id AND "
    "u.user_id = p.user_id");

// Base filter shared by the SQL tests. A To of 2024-02-10 yields an upper bound of 2024-01-21,
// twenty days earlier, and the January 1 From lies below that bound, so it is kept.
StopListFilter exampleFilter() {
    StopListFilter f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 2, 10);
    f.stopExcept = kStopExceptNotExcluded;
    f.processed = kProcessedAll;
    f.threeMonthLimit = false;
    return f;
}
}  // namespace

// kStopExceptNotExcluded adds p.stopexcept = 0 and kProcessedAll adds nothing, so only the date
// range, the demo filter and one clause precede the ORDER BY.
TEST(StopListSql, ExampleStatementIsExact) {
    EXPECT_EQ(
        BuildStopListSql(exampleFilter()),
        kSelectAndJoins +
            " AND p.limitdate BETWEEN '2024-01-01' AND '2024-01-21' AND p.use_demo = 0 AND p.stopexcept = 0"
            " ORDER BY p.limitdate asc");
}

// Clauses are always appended in a fixed order: stop exception, then processed state, then the
// three-month window.
TEST(StopListSql, EachFilterAddsItsClauseBeforeTheOrder) {
    struct Case {
        int stopExcept, processed;
        bool threeMonths;
        const char* clauses;
    };
    // Index mapping: stopExcept 1 adds stopexcept = 0 and 2 adds stopexcept = 1; processed 1 adds
    // an empty stop_reason and 2 a non-empty one. Index 0 and out-of-range indexes such as 7 add
    // nothing.
    const Case cases[] = {
        {0, 0, false, ""},
        {2, 0, false, " AND p.stopexcept = 1"},
        {7, 0, false, ""},  // an unknown index adds nothing
        {0, 1, false, " AND p.stop_reason = ''"},
        {0, 2, false, " AND p.stop_reason <> ''"},
        {1, 2, false, " AND p.stopexcept = 0 AND p.stop_reason <> ''"},
        {0, 0, true,
         " AND TO_DAYS(CAST(p.limitdate AS DATE)) - TO_DAYS(CAST(u.registdate AS DATE)) between 0 and 90"},
        {2, 1, true,
         " AND p.stopexcept = 1 AND p.stop_reason = '' AND TO_DAYS(CAST(p.limitdate AS DATE)) - "
         "TO_DAYS(CAST(u.registdate AS DATE)) between 0 and 90"},
    };
    for (const Case& c : cases) {
        StopListFilter f = exampleFilter();
        f.stopExcept = c.stopExcept;
        f.processed = c.processed;
        f.threeMonthLimit = c.threeMonths;
        EXPECT_EQ(BuildStopListSql(f),
                  kSelectAndJoins +
                      " AND p.limitdate BETWEEN '2024-01-01' AND '2024-01-21' AND p.use_demo = 0" +
                      QString::fromUtf8(c.clauses) + " ORDER BY p.limitdate asc")
            << c.stopExcept << "/" << c.processed << "/" << c.threeMonths;
    }
}

// The upper bound is To minus 20 days, and the lower bound is From unless From lies past that. For
// To = 2024-03-10 the upper is 2024-02-19, because leap February has 29 days. A From of 2024-03-01
// or 2025-01-01 falls back to 2024-02-19, while 2024-02-18 is kept.
TEST(StopListSql, PeriodNeverReachesTheLastTwentyDays) {
    struct Case {
        QDate from, to;
        const char *lower, *upper;
    };
    const Case cases[] = {
        {QDate(2024, 5, 1), QDate(2024, 5, 31), "2024-05-01", "2024-05-11"},   // start-up: today-30 .. today
        {QDate(2024, 3, 10), QDate(2024, 3, 10), "2024-02-19", "2024-02-19"},  // From = To: a single day
        {QDate(2024, 3, 1), QDate(2024, 3, 10), "2024-02-19", "2024-02-19"},   // From inside the last 20 days
        {QDate(2024, 2, 19), QDate(2024, 3, 10), "2024-02-19", "2024-02-19"},  // From exactly on the bound
        {QDate(2024, 2, 18), QDate(2024, 3, 10), "2024-02-18", "2024-02-19"},
        {QDate(2025, 1, 1), QDate(2024, 3, 10), "2024-02-19", "2024-02-19"},  // From after To
    };
    for (const Case& c : cases) {
        const DateBounds b = StopListDateBounds(c.from, c.to);
        EXPECT_EQ(b.lower, QLatin1String(c.lower)) << c.from.toString().toStdString();
        EXPECT_EQ(b.upper, QLatin1String(c.upper)) << c.from.toString().toStdString();
    }
}

// The trend's statement: one aggregate over the list's tables, joins and filter clauses (the
// same text as the list's), grouped by month and the reason's bytes, over twelve months that end
// where the list does.
TEST(StopTrendSql, StatementIsExactAndSharesTheListsClauses) {
    // A non-default processed index and the three-month window make the shared clauses visible in
    // the expected trend text.
    StopListFilter f = exampleFilter();
    f.processed = kProcessedNo;
    f.threeMonthLimit = true;
    EXPECT_EQ(BuildStopTrendSql(f),
              QStringLiteral(
                  "SELECT LEFT(p.limitdate, 7) AS stop_month, MIN(p.stop_reason) AS stop_reason, COUNT(*) AS "
                  "stop_count, SUM(CAST(p.monfee AS DECIMAL(38,9))) AS stop_fee FROM app a, app_user u, app_priv p "
                  "WHERE a.app_id = p.app_id AND u.user_id = p.user_id AND p.limitdate BETWEEN '2023-02-01' AND "
                  "'2024-01-21' AND p.use_demo = 0 AND p.stopexcept = 0 AND p.stop_reason = '' AND "
                  "TO_DAYS(CAST(p.limitdate AS DATE)) - TO_DAYS(CAST(u.registdate AS DATE)) between 0 and 90 "
                  "GROUP BY LEFT(p.limitdate, 7), CAST(p.stop_reason AS BINARY) ORDER BY stop_month"));
    // The list and the trend say the same after their select lists.
    const QString list = BuildStopListSql(f);
    // StopListFromWhere yields the text from FROM through the last filter clause; finding it
    // inside the list statement shows both statements build the same WHERE part.
    const QString clauses = StopListFromWhere(f, StopListDateBounds(f.from, f.to));
    EXPECT_TRUE(list.contains(clauses));
}

// The upper bound is the list's bound for a From equal to To. The lower bound is the first day of
// the month eleven months before the upper's month. For To = 2024-03-20 the upper is 2024-02-29,
// so the range starts 2023-03-01.
TEST(StopTrendSql, TwelveMonthsEndWhereTheListEnds) {
    struct Case {
        QDate to;
        const char *lower, *upper;
    };
    const Case cases[] = {
        {QDate(2024, 2, 10), "2023-02-01", "2024-01-21"},
        {QDate(2024, 3, 20), "2023-03-01", "2024-02-29"},  // a leap day is the last month's end
        {QDate(2024, 3, 21), "2023-04-01", "2024-03-01"},  // one day past it: a new month begins
        {QDate(2025, 1, 20), "2024-01-01", "2024-12-31"},
        {QDate(2024, 1, 5), "2023-01-01", "2023-12-16"},  // the bound falls in the year before
    };
    for (const Case& c : cases) {
        const DateBounds b = StopTrendDateBounds(c.to);
        EXPECT_EQ(b.lower, QLatin1String(c.lower)) << c.to.toString().toStdString();
        EXPECT_EQ(b.upper, QLatin1String(c.upper)) << c.to.toString().toStdString();
        // This ties every case to the list's own bound, so a change to the list's twenty-day
        // offset moves the trend's end as well.
        EXPECT_EQ(b.upper, StopListDateBounds(c.to, c.to).upper);
    }
}

TEST(MonthSelector, StartsOnThePreviousMonthWithTodaysDay) {
    // The day is kept as text and is not clamped here, so "31" stands beside February; clamping
    // happens only when the calendar opens.
    EXPECT_EQ(MonthSelectorStart(QDate(2024, 3, 31)).monthText, "2024-02");
    EXPECT_EQ(MonthSelectorStart(QDate(2024, 3, 31)).selectedDay, "31");
    // Moving back from January rolls into December of the previous year, and the day is
    // zero-padded to two digits.
    EXPECT_EQ(MonthSelectorStart(QDate(2025, 1, 5)).monthText, "2024-12");
    EXPECT_EQ(MonthSelectorStart(QDate(2025, 1, 5)).selectedDay, "05");
}

TEST(MonthSelector, OpeningOnADayTheMonthLacksShowsItsLastDay) {
    // February 2024 has 29 days, so a stored day of 31 opens on the 29th and the shown day follows
    // it. A month text that is not a year and month throws AppError.
    const CalendarOpening feb = MonthSelectorOpen({"2024-02", "31"});
    EXPECT_EQ(feb.date, QDate(2024, 2, 29));
    EXPECT_EQ(feb.selectedDay, "29");
    const CalendarOpening apr = MonthSelectorOpen({"2023-04", "15"});
    EXPECT_EQ(apr.date, QDate(2023, 4, 15));
    EXPECT_EQ(apr.selectedDay, "15");
    EXPECT_THROW(MonthSelectorOpen({"junk", "01"}), platform::AppError);
}

// A move of +1 from December carries into January of the next year, and -1 from January carries
// back. The day is clamped to the target month: 31 becomes 28 in non-leap February 2023.
TEST(MonthSelector, MovesCarryIntoTheYearAndClampTheDay) {
    EXPECT_EQ(MonthSelectorMove({"2024-12", "10"}, 1).monthText, "2025-01");
    EXPECT_EQ(MonthSelectorMove({"2024-01", "10"}, -1).monthText, "2023-12");
    const MonthSelection intoFeb = MonthSelectorMove({"2023-03", "31"}, -1);
    EXPECT_EQ(intoFeb.monthText, "2023-02");
    EXPECT_EQ(intoFeb.selectedDay, "28");
    EXPECT_EQ(MonthSelectorMove({"2023-03", "30"}, 1).selectedDay, "30");
    // Any positive step moves exactly one month, so 5 lands in April rather than August.
    EXPECT_EQ(MonthSelectorMove({"2023-03", "30"}, 5).monthText,
              "2023-04");  // any forward index is one month
    // Picking a calendar date sets both the month and the zero-padded day from that date.
    const MonthSelection picked = MonthSelectorPick(QDate(2024, 7, 9));
    EXPECT_EQ(picked.monthText, "2024-07");
    EXPECT_EQ(picked.selectedDay, "09");
}

// The defaults are 1 for the stop-exception filter and 0 for the other two. A stored
// stop-exception value other than an integer from 0 to 2 falls back to 1, including "abc", "3",
// "-1" and "1.5".
TEST(FilterSettings, DefaultsAndDamagedValuesFallBack) {
    const QString app = QStringLiteral("FilterSettingsTest");
    for (const FilterSetting& s : {kStopExceptSetting, kProcessedSetting, kThreeMonthSetting})
        platform::DeleteSetting(app, "Config", QString::fromUtf8(s.key));  // the store outlives the run
    EXPECT_EQ(LoadFilterSetting(app, kStopExceptSetting), 1);
    EXPECT_EQ(LoadFilterSetting(app, kProcessedSetting), 0);
    EXPECT_EQ(LoadFilterSetting(app, kThreeMonthSetting), 0);
    const std::pair<const char*, int> stored[] = {{"2", 2}, {"0", 0},  {"abc", 1},
                                                  {"3", 1}, {"-1", 1}, {"1.5", 1}};
    for (const auto& [text, expected] : stored) {
        platform::SaveSetting(app, "Config", QString::fromUtf8(kStopExceptSetting.key),
                              QString::fromUtf8(text));
        EXPECT_EQ(LoadFilterSetting(app, kStopExceptSetting), expected) << text;
    }
    SaveFilterSetting(app, kThreeMonthSetting, 1);
    // The three-month setting is stored under its own Korean key name, and the value is saved as
    // the text "1".
    EXPECT_EQ(platform::GetSetting(app, "Config", QStringLiteral("3개월이내건만")), "1");
    EXPECT_EQ(LoadFilterSetting(app, kThreeMonthSetting), 1);
}

TEST(CallScript, TextIsExact) {
    const QString expected = QStringLiteral(
        "안녕 하세요 고객님\r\n\r\n"
        "저희쪽에 매월 비용이 발생하는 cs 제품을 사용해 주셨고 이번달에 기간 연장이 되지 않으셨는데요 "
        "개인정보법 "
        "변경에\r\n\r\n"
        "따라 사용이 중지된 데이터를 고객의 동의를 받아 보관하지 않으면 삭제를 해야하기때문에 연락 "
        "드렸습니다~\r\n\r\n"
        "이제 프로그램 사용을 중지 하시는 건가요?\r\n\r\n"
        "사용 하지 않는경우 -> 차후 재사용시 쓰실수 있데 데이터를 보관해드릴까요? 사용 중지사유를 남기게 "
        "전산화 되어 "
        "있어서 중지사유를 좀 알수 있을까요?\r\n\r\n"
        "사용하는경우 -> 그에 맞게 진행");
    // The script must match character for character, with paragraphs separated by a pair of CRLF
    // line breaks.
    EXPECT_EQ(CallScriptText(), expected);
}
