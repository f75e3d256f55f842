// Recording stop information in the grid: the handler (column 51) and stop reason (52) by double
// click and an input box, the exclude flag (53) by a single click. Each change is one UPDATE of
// app_priv and reaches the cell only when the database changed a row.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace grid {
class SpreadGrid;
}

namespace stopstatus {

// " WHERE user_id = '<id>' and app_id = <n>" for the row's privilege, with the user id escaped
// for the connection; empty (after telling the user to choose a customer) when the row has none.
QString BuildKeyWhere(grid::SpreadGrid& sp, int row);

// Edits cell (col, row) of an editable column; other columns are left alone.
void UpdateStopInfo(grid::SpreadGrid& sp, int col, int row);

// The values already in a column of the list, the most frequent first: what the input box
// offers while the user types.
QStringList ColumnCompletions(const grid::SpreadGrid& sp, int col);

// Whether a text can be stored exactly in the column's database field, as the server declares
// the field: Refused gives the reason (characters its character set lacks, or longer than the
// field); Unknown when the server could not be asked (the connection has said why).
struct StopTextCheck {
    enum class Verdict { Fits, Refused, Unknown };
    Verdict verdict = Verdict::Fits;
    QString reason;
};
StopTextCheck CheckStopText(int col, const QString& text);

}  // namespace stopstatus
