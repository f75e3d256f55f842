// The tables of the breakdown window's tabs: read-only, whole rows selected, each cell's text
// its own tip (a narrow window cuts the long reasons), numbers standing right.
#pragma once

#include "stopstatus/BreakdownTables.h"

class QTableWidget;
class QWidget;

namespace stopstatus {

QTableWidget* NewBreakdownTable(QWidget* parent);
// Puts a table's headings and cells in place.
void FillBreakdownTable(QTableWidget& t, const BreakdownTable& data);

}  // namespace stopstatus
