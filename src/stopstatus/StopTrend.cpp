/*
 * Builds the twelve-month trend from the aggregate statement's groups. MakeStopTrend first lays
 * out one zeroed month per slot from StopTrendDateBounds, so months without groups still appear.
 * It then adds each group to its month and to a tally per trimmed reason. ReadStopTrend runs the
 * statement on the source and hands the groups over.
 */
#include "stopstatus/StopTrend.h"

#include "stopstatus/StopListSource.h"

#include "util/VbConvert.h"

#include <QHash>
#include <algorithm>

namespace stopstatus {

StopTrend MakeStopTrend(const QDate& to, const std::vector<TrendGroup>& groups) {
    StopTrend trend;
    trend.bounds = StopTrendDateBounds(to);
    // The lower bound is always the first of a month, so addMonths(m) gives each month's first
    // day; an upper bound of 2024-05-10 gives months 2023-06 through 2024-05.
    const QDate first = QDate::fromString(trend.bounds.lower, QStringLiteral("yyyy-MM-dd"));
    QHash<QString, size_t> monthIndex;
    for (int m = 0; m < kStopTrendMonths; ++m) {
        TrendMonth month;
        month.first = first.addMonths(m);
        month.label = month.first.toString(QStringLiteral("yyyy-MM"));
        monthIndex.insert(month.label, trend.months.size());
        trend.months.push_back(month);
    }

    struct Reason {
        QString text;
        long count = 0;
        FeeSum fee;
        std::vector<long> perMonth = std::vector<long>(kStopTrendMonths, 0);
    };
    std::vector<Reason> reasons;
    QHash<QString, size_t> reasonIndex;
    for (const TrendGroup& g : groups) {
        // The month is trimmed and cut to seven characters so it matches the "yyyy-MM" labels; a
        // group outside the twelve months finds no slot and is skipped.
        const auto at = monthIndex.constFind(util::Trim(g.month).left(7));
        if (at == monthIndex.constEnd())
            continue;
        TrendMonth& month = trend.months[*at];
        // The fee text is parsed once and the same amount goes to both the month and the reason.
        FeeSum fee;
        fee.add(g.fee);
        month.count += g.count;
        month.fee += fee;
        const QString text = util::Trim(g.reason);
        if (!text.isEmpty())
            month.handled += g.count;

        // Stored reasons that differ only in surrounding blanks trim to the same text and merge
        // into one Reason here.
        auto r = reasonIndex.constFind(text);
        if (r == reasonIndex.constEnd()) {
            r = reasonIndex.insert(text, reasons.size());
            reasons.push_back({text, 0, FeeSum(), std::vector<long>(kStopTrendMonths, 0)});
        }
        Reason& reason = reasons[*r];
        reason.count += g.count;
        reason.fee += fee;
        reason.perMonth[*at] += g.count;
    }

    // The statement's order of reasons is the server's; the ranking must not depend on it.
    std::sort(reasons.begin(), reasons.end(), [](const Reason& a, const Reason& b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (a.fee != b.fee)
            return a.fee > b.fee;
        // Text as the last tie-break makes the order total, so the unstable std::sort always gives
        // the same ranking.
        return a.text < b.text;
    });
    // With fewer than five reasons, topReasons and each month's reasonCounts are correspondingly
    // shorter.
    const size_t top = std::min<size_t>(reasons.size(), kStopTrendTopReasons);
    for (size_t i = 0; i < top; ++i)
        trend.topReasons.push_back(reasons[i].text);
    // Each month's reasonCounts lines up by index with topReasons.
    for (size_t m = 0; m < trend.months.size(); ++m)
        for (size_t i = 0; i < top; ++i)
            trend.months[m].reasonCounts.push_back(reasons[i].perMonth[m]);
    return trend;
}

std::optional<StopTrend> ReadStopTrend(StopListSource& source, const StopListFilter& filter) {
    const std::optional<std::vector<TrendGroup>> groups = source.readTrend(BuildStopTrendSql(filter));
    if (!groups)
        return std::nullopt;
    return MakeStopTrend(filter.to, *groups);
}

}  // namespace stopstatus
