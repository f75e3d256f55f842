// Export of a grid to a time-stamped .XLS file in the folder ExpExcel beside the program, with
// the column headers as the first rows, opened afterwards with the associated application.
#pragma once

#include <QString>

namespace grid {

class SpreadGrid;

// How ExportToExcelFile exports. The defaults are the main window's values; the fields that other
// screens' exports would use and that no caller here needs are accepted and have no effect.
struct ExportOptions {
    QString sheetName = QStringLiteral("Sheet1");
    bool notRead = true;          // not read by the export: no effect
    bool noConfirm = false;       // true: export without asking first
    bool workbookExport = false;  // a multi-sheet export: not offered, the one-sheet export is used
    bool openAfter = true;        // open the file with its application after a successful export
    bool copyHeaders = true;      // the column headers become the first rows of the sheet
    bool allowEmpty = false;      // true: export a grid without data rows too
    QString fileName{};           // "": "Exp" + time stamp + ".XLS"; otherwise this name in the folder
    QString folder{};             // "": the folder ExpExcel beside the program
    bool titleLine = false;       // a date-range title line above the headings: not offered
    QString titleFrom{};          // the title line's range: no effect
    QString titleTo{};
    bool rightsCheck = true;  // no rights restriction is ever set: no effect
};

// Returns the workbook's full path after a successful export, "" otherwise.
QString ExportToExcelFile(SpreadGrid* grid, const ExportOptions& options = {});

}  // namespace grid
