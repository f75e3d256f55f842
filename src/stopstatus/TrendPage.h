// The breakdown window's second tab, "최근 12개월 추이": the last twelve months of the list, read
// from the source with the list's filters, as a month chart (MonthFeeChart) over a table. It is
// read only while it is open: when it is opened with figures that are stale, and again after
// every change of the list or the filters while it stays open.
#pragma once

#include "stopstatus/BreakdownTables.h"
#include "stopstatus/StopListSource.h"
#include "stopstatus/StopTrend.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QTableWidget;
class QTimer;

namespace stopstatus {

class MonthFeeChart;

class TrendPage : public QWidget {
    Q_OBJECT
public:
    using FilterSource = std::function<StopListFilter()>;
    // Whether the page is open now (its tab shown in a visible window).
    using OpenTest = std::function<bool()>;

    TrendPage(std::shared_ptr<StopListSource> source, FilterSource filters, OpenTest isOpen, QWidget* parent);

    // The page was opened: stale figures are read now.
    void opened();
    // The list or the filters changed: read again, once the event loop turns, while open; else
    // when next opened.
    void figuresStale();
    // The table as exported and copied, read first when stale; none when it can't be read (the
    // source said why).
    std::vector<BreakdownTable> tables();

    // The trend as last read; nothing before the first read or after a failed one.
    const std::optional<StopTrend>& trend() const { return trend_; }
    QTableWidget* table() const { return table_; }
    MonthFeeChart* chart() const { return chart_; }
    // Statements sent so far.
    int reads() const { return reads_; }

private:
    void read();
    void showFigures();

    std::shared_ptr<StopListSource> source_;
    FilterSource filters_;
    OpenTest isOpen_;
    MonthFeeChart* chart_ = nullptr;
    QLabel* state_ = nullptr;
    QTableWidget* table_ = nullptr;
    QTimer* pending_ = nullptr;
    std::optional<StopTrend> trend_;
    bool stale_ = true;
    int reads_ = 0;
};

}  // namespace stopstatus
