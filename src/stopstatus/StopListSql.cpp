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

QString BuildStopListSql(const StopListFilter& filter) {
    const DateBounds bounds = StopListDateBounds(filter.from, filter.to);
    QString sql;
    sql.reserve(1400);
    sql += QStringLiteral("SELECT ");
    for (int f = 0; f < columns::kFieldCount; ++f) {
        if (f > 0)
            sql += QStringLiteral(", ");
        sql += QLatin1String(columns::kSelectExpressions[f]);
    }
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
    sql += QStringLiteral(" ORDER BY p.limitdate asc");
    return sql;
}

}  // namespace stopstatus
