// The stop-list statement and its period, as pure functions of the filter values, so that the
// exact text can be checked without a window or a server.
#pragma once

#include <QDate>
#include <QString>

namespace stopstatus {

// List indexes of the two filter combo boxes.
enum StopExceptFilter : int { kStopExceptAll = 0, kStopExceptNotExcluded = 1, kStopExceptExcluded = 2 };
enum ProcessedFilter : int { kProcessedAll = 0, kProcessedNo = 1, kProcessedYes = 2 };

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

}  // namespace stopstatus
