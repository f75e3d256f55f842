// Where every part of the trend's chart goes for a given size and font: one vertical bar of the
// fee per month, all twelve of them, oldest at the left, with the handled share as a line over
// them on an axis of its own. Worked out apart from the painting, as FeeChartLayout is.
#pragma once

#include "stopstatus/FeeSum.h"

#include <QFontMetricsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace stopstatus {

struct MonthBar {
    QString month;  // "yyyy-MM"
    FeeSum fee;
    long count = 0;
    double handledShare = 0;  // 0..1
};

struct ChartMonth {
    QString label;       // "3월", with the year under it on the first month and each January
    QString feeText;     // as money
    QString countText;   // "12건"
    double fee = 0;      // whole units
    QRectF bar;          // from the zero line up (or down) to the fee, on whole pixels
    QRectF labelBox;     // under the plot, centred on the bar
    QRectF feeBox;       // above the bar's end (below a negative one)
    QRectF countBox;     // above the fee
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
    QRectF feeKeyBox, feeKeyText;           // the legend: a bar's colour and "금액 (건수)"
    QRectF shareKeyBox, shareKeyText;       // a line's colour and "처리율"
    QString feeKey, shareKey;
};

MonthChartLayout LayOutMonthChart(const std::vector<MonthBar>& months, const QSizeF& size,
                                  const QFontMetricsF& text, const QFontMetricsF& title);

// The least size at which every month's fee and count stand over its bar without touching the
// next month's.
QSizeF MonthChartMinimumSize(const std::vector<MonthBar>& months, const QFontMetricsF& text,
                             const QFontMetricsF& title);

}  // namespace stopstatus
