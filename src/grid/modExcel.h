// Export of a grid to a time-stamped .XLS file in the folder ExpExcel beside the program, with
// the column headers as the first rows, opened afterwards with the associated application.
#pragma once

#include <QString>

namespace grid {

class SpreadGrid;

// How ExportToExcelFile exports. The defaults are the main window's values.
struct ExportOptions {
    // The first sheet's name; a list longer than a sheet goes on in "Sheet1 2", "Sheet1 3", ...
    QString sheetName = QStringLiteral("Sheet1");
    bool noConfirm = false;   // true: export without asking first
    bool openAfter = true;    // open the file with its application after a successful export
    bool copyHeaders = true;  // the column headers become the first rows of the sheet
    bool allowEmpty = false;  // true: export a grid without data rows too
    QString fileName{};       // "": "Exp" + time stamp + ".XLS"; otherwise this name in the folder
    QString folder{};         // "": the folder ExpExcel beside the program
};

// Returns the workbook's full path after a successful export, "" otherwise.
QString ExportToExcelFile(SpreadGrid* grid, const ExportOptions& options = {});

}  // namespace grid
