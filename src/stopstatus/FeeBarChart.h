// FeeBarChart: the breakdown's horizontal bar chart of the fee by reason, largest at the top,
// painted by the program itself so that it looks the same on every platform. Each bar carries
// its fee written as the program writes money ("2,013,000"); the fee axis is labelled in the
// same form and reaches past the largest bar, so that its label has room. Where everything goes
// is FeeChartLayout's work; this widget only paints it, in its own font (sized in points).
#pragma once

#include "stopstatus/FeeChartLayout.h"

#include "stopstatus/ChartWidget.h"

#include <QColor>
#include <vector>

namespace stopstatus {

class FeeBarChart : public ChartWidget {
    Q_OBJECT
public:
    explicit FeeBarChart(QWidget* parent = nullptr);

    // Shows these bars (in FeeBars' order, the largest first) in place of the ones shown.
    void setBars(const std::vector<FeeBar>& bars);

    // Where each part is drawn at the widget's present size and font.
    FeeChartLayout chartLayout() const;

    // The colour of every bar (and of nothing else in the chart).
    static QColor barColor();

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void describe();

    std::vector<FeeBar> bars_;
};

}  // namespace stopstatus
