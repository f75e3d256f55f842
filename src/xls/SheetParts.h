// How a source longer than one sheet is spread over the sheets of a workbook: which of its rows
// each sheet holds, and the sheets' names.
#pragma once

#include <QString>
#include <vector>

namespace xls {

// One sheet: the source's heading rows (repeated on every sheet), then its data rows
// [firstRow, endRow).
struct SheetPart {
    QString name;
    int firstRow = 0;
    int endRow = 0;
};

// Whether Excel takes name for a sheet: 1 to 31 characters, none of []:*?/\.
bool ValidSheetName(const QString& name);

// The name of the sheet after the first: the first's name, a space and the sheet's number (2,
// 3, ...), the first name shortened where the whole would be longer than a sheet name may be,
// and never the same name as the first sheet's (Excel tells names apart without regard to case).
QString FurtherSheetName(const QString& firstName, int number);

// The sheets for rows rows of which the first headingRows are headings, each at most
// rowsPerSheet rows high (headings included): as many as the data rows need, at least one, the
// first named firstName. headingRows must be less than rowsPerSheet.
std::vector<SheetPart> SplitIntoSheets(const QString& firstName, int rows, int headingRows, int rowsPerSheet);

}  // namespace xls
