// What the two fee charts (the breakdown's bars by reason, the trend's bars by month) share:
// distances taken from the text's font, money as the program writes it, and the fee axis's round
// marks with room past the largest bar for its label.
#pragma once

#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <vector>

namespace stopstatus::chart {

constexpr int kMostSteps = 5;  // steps on a fee axis where the labels have room

// Distances in a chart, all from the text's font, so that they grow with its size in pixels.
struct Spacing {
    explicit Spacing(const QFontMetricsF& text);
    qreal line;  // a line of text
    qreal pad;   // around the chart
    qreal gap;   // between a label and what it labels
    qreal tick;  // a tick mark's length
};

QString Money(double value);

// The fee axis's marks for bars from `smallest` to `largest`: 0 and whole round steps (1, 2 or 5
// times a power of ten), the last past the largest bar by room for its label (and the first below
// a negative bar by as much).
std::vector<double> AxisMarks(double smallest, double largest, int steps);

// The widest of the marks written as money.
qreal WidestMark(const std::vector<double>& marks, const QFontMetricsF& text);

// The lowest and highest fee of a chart, 0 always within.
struct Range {
    double low = 0, high = 0;
};

// The range of the whole fees of a chart's bars (anything with a FeeSum `fee`).
template <typename Bars>
Range FeeRange(const Bars& bars) {
    Range r;
    for (const auto& bar : bars) {
        r.low = std::min(r.low, bar.fee.rounded());
        r.high = std::max(r.high, bar.fee.rounded());
    }
    return r;
}

}  // namespace stopstatus::chart
