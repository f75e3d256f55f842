// Export of a grid to a time-stamped .XLS file in the folder ExpExcel beside the program, with
// the column headers as the first rows, opened afterwards with the associated application.
#pragma once

#include <QString>

namespace grid {

class SpreadGrid;

// Returns the workbook's full path after a successful export, "" otherwise. The arguments are
// the ones the main window passes by default. Implemented besides those: noConfirm, openAfter,
// copyHeaders, allowEmpty, fileName and folder; a title line and a multi-sheet export are not
// (no caller uses them), nor does the rights check restrict anything.
QString ExportToExcelFile(SpreadGrid* grid, const QString& sheetName = QStringLiteral("Sheet1"),
                          bool notRead = true, bool noConfirm = false, bool workbookExport = false,
                          bool openAfter = true, bool copyHeaders = true, bool allowEmpty = false,
                          const QString& fileName = QString(), const QString& folder = QString(),
                          bool titleLine = false, const QString& titleFrom = QString(),
                          const QString& titleTo = QString(), bool rightsCheck = true);

}  // namespace grid
