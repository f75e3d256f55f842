// The stop list as records: a typed view of the rows the grid's model holds, read by the columns
// of StopListColumns, so that what works on the list (the breakdown, F6, the completions, the
// edits, the trend's refresh) never parses the widget's shown text by grid coordinates. Rows count
// from 0, in the list's present order (a sort moves them). The fee of each row is the exact amount
// the fill read from the database's text, kept with the row.
#pragma once

#include "stopstatus/FeeSum.h"
#include "stopstatus/StopListSource.h"

#include <QString>
#include <optional>

namespace grid {
class SpreadModel;
}

namespace stopstatus {

class StopListRows {
public:
    explicit StopListRows(const grid::SpreadModel& model) : model_(&model) {}

    const grid::SpreadModel& model() const { return *model_; }

    int count() const;
    // A row the list filled (it has a key); blank rows below the list or made ahead are not.
    bool listed(int row) const;
    bool hidden(int row) const;

    // A column's stored text (column numbers as StopListColumns gives them).
    QString text(int row, int col) const;
    QString program(int row) const;
    QString handler(int row) const;
    QString reason(int row) const;
    StopKey key(int row) const;
    FeeSum fee(int row) const;

    // Keeps the fee the fill read for a row.
    static void KeepFee(grid::SpreadModel& model, int row, const FeeSum& fee);

private:
    const grid::SpreadModel* model_;
};

// The text of a stop field's column.
int ColumnOf(StopField field);

}  // namespace stopstatus
