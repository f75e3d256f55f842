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

// --- The trend's chart: one vertical bar per month, all of them, oldest at the left ---

struct MonthBar {
    QString month;  // "yyyy-MM"
    FeeSum fee;
    long count = 0;
    double handledShare = 0;  // 0..1
};

struct ChartMonth {
    QString label;      // "3월", with the year under it on the first month and each January
    QString feeText;    // as money
    QString countText;  // "12건"
    double fee = 0;     // whole units
    QRectF bar;         // from the zero line up (or down) to the fee, on whole pixels
    QRectF labelBox;    // under the plot, centred on the bar
    QRectF feeBox;      // above the bar's end (below a negative one)
    QRectF countBox;    // above the fee
    QPointF sharePoint;  // the handled share on the right-hand axis, over the bar's middle
};

struct MonthAxisTick {
    double value = 0;
    QString text;
    qreal y = 0;
    QRectF textBox;
};

struct MonthChartLayout {
    QString title;
    QRectF titleBox;
    QRectF plot;
    qreal zeroY = 0;
    std::vector<ChartMonth> months;
    std::vector<MonthAxisTick> feeTicks;    // left, as money
    std::vector<MonthAxisTick> shareTicks;  // right, 0% to 100%
    QRectF feeKeyBox, feeKeyText;            // the legend: a bar's colour and "금액 (건수)"
    QRectF shareKeyBox, shareKeyText;        // a line's colour and "처리율"
    QString feeKey, shareKey;
};

MonthChartLayout LayOutMonthChart(const std::vector<MonthBar>& months, const QSizeF& size,
                                  const QFontMetricsF& text, const QFontMetricsF& title);

// The least size at which every month's fee and count stand over its bar without touching the
// next month's.
QSizeF MonthChartMinimumSize(const std::vector<MonthBar>& months, const QFontMetricsF& text,
                             const QFontMetricsF& title);

}  // namespace stopstatus
