/*
 * Works out, from the widget's size and two font metrics, where each part of the month chart goes,
 * and the least size at which it still reads. LayOutMonthChart goes top down: the title box, a
 * centred legend, then the fee axis marks, which must be settled before the plot's left edge
 * because that axis is as wide as its widest mark text. One linear map from value to y then places
 * the grid ticks, the zero line and every bar. Each month gets an equal slot holding its bar, its
 * label, its fee and count boxes and its share point on the right-hand 0–100% axis.
 */
#include "stopstatus/MonthChartLayout.h"

#include "stopstatus/ChartAxis.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace stopstatus {

using namespace chart;

namespace {

constexpr qreal kMonthBarShare = 0.6;  // of a month's slot

// For "2024-03" this gives "3월", plus a second line "2024년" when withYear is set; text that is not
// a month comes back unchanged.
QString monthLabel(const QString& month, bool withYear) {
    const QDate d = QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return month;
    QString label = QString::number(d.month()) + QStringLiteral("월");
    if (withYear)
        label += QStringLiteral("\n") + QString::number(d.year()) + QStringLiteral("년");
    return label;
}

QString countText(long count) { return QString::number(count) + QStringLiteral("건"); }

// A share of 0.456 rounds to 46, giving "46%".
QString percentText(double share) { return QString::number(std::lround(share * 100)) + QStringLiteral("%"); }

// The widest a month's texts are: its fee, its count and its label's lines.
qreal widestMonthText(const std::vector<MonthBar>& months, const QFontMetricsF& text) {
    // The width of a year line is the floor, since the first month's and each January's label
    // carry one.
    qreal widest = text.horizontalAdvance(QStringLiteral("2000년"));
    for (const MonthBar& m : months) {
        widest = std::max(widest, text.horizontalAdvance(m.fee.text()));
        widest = std::max(widest, text.horizontalAdvance(countText(m.count)));
    }
    return std::ceil(widest);
}

}  // namespace

MonthChartLayout LayOutMonthChart(const std::vector<MonthBar>& months, const QSizeF& size,
                                  const QFontMetricsF& text, const QFontMetricsF& title) {
    const Spacing s(text);
    MonthChartLayout out;
    out.title = QStringLiteral("월별 중지 금액과 처리율");
    const QRectF inner = QRectF(QPointF(0, 0), size).adjusted(s.pad, s.pad, -s.pad, -s.pad);
    out.titleBox = QRectF(inner.left(), inner.top(), inner.width(), title.height());

    // The legend under the title, centred: a bar's colour for the fee, a line's for the share.
    out.feeKey = QStringLiteral("중지금액 (건수)");
    out.shareKey = QStringLiteral("처리율 (중지사유 입력)");
    const qreal keySize = std::round(s.line * 0.6);
    const qreal legendWidth = 2 * (keySize + s.gap) + text.horizontalAdvance(out.feeKey) + s.line +
                              text.horizontalAdvance(out.shareKey);
    const qreal legendTop = out.titleBox.bottom() + s.gap;
    // A legend wider than the inner box starts at its left edge instead of going off to the left.
    qreal x = inner.left() + std::max<qreal>(0, (inner.width() - legendWidth) / 2);
    out.feeKeyBox = QRectF(x, legendTop + (s.line - keySize) / 2, keySize, keySize);
    x += keySize + s.gap;
    out.feeKeyText = QRectF(x, legendTop, text.horizontalAdvance(out.feeKey), s.line);
    x += out.feeKeyText.width() + s.line;
    out.shareKeyBox = QRectF(x, legendTop + (s.line - keySize) / 2, keySize, keySize);
    x += keySize + s.gap;
    out.shareKeyText = QRectF(x, legendTop, text.horizontalAdvance(out.shareKey), s.line);

    const Range range = FeeRange(months);
    const qreal shareAxis = text.horizontalAdvance(QStringLiteral("100%")) + s.gap + s.tick;
    const qreal top = std::round(legendTop + s.line + s.pad);
    const qreal bottom = std::round(std::max(inner.bottom() - 2 * s.line - s.tick, top + 1));
    const qreal height = bottom - top;
    // Room over the highest bar for its count and fee.
    const qreal labelRoom = 2 * s.line + s.gap;

    // The most steps whose labels don't touch, and as many more as the labels over the highest
    // bar need.
    std::vector<double> marks;
    // Tries the most steps first and drops one at a time until marks are at least 1.5 lines apart;
    // a single step is taken whatever it looks like.
    for (int steps = kMostSteps; steps >= 1; --steps) {
        marks = AxisMarks(range.low, range.high, steps);
        if (height / qreal(marks.size() - 1) >= 1.5 * s.line || steps == 1)
            break;
    }
    const double step = marks.size() > 1 ? marks[1] - marks[0] : 1;
    // Adds a step at the top until the highest fee leaves labelRoom free above it, at most 20
    // times and not at all when the plot is no taller than labelRoom. With height 200, labelRoom
    // 40, marks 0..1000 by 250 and a high of 950: highest is 190, leaving 10, so 1250 is added;
    // then highest is 152, leaving 48, and the loop stops.
    for (int more = 0; more < 20 && height > labelRoom; ++more) {
        const double span = marks.back() - marks.front();
        const qreal highest = (range.high - marks.front()) / span * height;
        if (height - highest >= labelRoom)
            break;
        marks.push_back(marks.back() + step);
    }

    const qreal feeAxis = WidestMark(marks, text) + s.gap + s.tick;
    const qreal left = std::round(inner.left() + feeAxis);
    const qreal right = std::round(std::max(inner.right() - shareAxis, left + 1));
    out.plot = QRectF(QPointF(left, top), QPointF(right, bottom));

    // The first mark maps to bottom and the last to top; the fee ticks, the zero line and the bar
    // ends all use this map.
    auto yOf = [&](double value) {
        return bottom - (value - marks.front()) / (marks.back() - marks.front()) * (bottom - top);
    };
    out.zeroY = std::round(yOf(0));
    for (const double mark : marks) {
        MonthAxisTick tick;
        tick.value = mark;
        tick.text = Money(mark);
        tick.y = yOf(mark);
        const qreal w = text.horizontalAdvance(tick.text);
        tick.textBox = QRectF(left - s.tick - s.gap / 2 - w, tick.y - s.line / 2, w, s.line);
        out.feeTicks.push_back(tick);
    }
    // Four share steps (0, 25, 50, 75, 100%) when a quarter of the plot is at least 1.5 lines
    // tall; otherwise two (0, 50, 100%).
    const int shareSteps = height / 4 >= 1.5 * s.line ? 4 : 2;
    for (int i = 0; i <= shareSteps; ++i) {
        MonthAxisTick tick;
        tick.value = double(i) / shareSteps;
        tick.text = percentText(tick.value);
        tick.y = bottom - tick.value * (bottom - top);
        tick.textBox = QRectF(right + s.tick + s.gap / 2, tick.y - s.line / 2,
                              text.horizontalAdvance(tick.text), s.line);
        out.shareTicks.push_back(tick);
    }

    // With 12 months over 600 pixels, each slot is 50 and each bar round(30) = 30 pixels wide,
    // never under 1.
    const qreal slot = months.empty() ? 0 : (right - left) / qreal(months.size());
    const qreal thickness = std::max<qreal>(1, std::round(slot * kMonthBarShare));
    for (size_t i = 0; i < months.size(); ++i) {
        const MonthBar& m = months[i];
        ChartMonth c;
        const bool january = m.month.endsWith(QStringLiteral("-01"));
        c.label = monthLabel(m.month, i == 0 || january);
        c.fee = m.fee.rounded();
        c.feeText = m.fee.text();
        c.countText = countText(m.count);
        const qreal middle = left + slot * (qreal(i) + 0.5);
        const qreal barLeft = std::round(middle - thickness / 2);
        const qreal end = std::round(yOf(c.fee));
        // Taking the min and max against the zero line lets a negative fee's bar hang down from
        // it.
        c.bar = QRectF(QPointF(barLeft, std::min(out.zeroY, end)),
                       QPointF(barLeft + thickness, std::max(out.zeroY, end)));
        c.labelBox = QRectF(middle - slot / 2, bottom + s.tick, slot, 2 * s.line);
        // A non-negative fee has its fee text just above the bar's end with the count over that; a
        // negative one has both below it, the count lower.
        if (c.fee >= 0) {
            c.feeBox = QRectF(middle - slot / 2, end - s.gap - s.line, slot, s.line);
            c.countBox = c.feeBox.translated(0, -s.line);
        } else {
            c.feeBox = QRectF(middle - slot / 2, end + s.gap, slot, s.line);
            c.countBox = c.feeBox.translated(0, s.line);
        }
        // The share is clamped to 0..1, so an out-of-range share stays on the plot.
        c.sharePoint = QPointF(middle, bottom - std::clamp(m.handledShare, 0.0, 1.0) * (bottom - top));
        out.months.push_back(c);
    }
    return out;
}

QSizeF MonthChartMinimumSize(const std::vector<MonthBar>& months, const QFontMetricsF& text,
                             const QFontMetricsF& title) {
    const Spacing s(text);
    const Range range = FeeRange(months);
    // Uses the marks of a single step to estimate the fee axis width; the real layout may pick
    // more marks.
    const qreal feeAxis = WidestMark(AxisMarks(range.low, range.high, 1), text) + s.gap + s.tick;
    const qreal shareAxis = text.horizontalAdvance(QStringLiteral("100%")) + s.gap + s.tick;
    const qreal slot = widestMonthText(months, text) + 2 * s.gap;
    // The width counts at least one slot, so no months still leaves room for one.
    const qreal width = 2 * s.pad + feeAxis + shareAxis + slot * qreal(std::max<size_t>(months.size(), 1));
    // Title, legend, the labels over a bar, a few lines of bars, the months under the plot.
    const qreal height =
        2 * s.pad + title.height() + s.gap + s.line + s.pad + 8 * s.line + s.tick + 2 * s.line;
    // Each dimension is rounded up and one pixel added, so the integer size from toSize is not
    // smaller than the computed one.
    return QSizeF(std::ceil(width) + 1, std::ceil(height) + 1);
}

}  // namespace stopstatus
