// The stop-status grid spMain: its 53 columns, and the query that fills it with one row per
// lapsed privilege of the chosen period, with the count and fee total for the status bar.
#pragma once

#include "stopstatus/FeeSum.h"
#include "stopstatus/StopListColumns.h"
#include "stopstatus/StopListSource.h"
#include "stopstatus/StopListSql.h"

#include <QString>
#include <functional>

namespace grid {
class SpreadGrid;
}

namespace stopstatus {

// The column set-up of the column table: headers, widths, cell types, hidden columns and the
// two formulas.
void DesignMainGrid(grid::SpreadGrid& sp);

// The texts of the "stopcnt" status panel.
QString StopCountText(long count, const FeeSum& total);
QString NoRowsMessage();

// Runs the stop-list statement for the filter on the source and fills sp, each row keeping the
// fee it was read with (StopListRows); writes the status panel through
// setStatus. Errors other than a failing statement (which the session helper reports and which
// leaves an empty grid with the zero status) reach the caller; drawing is switched back on in
// every case. Returns the number of rows listed, -1 after a failing statement. onRows, when
// given, hears the number of rows listed so far every few hundred rows (for a progress bar).
// Whatever stops the list part-way (a lost connection that can't be remade, an error raised
// while a row is taken) leaves the grid empty with the zero status, as a failing statement does.
// A connection lost while the rows come is remade once and the list starts again from its first
// row (onRows then hears 0).
long QueryStopList(StopListSource& source, const StopListFilter& filter, grid::SpreadGrid& sp,
                   const std::function<void(const QString&)>& setStatus,
                   const std::function<void(long rows)>& onRows = {});
// The same fill from a statement that selects the stop list's fields (BuildStopListSql's).
long FillStopList(StopListSource& source, const QString& sql, grid::SpreadGrid& sp,
                  const std::function<void(const QString&)>& setStatus,
                  const std::function<void(long rows)>& onRows = {});

}  // namespace stopstatus
