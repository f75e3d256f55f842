// FrmMain's work on the list: F5 and the filters, the export, the breakdown (F9), the next row
// without a reason (F6), the grid's clicks and keys, and long work held as F5 is.
#include "stopstatus/FrmMain.h"

#include "stopstatus/CallScript.h"
#include "stopstatus/ClaimMarks.h"
#include "stopstatus/FilterSettings.h"
#include "stopstatus/FrmMainPrivate.h"
#include "stopstatus/FrmStopReasonBreakdown.h"
#include "stopstatus/LongWork.h"
#include "stopstatus/StopInfoEdit.h"
#include "stopstatus/StopListRows.h"
#include "stopstatus/RowClaims.h"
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

namespace {

// The list's source as the breakdown reads its trend with: after each trend read the main window
// shows the source's note of where the reads went, as after F5.
class TrendNoting final : public StopListSource {
public:
    TrendNoting(std::shared_ptr<StopListSource> inner, std::function<void()> afterTrend)
        : inner_(std::move(inner)), afterTrend_(std::move(afterTrend)) {}
    QString server() const override { return inner_->server(); }
    long readList(const QString& sql, const RowSink& takeRow, const std::function<void()>& startAgain) override {
        return inner_->readList(sql, takeRow, startAgain);
    }
    std::optional<std::vector<TrendGroup>> readTrend(const QString& sql) override {
        std::optional<std::vector<TrendGroup>> groups = inner_->readTrend(sql);
        afterTrend_();
        return groups;
    }
    long writeStopField(const StopKey& key, StopField field, const QString& value) override {
        return inner_->writeStopField(key, field, value);
    }
    std::optional<StopTextRules> textRules(StopField field) override { return inner_->textRules(field); }
    QString readNote() const override { return inner_->readNote(); }

private:
    std::shared_ptr<StopListSource> inner_;
    std::function<void()> afterTrend_;
};

}  // namespace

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
        // A claim left open ends with the list it was taken on.
        if (claims_)
            claims_->release();
        platform::WaitCursor hourglass;
        LongWork work(*this, *StatusBar1_);
        QueryStopList(
            source(), currentFilter(), *spMain_,
            [this](const QString& text) { panelStopCnt_->setText(text); },
            [&work](long rows) { work.step(rows, 0); });
        showReadNote();
        // The database may have changed even where the list looks the same (an empty list stays
        // empty): the trend is read again after every F5.
        if (breakdown_)
            breakdown_->filtersChanged();
        if (marks_)
            marks_->resume();
    });
}

void FrmMain::showReadNote() {
    const QString note = source().readNote();
    panelReadNote_->setText(note);
    panelReadNote_->setVisible(!note.isEmpty());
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
    guarded("bntHelpmark_Click")([this] {
        // The script is read to the customer of the current row: that row is claimed while it is
        // open. Without a listed row it is only shown, as before.
        const StopListRows rows(*spMain_->spreadModel());
        const int row = spMain_->activeRow() - 1;
        std::optional<ClaimScope> claim;
        if (claims_ && row >= 0 && row < rows.count() && rows.listed(row)) {
            claim.emplace(*claims_, rows.key(row));
            if (!claim->granted())
                return;
        }
        forms::MsgInfo(CallScriptText(), QString());
    });
}

void FrmMain::cmdBreakdown_Click() {
    guarded("cmdBreakdown_Click")([this] {
        // One window, over the grid itself: it follows every query and edit while it is open.
        if (!breakdown_) {
            FrmStopReasonBreakdown::Inputs inputs;
            inputs.runLong = [this](QWidget* alsoHeld, const auto& work) {
                holdForLongWork(alsoHeld, work, false);
            };
            if (options_.source)
                inputs.source = std::make_shared<TrendNoting>(options_.source, [this] { showReadNote(); });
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

int NextUnclaimedUnhandledRow(const StopListRows& rows, int current, StopListSource& source) {
    // A few candidates per question: the first is nearly always free.
    constexpr size_t kAskedAtOnce = 8;
    const int first = NextUnhandledRow(rows, current);
    int row = first;
    while (row >= 0) {
        std::vector<int> candidates;
        std::vector<StopKey> keys;
        do {
            candidates.push_back(row);
            keys.push_back(rows.key(row));
            row = NextUnhandledRow(rows, row);
        } while (candidates.size() < kAskedAtOnce && row != first);
        const std::optional<std::vector<bool>> held = source.claimedByOthers(keys);
        if (!held)
            return candidates.front();
        for (size_t i = 0; i < candidates.size(); ++i)
            if (!(*held)[i])
                return candidates[i];
        if (row == first)
            return -1;
    }
    return -1;
}

void FrmMain::cmdNextUnhandled_Click() {
    guarded("cmdNextUnhandled_Click")([this] {
        const StopListRows rows(*spMain_->spreadModel());
        const int current = spMain_->activeRow() - 1;
        const int row =
            (options_.source ? NextUnclaimedUnhandledRow(rows, current, *options_.source)
                             : NextUnhandledRow(rows, current)) +
            1;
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
            editStopInfo(col, row);
    });
}

void FrmMain::spMain_DblClick(int col, int row) {
    guarded("spMain_DblClick")([&] {
        if (row < 1)
            return;
        if (!StopListRows(*spMain_->spreadModel()).text(row - 1, kColUserId).isEmpty() &&
            (col == kColStopName || col == kColStopReason))
            editStopInfo(col, row);
    });
}

void FrmMain::editStopInfo(int col, int row) {
    if (claims_)
        UpdateStopInfo(source(), *claims_, *spMain_, col, row);
    else
        UpdateStopInfo(source(), *spMain_, col, row);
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
