// FrmStopReasonBreakdown: why customers stop, for the rows the stop list shows right now. Tables
// of the totals, the reasons, the handlers and the programs, and a bar chart of the fee by
// reason. It keeps no figures of its own: every change of the list recomputes what it shows,
// and export and copy compute from the list at the moment they run.
// A second tab shows the trend over the last twelve months, read from the database with the
// list's filters, only while that tab is open: again after every change of the list (F5, an
// edit) and of the filters or the period.
#pragma once

#include "stopstatus/BreakdownTables.h"
#include "stopstatus/FeeBarChart.h"
#include "stopstatus/StopListRows.h"
#include "stopstatus/StopTrend.h"

#include "grid/SpreadGrid.h"

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace stopstatus {

class MonthFeeChart;
class TrendPage;

class FrmStopReasonBreakdown : public QWidget {
    Q_OBJECT
public:
    // The main window's filters and period as they are now.
    using FilterSource = std::function<StopListFilter()>;

    struct Inputs {
        // Runs a long reading of the list held as the list's window holds its own long work
        // (input off, repaints, progress in its status bar), this window held too; empty: the
        // reading runs as one call.
        grid::SpreadGrid::LongWorkRunner runLong;
        // The trend's data and the filters it is read with; without both there is no trend tab.
        std::shared_ptr<StopListSource> source;
        FilterSource filters;
    };

    // A window of its own over the given list; parent owns it (it closes with its parent).
    explicit FrmStopReasonBreakdown(StopListRows list, Inputs inputs = {}, QWidget* parent = nullptr);

    // Recomputes from the list now (and reads the trend again when its tab is open). Changes of
    // the list ask for this by themselves, once per turn of the event loop; a list being filled
    // (drawing off) is read when its drawing comes back on.
    void refresh();
    // The filters or the period changed: the trend is read again (at once when its tab is open,
    // else when it is opened).
    void filtersChanged();

    // The tabs: the period's breakdown (0) and the trend (1).
    QTabWidget* tabs() const { return tabs_; }
    void showTrend();  // opens the trend's tab
    // The trend's page; nothing without a source.
    TrendPage* trendPage() const { return trendPage_; }
    // The trend as last read; nothing before the tab was opened or after a failed read.
    const std::optional<StopTrend>& trend() const;
    QTableWidget* trendTable() const;
    MonthFeeChart* trendChart() const;
    // Statements sent for the trend so far.
    int trendReads() const;

    // --- Event handlers (also callable by tests) ---
    // Writes the tables of the open tab to a time-stamped .XLS in folder (the program's ExpExcel
    // folder when empty) and opens it; returns its path, "" when it failed (after saying why).
    QString cmdExcel_Click(const QString& folder = QString());
    void cmdCopy_Click();  // the open tab's tables, tab-separated, to the clipboard

    // What the window shows: the summary, reason, handler and program tables, and the chart.
    QTableWidget* table(int index) const { return tables_.at(index); }
    FeeBarChart* chart() const { return chart_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StopReasonBreakdown current() const;  // of the list as it is now
    StopReasonBreakdown currentHeld();    // the same, the windows answering meanwhile
    void showTables(const std::vector<BreakdownTable>& tables);
    void listChanged();
    bool trendOpen() const;
    std::vector<BreakdownTable> openTables();
    void fitTables();

    StopListRows list_;
    QPointer<const grid::SpreadModel> model_;  // the list's, while it lasts
    grid::SpreadGrid::LongWorkRunner runLong_;
    std::shared_ptr<StopListSource> source_;
    QTimer* pending_ = nullptr;
    std::vector<QTableWidget*> tables_;
    std::vector<QGroupBox*> boxes_;
    QWidget* tablesPane_ = nullptr;
    FeeBarChart* chart_ = nullptr;
    FilterSource filters_;
    QTabWidget* tabs_ = nullptr;
    TrendPage* trendPage_ = nullptr;
    QPushButton* cmdExcel_ = nullptr;
    QPushButton* cmdCopy_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};

}  // namespace stopstatus
