// What a refused export tells the user: "엑셀로 내보내기에 실패했습니다." and, on the line under
// it, why, in Korean. One translation of the .XLS writer's failure kinds for every export of the
// program (a grid's F8, the breakdown's tables); the writer's own English detail goes to logs only.
#pragma once

#include "xls/XlsWriter.h"

#include <QString>

namespace grid {

struct ExportTarget {
    QString folder;     // where the workbook was to go
    QString sheetName;  // the first sheet's name
};

// Why the workbook was not written ("" when the writer gave no reason).
QString ExportFailureReason(const xls::WriteError& error, const ExportTarget& target);

// The whole message: the failure, and the reason under it when there is one.
QString ExportFailureMessage(const xls::WriteError& error, const ExportTarget& target);

}  // namespace grid
