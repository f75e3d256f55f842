/*
 * Reads the grid model's rows as stop-list records. Each text accessor maps a list column to the
 * model's column. A row's fee is kept in the model's row tag as the whole and nano parts of the
 * FeeSum, and fee() rebuilds it from that tag as KeepFee stored it.
 */
#include "stopstatus/StopListRows.h"

#include "stopstatus/StopListColumns.h"

#include "grid/SpreadModel.h"

namespace stopstatus {

int StopListRows::count() const { return model_->storedRowCount(); }

bool StopListRows::listed(int row) const {
    return !text(row, kColAppId).isEmpty() || !text(row, kColUserId).isEmpty();
}

bool StopListRows::hidden(int row) const { return model_->rowHidden(row); }

// StopListColumns numbers columns from 1 and the model from 0, so stop reason (52) reads model
// column 51.
QString StopListRows::text(int row, int col) const { return model_->text(row, col - 1); }

QString StopListRows::program(int row) const { return text(row, kColAppName); }
QString StopListRows::handler(int row) const { return text(row, kColStopName); }
QString StopListRows::reason(int row) const { return text(row, kColStopReason); }

// Only the product id is trimmed; the user id is kept as stored.
StopKey StopListRows::key(int row) const { return {text(row, kColUserId), text(row, kColAppId).trimmed()}; }

FeeSum StopListRows::fee(int row) const {
    const grid::SpreadModel::RowTag tag = model_->rowTag(row);
    return FeeSum::FromParts({tag.first, tag.second});
}

void StopListRows::KeepFee(grid::SpreadModel& model, int row, const FeeSum& fee) {
    const FeeSum::Parts p = fee.parts();
    model.setRowTag(row, {p.whole, p.nanos});
}

int ColumnOf(StopField field) {
    switch (field) {
    case StopField::Handler: return kColStopName;
    case StopField::Reason: return kColStopReason;
    case StopField::Except: return kColStopExcept;
    }
    // Reached only for a value outside the enum; 0 names no column, since columns count from 1.
    return 0;
}

}  // namespace stopstatus
