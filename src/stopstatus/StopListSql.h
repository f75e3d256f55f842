// The stop-list statement and its period, as pure functions of the filter values, so that the
// exact text can be checked without a window or a server.
#pragma once

#include <QDate>
#include <QString>

namespace stopstatus {

// List indexes of the two filter combo boxes.
enum StopExceptFilter : int { kStopExceptAll = 0, kStopExceptNotExcluded = 1, kStopExceptExcluded = 2 };
enum ProcessedFilter : int { kProcessedAll = 0, kProcessedNo = 1, kProcessedYes = 2 };

// Months in the stop trend, the last one ending at the list's upper bound.
inline constexpr int kStopTrendMonths = 12;

struct StopListFilter {
    QDate from;
    QDate to;
    int stopExcept = kStopExceptNotExcluded;  // cmbStopExcept list index
    int processed = kProcessedAll;            // cmbYn list index
    bool threeMonthLimit = false;             // chk3MonthLimit checked
};

struct DateBounds {
    QString lower;  // "yyyy-mm-dd"
    QString upper;
};

// The last 20 days before the end date are never listed: the upper bound is To - 20 days, and a
// From on or after it collapses the period to that single day.
DateBounds StopListDateBounds(const QDate& from, const QDate& to);

QString BuildStopListSql(const StopListFilter& filter);

// The tables, joins and filter clauses of the stop list over the period between bounds (from
// " FROM" to the last filter clause): the one place that says which privileges are listed, so
// that every statement over the list counts the same rows.
QString StopListFromWhere(const StopListFilter& filter, const DateBounds& bounds);

// The twelve months of the trend: from the first day of the month eleven months before the
// list's upper bound (To - 20 days) up to that bound, so that its last month ends where F5's
// list does.
DateBounds StopTrendDateBounds(const QDate& to);

// One row per month ("yyyy-mm", column stop_month) and stored stop reason (stop_reason, as
// stored: the program trims and merges), with the privileges' count (stop_count) and the
// exact decimal sum of their monthly fees (stop_fee), over the trend's twelve months with
// every filter of the list. Months come in order; months without a privilege have no row.
QString BuildStopTrendSql(const StopListFilter& filter);

}  // namespace stopstatus
