// Recording stop information in the grid: the handler (column 51) and stop reason (52) by double
// click and an input box, the exclude flag (53) by a single click. Each change is one write of the
// source (an UPDATE of app_priv) and reaches the cell only when the database changed a row.
#pragma once

#include "stopstatus/StopListSource.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace grid {
class SpreadGrid;
}

namespace stopstatus {

class RowClaims;
class StopListRows;

// The privilege of a row of the list (from 0); nothing, after telling the user to choose a
// customer, when the row has no key (no user id, or a product id that is not a whole number).
std::optional<StopKey> KeyOfRow(const StopListRows& rows, int row);

// Edits cell (col, row) of an editable column (the grid's numbering: rows from 1); other columns
// are left alone. The privilege is claimed through claims for the edit (the box and the write, or
// the flag's write): a row another staff member claims is refused before anything is asked or
// sent.
void UpdateStopInfo(StopListSource& source, RowClaims& claims, grid::SpreadGrid& sp, int col, int row);
// The same with claims of the edit's own.
void UpdateStopInfo(StopListSource& source, grid::SpreadGrid& sp, int col, int row);

// The values already in a column of the list, the most frequent first: what the input box
// offers while the user types.
QStringList ColumnCompletions(const StopListRows& rows, int col);

// Whether a text can be stored exactly in the column's database field, as the server declares
// the field: Refused gives the reason (characters its character set lacks, or longer than the
// field); Unknown when the server could not be asked (the source has said why).
struct StopTextCheck {
    enum class Verdict { Fits, Refused, Unknown };
    Verdict verdict = Verdict::Fits;
    QString reason;
};
StopTextCheck CheckStopText(StopListSource& source, int col, const QString& text);
// The same against rules already asked.
StopTextCheck CheckStopText(const StopTextRules& rules, const QString& text);

}  // namespace stopstatus
