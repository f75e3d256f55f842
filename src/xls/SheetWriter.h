// The records of the one sheet: column layout, dimensions and cells, written while the cell
// texts are collected into the shared string table.
#pragma once

namespace xls {

class RecordOut;
class SharedStrings;
class SheetSource;

void WriteSheet(RecordOut& out, const SheetSource& source, SharedStrings& sst);

}  // namespace xls
