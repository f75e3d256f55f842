/*
 * Applies the shared grid setup and the small helpers that screens call on a SpreadGrid.
 * CommonSpreadDesign runs each setting in its own reporting step, so one failure does not stop the
 * rest. It takes its row colours from the two getters, and the even-row colour comes from the
 * shared settings store. The key handler sends Ctrl+F and Ctrl+H to the find dialog and the
 * shortcut message box, and hides or unhides rows on the grid itself.
 */
#include "grid/modSpread60.h"

#include "grid/FrmFindInSpread.h"
#include "grid/SpreadGrid.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/UiService.h"
#include "util/VbConvert.h"

#include <cmath>
#include <limits>

namespace grid {

void CommonSpreadDesign(SpreadGrid& sp) {
    // The house design reports a failing setting and goes on with the next one. Some of its
    // settings are ones this grid accepts and ignores (SpreadGrid.h says which, and why).
    const platform::ReportAndGoOn DesignStep(QStringLiteral("CommonSpreadDesign"),
                                             QStringLiteral("MduSpread"));
    DesignStep([&] { sp.setAppearanceStyle(0); });
    DesignStep([&] { sp.setOperationMode(3); });
    DesignStep([&] { sp.setCursorType(0); });
    DesignStep([&] { sp.setCursorStyle(2); });
    DesignStep([&] { sp.setSelectBlockOptions(0); });
    DesignStep([&] { sp.setLock(-1, -1, true); });
    DesignStep([&] { sp.setNoBeep(true); });
    DesignStep([&] { sp.setUserColAction(kUserColActionSort); });
    DesignStep([&] { sp.setDAutoCellTypes(true); });
    DesignStep([&] { sp.setBackColorStyle(1); });
    DesignStep([&] { sp.setSelBackColor(kSelectionColor); });
    DesignStep([&] { sp.setTextTip(1); });
    DesignStep([&] { sp.setMaxRows(0); });
    DesignStep([&] { sp.setRefStyle(kRefStyleR1C1); });
    DesignStep([&] { sp.setOddEvenRowColor(GetOddRowBackColor(), 0, GetEvenRowBackColor(), 0); });
    // Action keys 0 to 2 are each cleared in a separate step, so one failure still lets the others
    // be set. The lambda runs inside the iteration, so capturing action by reference reads the
    // current value.
    for (int action = 0; action <= 2; ++action)
        DesignStep([&] { sp.setActionKey(action, false, false, 0); });
    // Only a grid that shows row headers gets "No" in its corner cell. When there is more than one
    // header row, a span sized by colHeaderRows is also added from that cell.
    DesignStep([&] {
        if (sp.rowHeadersShow()) {
            sp.setText(0, 0, QStringLiteral("No"));
            if (sp.colHeaderRows() > 1)
                sp.addCellSpan(0, 0, 1, sp.colHeaderRows());
        }
    });
}

unsigned GetOddRowBackColor() { return kWhite; }

unsigned GetEvenRowBackColor() {
    QString text = platform::GetSetting(QStringLiteral("쿼린공통"), QStringLiteral("Config"),
                                        QStringLiteral("그리드짝수줄배경색"), QStringLiteral("0"));
    // Val's result is rounded to a whole number, so "16513523.4" gives 16513523. The default "0"
    // and anything outside int32 fall back to the default colour. A negative value passes and is
    // reinterpreted through int32, so -1 becomes 4294967295.
    double value = std::nearbyint(util::Val(text));
    // A value that doesn't fit a colour is treated like a missing one rather than stopping the design.
    if (value == 0 || !std::isfinite(value) || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        return kDefaultEvenRowColor;
    return static_cast<unsigned>(static_cast<int32_t>(value));
}

void SetSpreadNumberCell(SpreadGrid& sp, int col, const NumberCellOptions& options) {
    const int row = options.row;
    sp.setCellType(col, row, kCellTypeNumber);
    sp.setTypeNumberDecPlaces(col, row, options.decPlaces);
    sp.setTypeNumberShowSep(col, row, true);
    sp.setTypeNumberMax(col, row, 999999999999.0);
    sp.setTypeNumberMin(col, row, -999999999999.0);
    if (options.vCenter)
        sp.setTypeVAlign(col, row, kVAlignCenter);
    if (options.hCenter)
        sp.setTypeHAlign(col, row, kHAlignCenter);
    if (options.negRed)
        sp.setTypeNegRed(col, row, true);
}

void SetSpreadColHidden(SpreadGrid& sp, int col, bool hidden) { sp.setColHidden(col, hidden); }

QString GetSpreadText(const SpreadGrid& sp, int col, int row) {
    // -2 is replaced by the active column or row before reading. If getText fails, an empty string
    // is returned instead of whatever value holds.
    if (col == -2)
        col = sp.activeCol();
    if (row == -2)
        row = sp.activeRow();
    QString value;
    return sp.getText(col, row, value) ? value : QString();
}

void SpreadKeyDownShortcut(SpreadGrid& sp, int keyCode, int shift) {
    // Only the exact state 2 acts, so Ctrl combined with Shift or Alt does nothing.
    if (shift != 2)
        return;
    switch (keyCode) {
    case 70:  // F
        ShowFindInSpread(sp, -1, -1);
        break;
    case 69:  // E: hide the current row
        if (sp.activeRow() != 0)
            sp.setRowHidden(sp.activeRow(), true);
        break;
    case 87: {  // W: unhide the rows just above and below
        int active = sp.activeRow();
        // These bounds leave row 0 and rows past maxRows alone: with the active row at 1, only row
        // 2 is unhidden.
        if (active > 1)
            sp.setRowHidden(active - 1, false);
        if (active < sp.maxRows())
            sp.setRowHidden(active + 1, false);
        break;
    }
    case 72:  // H
        ShowSpreadShortcutList(sp);
        break;
    default: break;
    }
}

void ShowFindInSpread(SpreadGrid& sp, int minCol, int maxCol) {
    FrmFindInSpread dialog(&sp);
    dialog.SetFormInit(&sp, minCol, maxCol);
    dialog.exec();
}

QString SpreadShortcutListText() {
    return QStringLiteral(
        " - Ctrl + H : 단축키 목록보기\r\n\r\n"
        " - Ctrl + F : 찾기\r\n\r\n"
        " - Ctrl + E : 행숨김\r\n\r\n"
        " - Ctrl + W : 행숨김 취소(아래/위행)");
}

void ShowSpreadShortcutList(SpreadGrid& sp) {
    platform::ui().msgBox(SpreadShortcutListText(), platform::kOkOnly | platform::kInformation,
                          QStringLiteral("시트내 단축키 목록"));
    // Focus goes back to the grid once the message box call returns.
    sp.setFocus();
}

}  // namespace grid
