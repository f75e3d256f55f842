// The stop-status grid spMain: its 53 columns, and the query that fills it with one row per
// lapsed privilege of the chosen period, with the count and fee total for the status bar.
#pragma once

#include "stopstatus/FeeSum.h"
#include "stopstatus/StopListSql.h"

#include <QString>
#include <functional>

namespace grid {
class SpreadGrid;
}

namespace stopstatus {

// Columns other code refers to by number.
enum StopListColumn : int {
    kColAppId = 1,
    kColAppName = 2,
    kColUserId = 3,
    kColMonFee = 31,
    kColStopName = 51,
    kColStopReason = 52,
    kColStopExcept = 53,
    kStopListColumns = 53,
};

// The column set-up: headers, cell types, widths, hidden columns and the two formulas.
void DesignMainGrid(grid::SpreadGrid& sp);

// The texts of the "stopcnt" status panel.
QString StopCountText(long count, const FeeSum& total);
QString NoRowsMessage();

// Runs the stop-list statement for the filter and fills sp; writes the status panel through
// setStatus. Errors other than a failing statement (which the session helper reports and which
// leaves an empty grid with the zero status) reach the caller; drawing is switched back on in
// every case. Returns the number of rows listed, -1 after a failing statement.
long QueryStopList(const StopListFilter& filter, grid::SpreadGrid& sp,
                   const std::function<void(const QString&)>& setStatus);

}  // namespace stopstatus
