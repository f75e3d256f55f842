// What the window-layout files need of a grid: its column widths, font size and row heights,
// named as the grid control's own properties. The grid control implements it, so that the layout
// files never depend on the grid itself.
#pragma once

class QWidget;

namespace forms {

class LayoutGrid {
public:
    // The grid as a control of its window: its name, its "index" property, whether it is shown.
    virtual const QWidget& control() const = 0;
    virtual int maxCols() const = 0;
    // Widths in the grid's unit; an invalid width raises error 380.
    virtual double colWidth(int col) const = 0;
    virtual void setColWidth(int col, double width) = 0;
    // The font size of a block of cells (-1 = all columns or rows, row 0 = the column headers).
    virtual void setFontSize(int col, int row, double points) = 0;
    // Row -1 = every data row, row 0 = the column-header row.
    virtual void setRowHeight(int row, double height) = 0;

protected:
    ~LayoutGrid() = default;
};

}  // namespace forms
