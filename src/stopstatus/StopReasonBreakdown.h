// Why customers stop, at a glance: the rows the stop list shows right now, summed up per stop
// reason, per handler and per program. Computed from the list's rows themselves (no statement of
// its own), so that it always agrees with the list and its status bar.
#pragma once

#include "stopstatus/FeeSum.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace stopstatus {

class StopListRows;

// What the breakdown reads of one listed row.
struct StopRow {
    QString program;  // column 2
    QString handler;  // column 51
    QString reason;   // column 52
    FeeSum fee;       // column 31, as the list read it
};

// The listed rows of the list, top to bottom (rows without a key are not listed ones).
std::vector<StopRow> ListedStopRows(const StopListRows& list);
// The same, read in slices of a few milliseconds each for a window that paints between two; the
// list must not change until the last slice.
class ListedRowsReader {
public:
    explicit ListedRowsReader(const StopListRows& list);
    bool slice();  // false once every row is read
    long read() const { return next_; }
    long all() const { return last_; }
    std::vector<StopRow>& rows() { return rows_; }

private:
    const StopListRows& list_;
    const int last_;
    int next_ = 0;
    std::vector<StopRow> rows_;
};

struct ReasonLine {
    QString reason;  // trimmed; "" for rows without a reason
    long count = 0;
    FeeSum fee;
    double share = 0;  // of the total fee
};

struct HandlerLine {
    QString handler;  // trimmed; "" for rows without a handler
    long count = 0;
};

struct ProgramLine {
    QString program;
    long count = 0;
    FeeSum fee;
};

struct StopReasonBreakdown {
    long count = 0;
    FeeSum fee;
    // Handled: a stop reason is recorded, as the list's 처리여부 filter means it.
    long handled = 0;
    FeeSum handledFee;
    long unhandled = 0;
    FeeSum unhandledFee;
    // A handler is entered (whether or not a reason is).
    long withHandler = 0;
    FeeSum withHandlerFee;
    std::vector<ReasonLine> reasons;    // largest fee first; equal fees in list order
    std::vector<HandlerLine> handlers;  // most rows first; equal counts in list order
    std::vector<ProgramLine> programs;  // largest fee first; equal fees in list order
};

// Texts are compared after removing the blanks around them.
StopReasonBreakdown BreakDown(const std::vector<StopRow>& rows);

// One bar of the fee-by-reason chart.
struct FeeBar {
    QString reason;  // "" for the rows without a reason
    FeeSum fee;
    long count = 0;
    bool rest = false;  // the bar that holds every reason past the largest ones
};

// The largest maxBars reasons (already ordered by fee), then one bar for all the others when
// there are more.
std::vector<FeeBar> FeeBars(const std::vector<ReasonLine>& reasons, int maxBars = 10);

// The distinct non-empty values (blanks around them removed), the most frequent first; equal
// counts keep their first appearance's order.
QStringList MostFrequentFirst(const QStringList& values);

}  // namespace stopstatus
