// How lapses move month by month: the last twelve months of the stop list (every filter of the
// main window applied), per month of the end date the number of privileges, the fee lost, how
// many are handled (a stop reason recorded, as the 처리여부 filter means it) and the count of
// the five most frequent reasons of the twelve months. Read with one aggregate statement, only
// when asked for.
#pragma once

#include "stopstatus/FeeSum.h"
#include "stopstatus/StopListSql.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace stopstatus {

// One row of the trend statement: a month, a reason as stored, and its figures.
struct TrendGroup {
    QString month;   // "yyyy-mm"
    QString reason;  // as stored
    long count = 0;
    QString fee;  // exact decimal sum, as text ("" for none)
};

struct TrendMonth {
    QDate first;    // the month's first day
    QString label;  // "yyyy-MM"
    long count = 0;
    FeeSum fee;
    long handled = 0;  // with a stop reason
    double handledShare() const { return count == 0 ? 0 : double(handled) / double(count); }
    std::vector<long> reasonCounts;  // per StopTrend::topReasons
};

struct StopTrend {
    DateBounds bounds;               // the days read
    std::vector<TrendMonth> months;  // kStopTrendMonths of them, oldest first; empty ones as zeros
    // The five most frequent reasons of the twelve months (blanks around them removed, "" for
    // the privileges without one): most rows first, then the larger fee, then the text.
    std::vector<QString> topReasons;
};

inline constexpr int kStopTrendTopReasons = 5;

// The trend over the months ending at the list's upper bound for `to`, from the statement's rows.
// Reasons are trimmed and merged as the breakdown does; a row for a month outside the twelve is
// ignored.
StopTrend MakeStopTrend(const QDate& to, const std::vector<TrendGroup>& groups);

class StopListSource;

// Runs BuildStopTrendSql on the source. A failing statement (reported by the source) gives nothing.
std::optional<StopTrend> ReadStopTrend(StopListSource& source, const StopListFilter& filter);

}  // namespace stopstatus
