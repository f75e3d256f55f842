// The cell formats of a workbook: the fonts and the extended formats (XF records) that cells
// refer to by index, one for each combination of bold, horizontal and vertical alignment.
#pragma once

#include <cstdint>

namespace xls {

class RecordOut;
struct Cell;

// The XF of a cell with no format of its own (not bold, general, bottom), also the columns'.
inline constexpr uint16_t kXfDefault = 15;

// The format index of a cell.
uint16_t XfIndexOf(const Cell& cell);

// The FONT and XF records of the workbook globals, in the order the indexes above refer to.
void WriteFonts(RecordOut& out);
void WriteXfs(RecordOut& out);

}  // namespace xls
