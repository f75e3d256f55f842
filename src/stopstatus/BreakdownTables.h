// The stop-reason breakdown as the tables its window shows, copies and exports: one source for
// all three, so that what is copied or exported is what is shown.
#pragma once

#include "stopstatus/StopReasonBreakdown.h"
#include "stopstatus/StopTrend.h"
#include "xls/XlsWriter.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace stopstatus {

struct TableCell {
    QString text;                  // as shown
    std::optional<double> number;  // a figure: written to a workbook as a number
};

struct BreakdownTable {
    QString title;
    QStringList headers;
    std::vector<std::vector<TableCell>> rows;
};

// What a reason, handler or program that was never entered shows.
QString NotEnteredLabel();

// Summary (total, handled, not handled), per reason, per handler, per program.
std::vector<BreakdownTable> BreakdownTables(const StopReasonBreakdown& b);

// The trend, one line per month (oldest first): count, fee, handled count and share, and the
// count of each of the five most frequent reasons.
BreakdownTable StopTrendTable(const StopTrend& trend);

// Tab-separated text for a spreadsheet: per table its title, its headings and its rows, with an
// empty line between tables. Tabs and line breaks inside a text become blanks.
QString TablesAsTsv(const std::vector<BreakdownTable>& tables);

// The tables one under the other on one sheet of an .XLS workbook, titles and headings in bold.
// False (and no file) when it can't be written; *error says why.
bool WriteTablesXls(const QString& path, const std::vector<BreakdownTable>& tables, xls::WriteError* error,
                    const QString& sheetName = QString());

// The names of the sheet: the breakdown's (the default) and the trend's.
QString BreakdownSheetName();
QString TrendSheetName();

// The chart's bar labels: long reasons cut to maxChars with "…", a never-entered reason shown as
// such, the folded bar as "기타", and every label made unique (two reasons cut to one text would
// read as one) by " (2)", " (3)"... in order.
QStringList FeeBarLabels(const std::vector<FeeBar>& bars, int maxChars = 18);

}  // namespace stopstatus
