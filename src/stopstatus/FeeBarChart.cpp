#include "stopstatus/FeeBarChart.h"

#include "stopstatus/BreakdownTables.h"
#include "util/mdlCommonQV.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBrush>
#include <QCategoryAxis>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <cmath>

namespace stopstatus {

namespace {

// Room past the largest bar, as a share of it: enough for its label beside the bar's end.
constexpr double kHeadRoom = 0.15;
constexpr int kMarksWanted = 5;  // steps on the fee axis, about
constexpr qreal kLabelGap = 4;   // pixels between a bar's end and its label

// The smallest of 1, 2, 5 times a power of ten (and at least 1: fees are shown whole) that
// covers `span` in kMarksWanted steps.
double roundStep(double span) {
    const double rough = span / kMarksWanted;
    if (rough <= 1)
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= rough)
            return m * power;
    return 10 * power;
}

QString money(double value) { return util::FormatDecimal(value, 0, true, true); }

// The fee axis's marks for bars up to `largest` (and down to `smallest` when below 0): 0 and
// whole round steps, the last one past the largest bar by at least kHeadRoom of it.
std::vector<double> feeAxisMarks(double smallest, double largest) {
    const double top = std::max(largest, 0.0) * (1 + kHeadRoom);
    const double bottom = std::min(smallest, 0.0) * (1 + kHeadRoom);
    const double step = roundStep(top - bottom > 0 ? top - bottom : 1);
    const double first = std::floor(bottom / step);
    const double last = std::max(std::ceil(top / step), first + 1);
    std::vector<double> marks;
    for (double k = first; k <= last; ++k)
        marks.push_back(k * step);
    return marks;
}

}  // namespace

FeeBarChart::FeeBarChart() {
    setTitle(QStringLiteral("중지사유별 금액"));
    legend()->hide();
    connect(this, &QChart::plotAreaChanged, this, [this] { placeFeeLabels(); });
}

void FeeBarChart::setBars(const std::vector<FeeBar>& bars) {
    removeAllSeries();
    for (QAbstractAxis* axis : axes()) {
        removeAxis(axis);
        delete axis;
    }
    for (QGraphicsSimpleTextItem* label : feeLabels_)
        delete label;
    feeLabels_.clear();
    fees_.clear();

    const QStringList names = FeeBarLabels(bars);
    // A horizontal chart draws its first category at the bottom: the largest goes in last.
    auto* set = new QBarSet(QStringLiteral("금액"));
    QStringList categories;
    double low = 0, high = 0;
    for (size_t i = bars.size(); i-- > 0;) {
        const double value = bars[i].fee.rounded();
        set->append(value);
        categories.append(names[qsizetype(i)]);
        low = std::min(low, value);
        high = std::max(high, value);
        fees_.push_back(value);
        auto* label = new QGraphicsSimpleTextItem(bars[i].fee.text(), this);
        label->setZValue(10);  // over the bars
        feeLabels_.push_back(label);
    }
    auto* series = new QHorizontalBarSeries();
    series->append(set);
    addSeries(series);

    auto* reasonAxis = new QBarCategoryAxis();
    reasonAxis->append(categories);
    addAxis(reasonAxis, Qt::AlignLeft);
    series->attachAxis(reasonAxis);

    // Marks of our own, so that the axis writes money as the rest of the program does.
    const std::vector<double> marks = feeAxisMarks(low, high);
    auto* feeAxis = new QCategoryAxis();
    feeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    feeAxis->setStartValue(marks.front());
    for (const double mark : marks)
        feeAxis->append(money(mark), mark);
    feeAxis->setRange(marks.front(), marks.back());
    addAxis(feeAxis, Qt::AlignBottom);
    series->attachAxis(feeAxis);

    for (QGraphicsSimpleTextItem* label : feeLabels_)
        label->setFont(feeAxis->labelsFont());
    placeFeeLabels();
}

void FeeBarChart::placeFeeLabels() {
    const QList<QAbstractSeries*> all = series();
    if (all.isEmpty())
        return;
    const QRectF plot = plotArea();
    const QList<QAbstractAxis*> feeAxes = axes(Qt::Horizontal);
    const QBrush outside = feeAxes.isEmpty() ? QBrush(Qt::black) : feeAxes[0]->labelsBrush();
    for (size_t i = 0; i < feeLabels_.size(); ++i) {
        QGraphicsSimpleTextItem* label = feeLabels_[i];
        const QSizeF size = label->boundingRect().size();
        const QPointF end = mapToPosition(QPointF(fees_[i], qreal(i)), all[0]);
        const QPointF zero = mapToPosition(QPointF(0, qreal(i)), all[0]);
        const bool rightward = fees_[i] >= 0;
        // Past the bar's end where the plot has room; otherwise inside the bar, in white.
        qreal x = rightward ? end.x() + kLabelGap : end.x() - kLabelGap - size.width();
        const bool fits = rightward ? x + size.width() <= plot.right() : x >= plot.left();
        const bool inside = !fits && std::abs(end.x() - zero.x()) >= size.width() + 2 * kLabelGap;
        if (inside)
            x = rightward ? end.x() - kLabelGap - size.width() : end.x() + kLabelGap;
        label->setBrush(inside ? QBrush(Qt::white) : outside);
        label->setPos(x, end.y() - size.height() / 2);
    }
}

}  // namespace stopstatus
