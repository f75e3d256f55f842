/*
 * Shows the trend tab's chart and table and decides when to read them. figuresStale marks the
 * figures stale and, while the page is open, starts a zero-interval single-shot timer whose
 * timeout waits for the busy service to be idle before reading. opened and tables read directly
 * when the figures are stale. read clears the stale flag, counts the statement, replaces trend_
 * and redraws through showFigures, which shows a failure note instead of figures when trend_ is
 * empty.
 */
#include "stopstatus/TrendPage.h"

#include "stopstatus/BreakdownTableWidget.h"
#include "stopstatus/MonthFeeChart.h"

#include "platform/AppError.h"
#include "platform/UiService.h"
#include "platform/ui/Busy.h"

#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace stopstatus {

namespace {
// read runs its work through this guard under the name "readTrend".
const platform::FormHandlers guarded(QStringLiteral("FrmStopReasonBreakdown"));
}

TrendPage::TrendPage(std::shared_ptr<StopListSource> source, FilterSource filters, OpenTest isOpen,
                     QWidget* parent)
    : QWidget(parent), source_(std::move(source)), filters_(std::move(filters)), isOpen_(std::move(isOpen)) {
    setObjectName(QStringLiteral("pageTrend"));
    auto* layout = new QVBoxLayout(this);
    chart_ = new MonthFeeChart(this);
    chart_->setObjectName(QStringLiteral("chtTrend"));
    layout->addWidget(chart_, 3);
    auto* note = new QLabel(
        QStringLiteral("그 뒤 재계약된 권한은 종료일이 늦춰져 예전 달의 중지에서 빠집니다."), this);
    note->setObjectName(QStringLiteral("lblTrendNote"));
    layout->addWidget(note);
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("lblTrendState"));
    state_->hide();
    layout->addWidget(state_);
    table_ = NewBreakdownTable(this);
    table_->setObjectName(QStringLiteral("tblTrend"));
    table_->setAccessibleName(QStringLiteral("최근 12개월 추이 표"));
    layout->addWidget(table_, 2);

    pending_ = new QTimer(this);
    pending_->setSingleShot(true);
    // Restarting a pending single-shot timer does not queue a second timeout, so a burst of
    // changes leads to a single read.
    pending_->setInterval(0);
    // Read once the list's window has no long work or wait in progress, unless a read asked for
    // meanwhile has read it since the last change.
    connect(pending_, &QTimer::timeout, this, [this] {
        platform::busy().whenIdle(pending_, [this] {
            // Checked again at idle time: if the page was closed, or opened or tables read it
            // meanwhile, nothing is sent.
            if (isOpen_() && stale_)
                read();
        });
    });
}

void TrendPage::opened() {
    if (stale_)
        read();
}

void TrendPage::figuresStale() {
    stale_ = true;
    // When the page is closed only the flag is set, and opened reads later.
    if (isOpen_())
        pending_->start();
}

std::vector<BreakdownTable> TrendPage::tables() {
    // Export reads even while the page is closed, so the copied table reflects the current
    // filters.
    if (!trend_ || stale_)
        read();
    if (!trend_)
        return {};
    return {StopTrendTable(*trend_)};
}

void TrendPage::read() {
    guarded("readTrend")([this] {
        // Stopping the timer keeps a queued timeout from repeating this read.
        pending_->stop();
        // The flag is cleared before reading, so a failed read is not retried until the next
        // figuresStale.
        stale_ = false;
        ++reads_;
        {
            platform::WaitCursor hourglass;
            // A failed read (reported by the source) shows nothing rather than figures of another
            // filter or of before the failure.
            trend_.reset();
            trend_ = ReadStopTrend(*source_, filters_());
        }
        showFigures();
    });
}

void TrendPage::showFigures() {
    // Cleared in both branches, so neither ever keeps rows from the last read.
    table_->clearContents();
    if (!trend_) {
        table_->setRowCount(0);
        chart_->setMonths({});
        state_->setText(QStringLiteral("추이를 읽지 못했습니다. 다시 조회(F5)하면 다시 읽습니다."));
        state_->show();
        return;
    }
    state_->hide();
    FillBreakdownTable(*table_, StopTrendTable(*trend_));
    std::vector<MonthBar> bars;
    // One bar per month, zero months included, oldest first.
    for (const TrendMonth& m : trend_->months)
        bars.push_back({m.label, m.fee, m.count, m.handledShare()});
    chart_->setMonths(bars);
}

}  // namespace stopstatus
