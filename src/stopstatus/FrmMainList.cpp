// FrmMain's work on the list: F5 and the filters, the export, the breakdown (F9), the next row
// without a reason (F6), the grid's clicks and keys, and long work held as F5 is.
#include "stopstatus/FrmMain.h"

#include "stopstatus/CallScript.h"
#include "stopstatus/FilterSettings.h"
#include "stopstatus/FrmMainPrivate.h"
#include "stopstatus/FrmStopReasonBreakdown.h"
#include "stopstatus/LongWork.h"
#include "stopstatus/StopInfoEdit.h"
#include "stopstatus/StopListRows.h"
#include "stopstatus/modStopList.h"

#include "forms/modFloatMsg.h"
#include "forms/modFormIni.h"
#include "forms/modMsgBox.h"
#include "grid/SpreadGrid.h"
#include "grid/modExcel.h"
#include "grid/modSpread60.h"
#include "platform/UiService.h"
#include "platform/ui/WorkArea.h"
#include "util/VbConvert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>
#include <optional>

namespace stopstatus {

using namespace frm_main;

void FrmMain::holdForLongWork(QWidget* alsoHeld, const grid::SpreadGrid::LongWork& work, bool hourglass) {
    std::optional<platform::WaitCursor> waiting;
    if (hourglass)
        waiting.emplace();
    LongWork held(*this, *StatusBar1_);
    if (alsoHeld)
        held.holdToo(*alsoHeld);
    held.run(work);
}

StopListSource& FrmMain::source() const {
    if (!options_.source)
        throw platform::AppError(platform::kErrInvalidCall, kForm,
                                 QStringLiteral("데이터베이스 연결이 없습니다."));
    return *options_.source;
}

void FrmMain::cmdQuery_Click() {
    guarded("cmdQuery_Click")([this] {
        platform::WaitCursor hourglass;
        LongWork work(*this, *StatusBar1_);
        QueryStopList(
            source(), currentFilter(), *spMain_,
            [this](const QString& text) { panelStopCnt_->setText(text); },
            [&work](long rows) { work.step(rows, 0); });
        // The database may have changed even where the list looks the same (an empty list stays
        // empty): the trend is read again after every F5.
        if (breakdown_)
            breakdown_->filtersChanged();
    });
}

FrmStopReasonBreakdown* FrmMain::breakdown() const { return breakdown_; }

StopListFilter FrmMain::currentFilter() const {
    StopListFilter filter;
    filter.from = dpDate_[0]->date();
    filter.to = dpDate_[1]->date();
    filter.stopExcept = cmbStopExcept_->currentIndex();
    filter.processed = cmbYn_->currentIndex();
    filter.threeMonthLimit = chk3MonthLimit_->isChecked();
    return filter;
}

void FrmMain::btnExcel_Click() {
    guarded("btnExcel_Click")([this] {
        LongWork work(*this, *StatusBar1_);
        QObject progressOfThisExport;  // the progress reaches the work only while it runs
        connect(spMain_, &grid::SpreadGrid::ExportProgress, &progressOfThisExport,
                [&work](int rowsWritten, int rowCount) {
                    work.step(rowsWritten, rowCount);
                    work.keepPainting();
                });
        grid::ExportToExcelFile(spMain_, {.sheetName = QStringLiteral("Sheet1"),
                                          .noConfirm = false,
                                          .openAfter = true,
                                          .copyHeaders = true,
                                          .allowEmpty = false});
    });
}

void FrmMain::filterChanged(const char* procedure, int value, const FilterSetting& setting) {
    if (!isVisible())
        return;
    if (guarded(procedure)([&] { SaveFilterSetting(options_.appTitle, setting, value); }))
        cmdQuery_Click();
}

void FrmMain::cmbStopExcept_Click() {
    filterChanged("cmbStopExcept_Click", cmbStopExcept_->currentIndex(), kStopExceptSetting);
}
void FrmMain::cmbYn_Click() { filterChanged("cmbYn_Click", cmbYn_->currentIndex(), kProcessedSetting); }
void FrmMain::chk3MonthLimit_Click() {
    filterChanged("chk3MonthLimit_Click", chk3MonthLimit_->isChecked() ? 1 : 0, kThreeMonthSetting);
}

void FrmMain::bntHelpmark_Click() {
    guarded("bntHelpmark_Click")([] { forms::MsgInfo(CallScriptText(), QString()); });
}

void FrmMain::cmdBreakdown_Click() {
    guarded("cmdBreakdown_Click")([this] {
        // One window, over the grid itself: it follows every query and edit while it is open.
        if (!breakdown_) {
            FrmStopReasonBreakdown::Inputs inputs;
            inputs.runLong = [this](QWidget* alsoHeld, const auto& work) {
                holdForLongWork(alsoHeld, work, false);
            };
            inputs.source = options_.source;
            inputs.filters = [this] { return currentFilter(); };
            breakdown_ =
                new FrmStopReasonBreakdown(StopListRows(*spMain_->spreadModel()), std::move(inputs), this);
            breakdown_->setAttribute(Qt::WA_DeleteOnClose);
            // Over this window and wholly inside the work area, its buttons in reach; where the
            // user puts it afterwards is left alone.
            platform::PlaceOverOwner(breakdown_, this);
        }
        breakdown_->show();
        breakdown_->raise();
        breakdown_->activateWindow();
    });
}

int NextUnhandledRow(const StopListRows& rows, int current) {
    const int count = rows.count();
    if (count < 1)
        return -1;
    const int start = std::clamp(current + 1, 0, count);
    for (int step = 1; step <= count; ++step) {
        const int row = (start + step - 1) % count;
        if (rows.hidden(row) || !rows.listed(row))
            continue;
        if (util::Trim(rows.reason(row)).isEmpty())
            return row;
    }
    return -1;
}

void FrmMain::cmdNextUnhandled_Click() {
    guarded("cmdNextUnhandled_Click")([this] {
        const int row = NextUnhandledRow(StopListRows(*spMain_->spreadModel()), spMain_->activeRow() - 1) + 1;
        if (row == 0) {
            forms::ShowFloatMsg(QStringLiteral("처리안된 건이 없습니다."), 1000, 0);
            return;
        }
        const int col = spMain_->activeCol() >= 1 ? spMain_->activeCol() : kColAppName;
        spMain_->setActiveCell(col, row);
        spMain_->scrollTo(spMain_->model()->index(row - 1, col - 1));
        spMain_->setFocus();
    });
}

void FrmMain::spMain_Click(int col, int row) {
    guarded("spMain_Click")([&] {
        if (row < 1)
            return;
        if (!StopListRows(*spMain_->spreadModel()).text(row - 1, kColUserId).isEmpty() &&
            col == kColStopExcept)
            UpdateStopInfo(source(), *spMain_, col, row);
    });
}

void FrmMain::spMain_DblClick(int col, int row) {
    guarded("spMain_DblClick")([&] {
        if (row < 1)
            return;
        if (!StopListRows(*spMain_->spreadModel()).text(row - 1, kColUserId).isEmpty() &&
            (col == kColStopName || col == kColStopReason))
            UpdateStopInfo(source(), *spMain_, col, row);
    });
}

// A width that can't be saved (a read-only program folder) is reported once per drag; the grid
// keeps the new width.
void FrmMain::spMain_ColWidthChange(int col1, int col2) {
    guarded("spMain_ColWidthChange")([&] {
        for (int c = col1; c <= col2; ++c)
            forms::SaveSpreadColWidth(this, spMain_, c);
    });
}

void FrmMain::spMain_KeyDown(int keyCode, int shift) {
    guarded("spMain_KeyDown")([&] { grid::SpreadKeyDownShortcut(*spMain_, keyCode, shift); });
}

}  // namespace stopstatus
