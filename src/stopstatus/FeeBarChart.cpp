#include "stopstatus/FeeBarChart.h"

#include "stopstatus/BreakdownTables.h"

#include <QEvent>
#include <QPainter>
#include <cmath>
#include <limits>

namespace stopstatus {

namespace {

// Fixed colours, not the platform's palette: the chart reads the same on every desktop.
const QColor kBackground(255, 255, 255);
const QColor kText(32, 32, 32);
const QColor kGrid(224, 224, 224);
const QColor kAxis(128, 128, 128);
const QColor kBar(59, 111, 182);
const QColor kTextOnBar(255, 255, 255);
const QColor kShare(222, 110, 30);

}  // namespace

FeeBarChart::FeeBarChart(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("중지사유별 금액 차트"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    describe();
}

QColor FeeBarChart::barColor() { return kBar; }
QColor FeeBarChart::shareColor() { return kShare; }

QFont FeeBarChart::titleFont() const {
    QFont f = font();
    f.setBold(true);
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.2);
    else
        f.setPixelSize(int(std::lround(f.pixelSize() * 1.2)));
    return f;
}

void FeeBarChart::setBars(const std::vector<FeeBar>& bars) {
    bars_ = bars;
    monthMode_ = false;
    describe();
    updateGeometry();  // more bars need more height
    update();
}

void FeeBarChart::setMonths(const std::vector<MonthBar>& months) {
    months_ = months;
    monthMode_ = true;
    setAccessibleName(QStringLiteral("월별 중지 금액과 처리율 차트"));
    describe();
    updateGeometry();
    update();
}

// What a screen reader says of the chart: its bars, as the picture shows them, with the names
// whole.
void FeeBarChart::describe() {
    if (monthMode_) {
        QStringList lines;
        for (const MonthBar& m : months_)
            lines << m.month + QStringLiteral(" ") + m.fee.text() + QStringLiteral(" ") +
                         QString::number(m.count) + QStringLiteral("건 처리율 ") +
                         QString::number(std::lround(m.handledShare * 100)) + QStringLiteral("%");
        setAccessibleDescription(lines.isEmpty() ? QStringLiteral("막대 없음") : lines.join(QStringLiteral("; ")));
        return;
    }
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

MonthChartLayout FeeBarChart::monthLayout() const {
    return LayOutMonthChart(months_, QSizeF(size()), QFontMetricsF(font(), this),
                            QFontMetricsF(titleFont(), this));
}

QSize FeeBarChart::minimumSizeHint() const {
    if (monthMode_)
        return MonthChartMinimumSize(months_, QFontMetricsF(font(), this), QFontMetricsF(titleFont(), this))
            .toSize();
    return FeeChartMinimumSize(bars_, QFontMetricsF(font(), this), QFontMetricsF(titleFont(), this)).toSize();
}

QSize FeeBarChart::sizeHint() const {
    const QSize least = minimumSizeHint();
    return QSize(std::max(least.width(), fontMetrics().averageCharWidth() * 80),
                 std::max(least.height(), fontMetrics().height() * 30));
}

void FeeBarChart::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void FeeBarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    if (monthMode_) {
        paintMonths(p);
        return;
    }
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

void FeeBarChart::paintMonths(QPainter& p) {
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
    p.drawLine(QPointF(plot.left(), chart.zeroY), QPointF(plot.right(), chart.zeroY));

    for (const ChartMonth& m : chart.months) {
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
    for (size_t i = 1; i < chart.months.size(); ++i)
        p.drawLine(chart.months[i - 1].sharePoint, chart.months[i].sharePoint);
    p.setBrush(kShare);
    const qreal dot = std::max<qreal>(2, fontMetrics().height() / 6.0);
    for (const ChartMonth& m : chart.months)
        p.drawEllipse(m.sharePoint, dot, dot);
}

}  // namespace stopstatus
