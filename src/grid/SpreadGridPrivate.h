// The grid control's own state beside its model, shared by the files that implement the control
// (SpreadGrid.cpp, SpreadGridSort.cpp, SpreadGridEvents.cpp). Not for its users.
#pragma once

#include "grid/SpreadGrid.h"

#include <QAbstractButton>
#include <array>
#include <map>
#include <vector>

namespace grid {

inline constexpr double kDefaultColWidth = 8.0;
inline constexpr double kDefaultRowHeight = 12.0;
inline constexpr double kDefaultRowHeaderWidth = 4.0;

struct SpreadGrid::Private {
    int col = 1, row = 1;                                // the current block for property settings
    int activeCol = 1, activeRow = 1;                    // kept here too, so it survives while drawing is off
    std::vector<double> widths{kDefaultRowHeaderWidth};  // [col], 0 = the row-header column
    double defaultRowHeight = kDefaultRowHeight;
    double headerRowHeight = 0;  // 0: automatic
    std::map<int, double> rowHeights;
    int refStyle = kRefStyleDefault;
    unsigned selBackColor = 0;
    bool printColHeaders = true, printRowHeaders = true;
    int appearanceStyle = 1, operationMode = 0, cursorType = 0, cursorStyle = 0;
    int selectBlockOptions = 15, userColAction = 0, backColorStyle = 0, textTip = 0;
    bool noBeep = false, dAutoCellTypes = true;
    struct ActionKey {
        bool shift, ctrl;
        int key;
    };
    std::map<int, ActionKey> actionKeys;
    std::vector<std::array<int, 4>> spans;

    bool programmaticResize = false;
    bool headerPressed = false;
    int changedFrom = 0, changedTo = 0;  // columns resized by the user, waiting for the release
    int sortCol = 0;                     // 0: not sorted
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    SpreadGrid::LongWorkRunner longWork;
    QAbstractButton* corner = nullptr;
};

}  // namespace grid
