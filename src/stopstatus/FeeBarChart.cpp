#include "stopstatus/FeeBarChart.h"

#include "stopstatus/BreakdownTables.h"
#include "stopstatus/ChartLook.h"

#include <QPainter>
#include <cmath>
#include <limits>

namespace stopstatus {

using namespace chart;

FeeBarChart::FeeBarChart(QWidget* parent) : ChartWidget(parent) {
    setAccessibleName(QStringLiteral("중지사유별 금액 차트"));
    describe();
}

QColor FeeBarChart::barColor() { return kBar; }

void FeeBarChart::setBars(const std::vector<FeeBar>& bars) {
    bars_ = bars;
    describe();
    updateGeometry();  // more bars need more height
    update();
}

// What a screen reader says of the chart: its bars, as the picture shows them, with the names
// whole.
void FeeBarChart::describe() {
    const QStringList names = FeeBarLabels(bars_, std::numeric_limits<int>::max());
    QStringList lines;
    for (size_t i = 0; i < bars_.size(); ++i)
        lines << names[qsizetype(i)] + QStringLiteral(" ") + bars_[i].fee.text();
    setAccessibleDescription(lines.isEmpty() ? QStringLiteral("막대 없음")
                                             : lines.join(QStringLiteral("; ")));
}

FeeChartLayout FeeBarChart::chartLayout() const {
    return LayOutFeeChart(bars_, QSizeF(size()), QFontMetricsF(font(), this),
                          QFontMetricsF(titleFont(), this));
}

QSize FeeBarChart::minimumSizeHint() const {
    return FeeChartMinimumSize(bars_, QFontMetricsF(font(), this), QFontMetricsF(titleFont(), this)).toSize();
}

void FeeBarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    const FeeChartLayout chart = chartLayout();

    p.setFont(titleFont());
    p.setPen(kText);
    p.drawText(chart.titleBox, Qt::AlignHCenter | Qt::AlignVCenter, chart.title);

    // Grid lines, tick marks and the zero line first, so that the bars lie over them.
    const QRectF& plot = chart.plot;
    p.setFont(font());
    for (const AxisTick& tick : chart.ticks) {
        const qreal x = std::round(tick.x);
        p.setPen(kGrid);
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.setPen(kAxis);
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, tick.textBox.top()));
        p.setPen(kText);
        p.drawText(tick.textBox, Qt::AlignCenter, tick.text);
    }
    p.setPen(kAxis);
    p.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
    p.drawLine(QPointF(chart.zeroX, plot.top()), QPointF(chart.zeroX, plot.bottom()));

    for (const ChartBar& bar : chart.bars) {
        p.fillRect(bar.bar, kBar);  // whole pixels, no smoothing: one colour edge to edge
        p.setPen(kText);
        p.drawText(bar.nameBox, Qt::AlignRight | Qt::AlignVCenter, bar.name);
        p.setPen(bar.feeInside ? kTextOnBar : kText);
        p.drawText(bar.feeBox, Qt::AlignCenter, bar.feeText);
    }
}

}  // namespace stopstatus
