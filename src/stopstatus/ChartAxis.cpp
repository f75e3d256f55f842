#include "stopstatus/ChartAxis.h"

#include "util/mdlCommonQV.h"

#include <algorithm>
#include <cmath>

namespace stopstatus::chart {

namespace {

// Room past the largest bar, as a share of it: enough for its label beside the bar's end.
constexpr double kHeadRoom = 0.15;

// The smallest of 1, 2, 5 times a power of ten (and at least 1: fees are shown whole) that
// covers `span` in `steps` steps.
double roundStep(double span, int steps) {
    const double rough = span / steps;
    if (rough <= 1)
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= rough)
            return m * power;
    return 10 * power;
}

}  // namespace

Spacing::Spacing(const QFontMetricsF& text)
    : line(text.height()),
      pad(line / 2),
      gap(std::max<qreal>(2, text.averageCharWidth() / 2)),
      tick(std::max<qreal>(2, line / 4)) {}

QString Money(double value) { return util::FormatDecimal(value, 0, true, true); }

std::vector<double> AxisMarks(double smallest, double largest, int steps) {
    const double top = std::max(largest, 0.0) * (1 + kHeadRoom);
    const double bottom = std::min(smallest, 0.0) * (1 + kHeadRoom);
    const double step = roundStep(top - bottom > 0 ? top - bottom : 1, steps);
    const double first = std::floor(bottom / step);
    const double last = std::max(std::ceil(top / step), first + 1);
    std::vector<double> marks;
    for (double k = first; k <= last; ++k)
        marks.push_back(k * step);
    return marks;
}

qreal WidestMark(const std::vector<double>& marks, const QFontMetricsF& text) {
    qreal widest = 0;
    for (const double mark : marks)
        widest = std::max(widest, text.horizontalAdvance(Money(mark)));
    return widest;
}

}  // namespace stopstatus::chart
