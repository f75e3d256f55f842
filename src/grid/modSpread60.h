// The grid routines every screen shares: the house design of a new grid, the alternating row
// colours, number cells, hidden columns, reading a cell's text and the grid shortcuts
// (Ctrl+F find, Ctrl+E hide row, Ctrl+W unhide the neighbouring rows, Ctrl+H shortcut list).
#pragma once

#include <QString>

namespace grid {

class SpreadGrid;

// Colour values (red in the lowest byte).
inline constexpr unsigned kWhite = 16777215;                // RGB(255, 255, 255)
inline constexpr unsigned kDefaultEvenRowColor = 16513523;  // RGB(243, 249, 251)
inline constexpr unsigned kSelectionColor = 12254974;       // RGB(254, 254, 186), pale yellow

// Gives a new grid the house look and behaviour: single selection, every cell locked, no beep,
// alternating row colours, pale-yellow selection, R1C1 formulas, "No" in the header corner, no
// rows yet. A failing setting is reported and the rest still applied.
void CommonSpreadDesign(SpreadGrid& sp);

unsigned GetOddRowBackColor();
// The shared setting "그리드짝수줄배경색" (application "쿼린공통", section "Config"), or
// RGB(243, 249, 251) when it is missing, not a number, out of range or 0.
unsigned GetEvenRowBackColor();

// Makes a number cell with thousands separators and the range -999999999999 to 999999999999.
struct NumberCellOptions {
    int decPlaces = 0;
    bool vCenter = false;  // centred vertically (otherwise the cell keeps its alignment)
    int row = -1;          // -1: the whole column
    bool negRed = false;   // negative numbers in red
    bool hCenter = false;  // centred horizontally
};
void SetSpreadNumberCell(SpreadGrid& sp, int col, const NumberCellOptions& options = {});
// Hides or shows a column.
void SetSpreadColHidden(SpreadGrid& sp, int col, bool hidden);
// A cell's text, "" when it can't be read; -2 for col or row means the active one.
QString GetSpreadText(const SpreadGrid& sp, int col, int row);

// The grid shortcuts, for the grid's KeyDown event (acts on Ctrl alone, Shift state 2).
void SpreadKeyDownShortcut(SpreadGrid& sp, int keyCode, int shift);
// Opens the find dialog on the grid, modally; -1 and -1 search all columns.
void ShowFindInSpread(SpreadGrid& sp, int minCol, int maxCol);
void ShowSpreadShortcutList(SpreadGrid& sp);
QString SpreadShortcutListText();

}  // namespace grid
