// Where every part of the breakdown's fee-by-reason bar chart goes for a given size and font:
// worked out apart from the painting, so that it reads as numbers and is drawn the same on every
// platform. Every distance comes from the fonts' metrics (fonts are sized in points), so the
// chart follows the screen's DPI as well as the window's size.
#pragma once

#include "stopstatus/StopReasonBreakdown.h"

#include <QFontMetricsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace stopstatus {

struct ChartBar {
    QString name;     // the reason as FeeBarLabels writes it, shortened with "…" where it is too wide
    QString feeText;  // the fee as money ("2,013,000")
    double fee = 0;   // whole units, as the text shows
    QRectF bar;       // from the zero line to the fee, on whole pixels
    QRectF nameBox;   // left of the plot; the name is drawn right-aligned in it
    QRectF feeBox;    // past the bar's end, or inside the bar where there is no room past it
    bool feeInside = false;
};

struct AxisTick {
    double value = 0;
    QString text;  // as money
    qreal x = 0;
    QRectF textBox;  // under the plot, centred on x
};

struct FeeChartLayout {
    QString title;
    QRectF titleBox;
    QRectF plot;  // where the bars go; its left and right are the axis's first and last ticks
    qreal zeroX = 0;
    std::vector<ChartBar> bars;  // top to bottom: the largest first, the folded rest last
    std::vector<AxisTick> ticks;
    bool crowded = false;  // some fee found room neither past its bar nor inside it
};

// The chart of these bars (FeeBars' order) in a widget of `size`, names, fees and the axis in
// `text`'s font and the title in `title`'s.
FeeChartLayout LayOutFeeChart(const std::vector<FeeBar>& bars, const QSizeF& size, const QFontMetricsF& text,
                              const QFontMetricsF& title);

// The smallest size at which every label of these bars has a line of its own and the axis two
// labels that don't touch.
QSizeF FeeChartMinimumSize(const std::vector<FeeBar>& bars, const QFontMetricsF& text,
                           const QFontMetricsF& title);

}  // namespace stopstatus
