/*
 * Turns the stop list's listed rows into totals per stop reason, per handler and per program.
 * ListedRowsReader copies the program, handler, reason and fee of each listed row, either in one
 * go (ListedStopRows) or in time-boxed slices. BreakDown then groups those copies by trimmed text:
 * a hash from key to vector position keeps each group vector in first-appearance order, and stable
 * sorts at the end leave ties in list order. FeeBars and MostFrequentFirst reshape already ordered
 * results for the chart and for value lists.
 */
#include "stopstatus/StopReasonBreakdown.h"

#include "stopstatus/StopListRows.h"

#include "util/VbConvert.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>

namespace stopstatus {

namespace {

// The line of key in lines, appended in first-appearance order when it is new.
template <typename Line>
Line& lineFor(std::vector<Line>& lines, QHash<QString, size_t>& index, const QString& key) {
    // The hash stores positions rather than references, because emplace_back may reallocate lines;
    // the reference returned here is only good until the next call on the same vector.
    auto it = index.constFind(key);
    if (it != index.constEnd())
        return lines[*it];
    index.insert(key, lines.size());
    lines.emplace_back();
    return lines.back();
}

template <typename Line>
void largestFeeFirst(std::vector<Line>& lines) {
    // A stable sort on fee alone keeps equal fees in the order they first appeared.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.fee > b.fee; });
}

}  // namespace

std::vector<StopRow> ListedStopRows(const StopListRows& list) {
    ListedRowsReader reader(list);
    // Slices run back to back with no pause until one returns false, which means every row has
    // been read.
    while (reader.slice()) {}
    return std::move(reader.rows());
}

ListedRowsReader::ListedRowsReader(const StopListRows& list) : list_(list), last_(list.count()) {
    // A negative count is reserved as zero.
    rows_.reserve(static_cast<size_t>(std::max(last_, 0)));
}

bool ListedRowsReader::slice() {
    QElapsedTimer slice;
    slice.start();
    // next_ survives between calls, so each slice picks up at the row where the previous one
    // stopped.
    while (next_ < last_) {
        const int r = next_++;
        // Rows that are not listed still advance next_ but add nothing.
        if (list_.listed(r))
            rows_.push_back({list_.program(r), list_.handler(r), list_.reason(r), list_.fee(r)});
        // The clock is read only every 1024 rows. A slice ends once 20 ms have passed and returns
        // true while rows remain; for example, with 3000 rows a slow slice can stop at row 1024 or
        // 2048.
        if (next_ % 1024 == 0 && slice.elapsed() >= 20)
            return next_ < last_;
    }
    return false;
}

StopReasonBreakdown BreakDown(const std::vector<StopRow>& rows) {
    StopReasonBreakdown b;
    QHash<QString, size_t> reasonIndex, handlerIndex, programIndex;
    for (const StopRow& row : rows) {
        const FeeSum& fee = row.fee;
        ++b.count;
        b.fee += fee;

        // A handler that is blank after trimming still gets its own "" line; it is only left out
        // of withHandler.
        const QString handler = util::Trim(row.handler);
        if (!handler.isEmpty()) {
            ++b.withHandler;
            b.withHandlerFee += fee;
        }
        HandlerLine& h = lineFor(b.handlers, handlerIndex, handler);
        h.handler = handler;
        ++h.count;

        // A blank reason counts as unhandled and is grouped under "".
        const QString reason = util::Trim(row.reason);
        if (reason.isEmpty()) {
            ++b.unhandled;
            b.unhandledFee += fee;
        } else {
            ++b.handled;
            b.handledFee += fee;
        }
        ReasonLine& r = lineFor(b.reasons, reasonIndex, reason);
        r.reason = reason;
        ++r.count;
        r.fee += fee;

        const QString program = util::Trim(row.program);
        ProgramLine& p = lineFor(b.programs, programIndex, program);
        p.program = program;
        ++p.count;
        p.fee += fee;
    }
    // Shares need the final total, so they are computed only after every row has been summed.
    for (ReasonLine& r : b.reasons)
        r.share = r.fee.shareOf(b.fee);
    largestFeeFirst(b.reasons);
    largestFeeFirst(b.programs);
    // HandlerLine has no fee, so handlers are ranked by row count instead.
    std::stable_sort(b.handlers.begin(), b.handlers.end(),
                     [](const HandlerLine& x, const HandlerLine& y) { return x.count > y.count; });
    return b;
}

std::vector<FeeBar> FeeBars(const std::vector<ReasonLine>& reasons, int maxBars) {
    std::vector<FeeBar> bars;
    // With 14 reasons and maxBars 10, there are 10 bars plus one rest bar summing the other 4;
    // with 10 reasons or fewer, there is no rest bar.
    const size_t shown = reasons.size() > size_t(maxBars) ? size_t(maxBars) : reasons.size();
    for (size_t i = 0; i < shown; ++i)
        bars.push_back({reasons[i].reason, reasons[i].fee, reasons[i].count, false});
    if (shown < reasons.size()) {
        FeeBar rest{QString(), FeeSum(), 0, true};
        for (size_t i = shown; i < reasons.size(); ++i) {
            rest.fee += reasons[i].fee;
            rest.count += reasons[i].count;
        }
        bars.push_back(rest);
    }
    return bars;
}

QStringList MostFrequentFirst(const QStringList& values) {
    struct Counted {
        QString value;
        long count = 0;
    };
    std::vector<Counted> counted;
    QHash<QString, size_t> index;
    for (const QString& v : values) {
        const QString value = util::Trim(v);
        // Blank values are dropped entirely and never counted.
        if (value.isEmpty())
            continue;
        Counted& c = lineFor(counted, index, value);
        c.value = value;
        ++c.count;
    }
    std::stable_sort(counted.begin(), counted.end(),
                     [](const Counted& a, const Counted& b) { return a.count > b.count; });
    QStringList out;
    for (const Counted& c : counted)
        out.append(c.value);
    return out;
}

}  // namespace stopstatus
