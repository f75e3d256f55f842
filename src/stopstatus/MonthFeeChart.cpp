/*
 * Paints the month chart from a layout worked out again on each paint at the widget's present size
 * and fonts. setMonths copies the months, refreshes what a screen reader is told, and asks for a
 * new geometry and a repaint. Painting goes back to front: background, title, legend, grid lines
 * with fee tick texts, share tick texts, axes, bars with their texts, then the antialiased share
 * line and its dots over the bars.
 */
#include "stopstatus/MonthFeeChart.h"

#include "stopstatus/ChartLook.h"

#include <QPainter>
#include <cmath>

namespace stopstatus {

using namespace chart;

MonthFeeChart::MonthFeeChart(QWidget* parent) : ChartWidget(parent) {
    setAccessibleName(QStringLiteral("월별 중지 금액과 처리율 차트"));
    // Sets the description for the still empty chart, so it reads "막대 없음" before any months
    // arrive.
    describe();
}

QColor MonthFeeChart::barColor() { return kBar; }
QColor MonthFeeChart::shareColor() { return kShare; }

void MonthFeeChart::setMonths(const std::vector<MonthBar>& months) {
    months_ = months;
    describe();
    // The minimum size depends on the months' fee and count texts, so the layout must ask for it
    // again.
    updateGeometry();
    update();
}

// What a screen reader says of the chart: each month's fee, count and handled share.
void MonthFeeChart::describe() {
    QStringList lines;
    // Each month reads like "2024-03 <fee> 12건 처리율 46%", the share rounded to a whole percent.
    for (const MonthBar& m : months_)
        lines << m.month + QStringLiteral(" ") + m.fee.text() + QStringLiteral(" ") +
                     QString::number(m.count) + QStringLiteral("건 처리율 ") +
                     QString::number(std::lround(m.handledShare * 100)) + QStringLiteral("%");
    setAccessibleDescription(lines.isEmpty() ? QStringLiteral("막대 없음")
                                             : lines.join(QStringLiteral("; ")));
}

MonthChartLayout MonthFeeChart::monthLayout() const {
    return LayOutMonthChart(months_, QSizeF(size()), QFontMetricsF(font(), this),
                            QFontMetricsF(titleFont(), this));
}

QSize MonthFeeChart::minimumSizeHint() const {
    return MonthChartMinimumSize(months_, QFontMetricsF(font(), this), QFontMetricsF(titleFont(), this))
        .toSize();
}

void MonthFeeChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    const MonthChartLayout chart = monthLayout();
    p.setFont(titleFont());
    p.setPen(kText);
    p.drawText(chart.titleBox, Qt::AlignHCenter | Qt::AlignVCenter, chart.title);

    p.setFont(font());
    p.fillRect(chart.feeKeyBox, kBar);
    p.drawText(chart.feeKeyText, Qt::AlignLeft | Qt::AlignVCenter, chart.feeKey);
    p.fillRect(chart.shareKeyBox, kShare);
    p.drawText(chart.shareKeyText, Qt::AlignLeft | Qt::AlignVCenter, chart.shareKey);

    const QRectF& plot = chart.plot;
    for (const MonthAxisTick& tick : chart.feeTicks) {
        // Rounds y so the grid line falls on a whole pixel.
        const qreal y = std::round(tick.y);
        p.setPen(kGrid);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(kText);
        p.drawText(tick.textBox, Qt::AlignRight | Qt::AlignVCenter, tick.text);
    }
    for (const MonthAxisTick& tick : chart.shareTicks) {
        p.setPen(kShare);
        p.drawText(tick.textBox, Qt::AlignLeft | Qt::AlignVCenter, tick.text);
    }
    p.setPen(kAxis);
    p.drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.left(), plot.bottom()));
    p.drawLine(QPointF(plot.right(), plot.top()), QPointF(plot.right(), plot.bottom()));
    // The zero line is drawn after the grid lines so it lies over the one at 0.
    p.drawLine(QPointF(plot.left(), chart.zeroY), QPointF(plot.right(), chart.zeroY));

    for (const ChartMonth& m : chart.months) {
        // Bars are filled after the grid and axes so they cover the lines they cross.
        p.fillRect(m.bar, kBar);
        p.setPen(kText);
        p.drawText(m.labelBox, Qt::AlignHCenter | Qt::AlignTop, m.label);
        p.drawText(m.feeBox, Qt::AlignCenter, m.feeText);
        p.drawText(m.countBox, Qt::AlignCenter, m.countText);
    }

    // The share as a line with a dot on each month, over the bars.
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen line(kShare);
    line.setWidthF(2);
    p.setPen(line);
    // With n months there are n−1 segments; a single month gets only its dot.
    for (size_t i = 1; i < chart.months.size(); ++i)
        p.drawLine(chart.months[i - 1].sharePoint, chart.months[i].sharePoint);
    p.setBrush(kShare);
    // The dot radius is a sixth of the line height, at least 2: a height of 18 gives 3.
    const qreal dot = std::max<qreal>(2, fontMetrics().height() / 6.0);
    for (const ChartMonth& m : chart.months)
        p.drawEllipse(m.sharePoint, dot, dot);
}

}  // namespace stopstatus
