// Remembers per window where it was and how its grids were laid out, in one profile file per
// window: program folder/FormIni/<form name><suffix>.ini. The form name is the window's
// objectName; its grids are the children that are layout grids (LayoutGrid), named by their
// objectName (a control-array member carries its index in the dynamic property "index").
//
// Positions and sizes are stored in twips: Left/Top are the window's position (frame included)
// and Width/Height its inner size, the pair the window is restored with, so that a window that
// is saved and restored again neither grows nor shrinks by its frame.
#pragma once

#include <QString>

class QWidget;

namespace forms {

class LayoutGrid;

// The file of a window: program folder + "/FormIni/" + form name + suffix + ".ini".
QString FormIniPath(const QWidget* frm, const QString& suffix = QString());

struct LoadFormIniOptions {
    bool noSize = false;             // for other callers: no effect here
    QString suffix{};                // added to the form name in the file name
    bool allowNegativeLeft = false;  // for other callers: no effect here (a Left of 0 or below is ignored)
    bool useColumnIds = false;       // for other callers: no effect here (widths are kept by column number)
};

// Restores the window's position, size and maximised state, then each grid's column widths,
// font size and row height. A saved place that lies off every screen, or that would stick out of
// the work area of the screen it is on (saved on a larger monitor), is brought wholly inside that
// work area, the window shrunk where it is larger. No file: nothing changes (nothing is created).
// Errors other than an invalid value are shown with the file path and end the routine.
void LoadFormIni(QWidget* frm, const LoadFormIniOptions& options = {});

// Restores one grid from a built file path; index -1 when the grid is not in a control array.
void LoadSpreadIni(LayoutGrid* grid, const QString& filePath, int index);

struct SaveColWidthOptions {
    QString suffix{};                  // added to the form name in the file name
    int index = -1;                    // the grid's control-array index, -1 when it has none
    bool copySecond = false;           // for other callers: no effect here (no width is copied)
    LayoutGrid* secondGrid = nullptr;  //   the grid the width would be copied to
};

// Writes the width of column col of grid (nothing while the grid is not visible). Creates the
// folder and the file when missing. Errors (AppError) go to the caller.
void SaveSpreadColWidth(QWidget* frm, LayoutGrid* grid, int col, const SaveColWidthOptions& options = {});

// Writes the window's state and, unless maximised, its position and size. Nothing while the
// window is hidden or minimised. Errors (AppError) go to the caller.
void SaveFormPosition(QWidget* frm, const QString& suffix = QString());

}  // namespace forms
