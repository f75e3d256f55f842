#include "stopstatus/StopListSql.h"

#include "stopstatus/StopListColumns.h"

namespace stopstatus {

namespace {
constexpr int kRecentDaysLeftOut = 20;
QString sqlDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
}  // namespace

DateBounds StopListDateBounds(const QDate& from, const QDate& to) {
    const QDate upper = to.addDays(-kRecentDaysLeftOut);
    const QDate lower = from >= upper ? upper : from;
    return {sqlDate(lower), sqlDate(upper)};
}

QString StopListFromWhere(const StopListFilter& filter, const DateBounds& bounds) {
    QString sql;
    sql.reserve(400);
    sql += QStringLiteral(" FROM app a, app_user u, app_priv p");
    sql += QStringLiteral(" WHERE a.app_id = p.app_id AND u.user_id = p.user_id");
    sql += QStringLiteral(" AND p.limitdate BETWEEN '") + bounds.lower + QStringLiteral("' AND '") +
           bounds.upper + QStringLiteral("'");
    // Demo privileges never lapse into the stop list.
    sql += QStringLiteral(" AND p.use_demo = 0");
    if (filter.stopExcept == kStopExceptNotExcluded)
        sql += QStringLiteral(" AND p.stopexcept = 0");
    else if (filter.stopExcept == kStopExceptExcluded)
        sql += QStringLiteral(" AND p.stopexcept = 1");
    if (filter.processed == kProcessedNo)
        sql += QStringLiteral(" AND p.stop_reason = ''");
    else if (filter.processed == kProcessedYes)
        sql += QStringLiteral(" AND p.stop_reason <> ''");
    if (filter.threeMonthLimit)
        sql += QStringLiteral(
            " AND TO_DAYS(CAST(p.limitdate AS DATE)) - TO_DAYS(CAST(u.registdate AS DATE)) between 0 and 90");
    return sql;
}

QString BuildStopListSql(const StopListFilter& filter) {
    QString sql;
    sql.reserve(1400);
    sql += QStringLiteral("SELECT ");
    for (int f = 0; f < columns::kFieldCount; ++f) {
        if (f > 0)
            sql += QStringLiteral(", ");
        sql += QLatin1String(columns::kSelectExpressions[f]);
    }
    sql += StopListFromWhere(filter, StopListDateBounds(filter.from, filter.to));
    sql += QStringLiteral(" ORDER BY p.limitdate asc");
    return sql;
}

DateBounds StopTrendDateBounds(const QDate& to) {
    const QDate upper = to.addDays(-kRecentDaysLeftOut);
    const QDate first = QDate(upper.year(), upper.month(), 1).addMonths(-(kStopTrendMonths - 1));
    return {sqlDate(first), sqlDate(upper)};
}

QString BuildStopTrendSql(const StopListFilter& filter) {
    // The reasons are grouped by their bytes (CAST … AS BINARY), not by the column's collation, which
    // takes "폐업" and "폐업 " or two spellings in another case for one: the program merges them
    // exactly as the breakdown does. The fees are summed as exact decimals (a DOUBLE column
    // summed as such would drift from the status bar's figure by its rounding).
    return QStringLiteral(
               "SELECT LEFT(p.limitdate, 7) AS stop_month, MIN(p.stop_reason) AS stop_reason, "
               "COUNT(*) AS stop_count, SUM(CAST(p.monfee AS DECIMAL(38,9))) AS stop_fee") +
           StopListFromWhere(filter, StopTrendDateBounds(filter.to)) +
           QStringLiteral(" GROUP BY LEFT(p.limitdate, 7), CAST(p.stop_reason AS BINARY) ORDER BY stop_month");
}

}  // namespace stopstatus
