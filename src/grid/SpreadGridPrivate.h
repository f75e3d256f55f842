// The grid control's own state beside its model, and the translation of its numbering into the
// model's, shared by the files that implement the control (SpreadGrid*.cpp). Not for its users.
#pragma once

#include "grid/SpreadGrid.h"
#include "grid/SpreadModel.h"

#include <QAbstractButton>
#include <array>
#include <map>
#include <vector>

namespace grid {

inline constexpr double kDefaultColWidth = 8.0;
inline constexpr double kDefaultRowHeight = 12.0;
inline constexpr double kDefaultRowHeaderWidth = 4.0;

// The grid counts columns and rows from 1, with 0 for the headers and -1 for all of them; the
// model counts from 0, as Qt does, with kHeader and kAll. These translate once, at the call.
inline constexpr int kHeaderRowsAddressed = 100;  // -1000 ... -900 address column-header rows

inline int ModelColumn(int col) {
    return col >= 1    ? col - 1
           : col == 0  ? SpreadModel::kHeader
           : col == -1 ? SpreadModel::kAll
                       : SpreadModel::kNowhere;
}

// Column-header rows, as 0 or as -1000, -999, ..., are the one header row of formats.
inline int ModelRow(int row) {
    if (row >= 1)
        return row - 1;
    if (row == 0 || (row >= kFirstHeaderRow && row <= kFirstHeaderRow + kHeaderRowsAddressed))
        return SpreadModel::kHeader;
    return row == -1 ? SpreadModel::kAll : SpreadModel::kNowhere;
}

// The column-header row a row number addresses for texts (0 and -1000: the first, -999: the
// second, ...), or -1.
inline int HeaderRowOf(int row) {
    if (row == 0)
        return 0;
    return row >= kFirstHeaderRow && row <= kFirstHeaderRow + kHeaderRowsAddressed ? row - kFirstHeaderRow
                                                                                   : -1;
}

struct SpreadGrid::Private {
    int col = 1, row = 1;                                // the current block for property settings
    int activeCol = 1, activeRow = 1;                    // kept here too, so it survives while drawing is off
    std::vector<double> widths{kDefaultRowHeaderWidth};  // [col], 0 = the row-header column
    double defaultRowHeight = kDefaultRowHeight;
    double headerRowHeight = 0;  // 0: automatic
    std::map<int, double> rowHeights;
    int refStyle = kRefStyleDefault;
    unsigned selBackColor = 0;
    int appearanceStyle = 1, operationMode = 0;
    int selectBlockOptions = 15, userColAction = 0, textTip = 0;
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
