// The records of the one sheet: column layout, dimensions and cells, written while the cell
// texts are collected into the shared string table.
#pragma once

#include "xls/XlsWriter.h"

namespace xls {

class RecordOut;
class SharedStrings;

void WriteSheet(RecordOut& out, const SheetSource& source, SharedStrings& sst, const WriteProgress& progress);

}  // namespace xls
