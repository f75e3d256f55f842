// The records of one sheet: column layout, dimensions and cells, written while the cell texts
// are collected into the shared string table.
#pragma once

#include "xls/XlsWriter.h"

namespace xls {

class RecordOut;
class SharedStrings;
struct SheetPart;

// Writes the source's first headingRows rows, then the part's data rows. The first sheet of a
// workbook is the one selected when it opens. progress hears of the source's rows.
void WriteSheet(RecordOut& out, const SheetSource& source, int headingRows, const SheetPart& part,
                bool firstSheet, SharedStrings& sst, const WriteProgress& progress);

}  // namespace xls
