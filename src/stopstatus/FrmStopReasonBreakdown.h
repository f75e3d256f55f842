// FrmStopReasonBreakdown: why customers stop, for the rows the stop list shows right now. Tables
// of the totals, the reasons, the handlers and the programs, and a bar chart of the fee by
// reason. It keeps no figures of its own: every change of the list recomputes what it shows,
// and export and copy compute from the list at the moment they run.
#pragma once

#include "stopstatus/BreakdownTables.h"
#include "stopstatus/FeeBarChart.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class QTableWidget;
class QTimer;

namespace grid {
class SpreadGrid;
}

namespace stopstatus {

class FrmStopReasonBreakdown : public QWidget {
    Q_OBJECT
public:
    // A window of its own over the given list; parent owns it (it closes with its parent).
    explicit FrmStopReasonBreakdown(grid::SpreadGrid& list, QWidget* parent = nullptr);

    // Recomputes from the list now. Changes of the list ask for this by themselves, once per turn
    // of the event loop; a list being filled (drawing off) is read when its drawing comes back on.
    void refresh();

    // --- Event handlers (also callable by tests) ---
    // Writes the tables to a time-stamped .XLS in folder (the program's ExpExcel folder when
    // empty) and opens it; returns its path, "" when it failed (after saying why).
    QString cmdExcel_Click(const QString& folder = QString());
    void cmdCopy_Click();  // the tables, tab-separated, to the clipboard

    // What the window shows: the summary, reason, handler and program tables, and the chart.
    QTableWidget* table(int index) const { return tables_.at(index); }
    FeeBarChart* chart() const { return chart_; }

private:
    StopReasonBreakdown current() const;  // of the list as it is now
    void showTables(const std::vector<BreakdownTable>& tables);
    void listChanged();

    QPointer<grid::SpreadGrid> list_;
    QTimer* pending_ = nullptr;
    std::vector<QTableWidget*> tables_;
    FeeBarChart* chart_ = nullptr;
    QPushButton* cmdExcel_ = nullptr;
    QPushButton* cmdCopy_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};

}  // namespace stopstatus
