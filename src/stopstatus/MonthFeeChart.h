// MonthFeeChart: the trend's chart, one vertical bar of the fee per month, oldest at the left,
// with the handled share as a line over them, painted as the breakdown's FeeBarChart is (its
// colours, its title). Where everything goes is MonthChartLayout's work.
#pragma once

#include "stopstatus/MonthChartLayout.h"

#include "stopstatus/ChartWidget.h"

#include <QColor>
#include <vector>

class QPainter;

namespace stopstatus {

class MonthFeeChart : public ChartWidget {
    Q_OBJECT
public:
    explicit MonthFeeChart(QWidget* parent = nullptr);

    // Shows these months in place of the ones shown.
    void setMonths(const std::vector<MonthBar>& months);

    // Where each part is drawn at the widget's present size and font.
    MonthChartLayout monthLayout() const;

    // The colour of every bar, and of the share's line.
    static QColor barColor();
    static QColor shareColor();

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void describe();

    std::vector<MonthBar> months_;
};

}  // namespace stopstatus
