#include "stopstatus/FeeChartLayout.h"

#include "stopstatus/BreakdownTables.h"
#include "stopstatus/ChartAxis.h"

#include <algorithm>
#include <cmath>

namespace stopstatus {

using namespace chart;

namespace {

constexpr qreal kBarShare = 0.6;   // of a row's height
constexpr qreal kRowLines = 1.25;  // the least a row can be, in lines of text: labels never touch
constexpr qreal kNameShare = 0.4;  // of the width, at most, for the reason names

qreal widestName(const QStringList& names, const QFontMetricsF& text) {
    qreal widest = 0;
    for (const QString& name : names)
        widest = std::max(widest, text.horizontalAdvance(name));
    return std::ceil(widest);
}

}  // namespace

FeeChartLayout LayOutFeeChart(const std::vector<FeeBar>& bars, const QSizeF& size, const QFontMetricsF& text,
                              const QFontMetricsF& title) {
    const Spacing s(text);
    FeeChartLayout out;
    out.title = QStringLiteral("중지사유별 금액");
    const QRectF inner = QRectF(QPointF(0, 0), size).adjusted(s.pad, s.pad, -s.pad, -s.pad);
    out.titleBox = QRectF(inner.left(), inner.top(), inner.width(), title.height());

    const QStringList names = FeeBarLabels(bars);
    const qreal nameWidth = std::min(widestName(names, text), std::floor(inner.width() * kNameShare));
    const Range range = FeeRange(bars);

    // The most steps whose labels don't touch. The first and last labels are centred on the
    // plot's ends, so half of each lies outside it.
    std::vector<double> marks;
    qreal left = inner.left(), right = inner.right();
    if (!bars.empty()) {
        for (int steps = kMostSteps; steps >= 1; --steps) {
            marks = AxisMarks(range.low, range.high, steps);
            left = std::max(inner.left() + nameWidth + s.gap,
                            inner.left() + text.horizontalAdvance(Money(marks.front())) / 2);
            right = inner.right() - text.horizontalAdvance(Money(marks.back())) / 2;
            if ((right - left) / qreal(marks.size() - 1) >= WidestMark(marks, text) + s.line)
                break;
        }
    }
    left = std::round(left);
    right = std::round(std::max(right, left + 1));
    const qreal top = std::round(out.titleBox.bottom() + s.pad);
    const qreal bottom = std::round(std::max(inner.bottom() - s.line - s.tick, top + 1));
    out.plot = QRectF(QPointF(left, top), QPointF(right, bottom));

    auto xOf = [&](double value) {
        if (marks.empty())
            return left;
        return left + (value - marks.front()) / (marks.back() - marks.front()) * (right - left);
    };
    out.zeroX = std::round(xOf(0));
    for (const double mark : marks) {
        AxisTick tick;
        tick.value = mark;
        tick.text = Money(mark);
        tick.x = xOf(mark);
        const qreal w = text.horizontalAdvance(tick.text);
        tick.textBox = QRectF(tick.x - w / 2, bottom + s.tick, w, s.line);
        out.ticks.push_back(tick);
    }

    const qreal row = bars.empty() ? 0 : (bottom - top) / qreal(bars.size());
    const qreal thickness = std::max<qreal>(1, std::round(row * kBarShare));
    for (size_t i = 0; i < bars.size(); ++i) {
        ChartBar b;
        b.fee = bars[i].fee.rounded();
        b.feeText = bars[i].fee.text();
        b.name = text.elidedText(names[qsizetype(i)], Qt::ElideRight, nameWidth);
        const qreal middle = top + row * (qreal(i) + 0.5);
        const qreal end = std::round(xOf(b.fee));
        const qreal barTop = std::round(middle - thickness / 2);
        b.bar = QRectF(QPointF(std::min(out.zeroX, end), barTop),
                       QPointF(std::max(out.zeroX, end), barTop + thickness));
        b.nameBox = QRectF(left - s.gap - nameWidth, middle - s.line / 2, nameWidth, s.line);

        // Past the bar's end where there is room, else inside the bar (in white) where the bar is
        // long enough, else on the other side of the zero line: never cut, never over the bar.
        const qreal w = text.horizontalAdvance(b.feeText);
        const bool rightward = b.fee >= 0;
        qreal x = rightward ? end + s.gap : end - s.gap - w;
        const bool fits = rightward ? x + w <= inner.right() : x >= left;
        if (!fits) {
            b.feeInside = std::abs(end - out.zeroX) >= w + 2 * s.gap;
            out.crowded = out.crowded || !b.feeInside;
            if (b.feeInside)
                x = rightward ? end - s.gap - w : end + s.gap;
            else
                x = rightward ? std::max(left, out.zeroX - s.gap - w)
                              : std::min(inner.right() - w, out.zeroX + s.gap);
        }
        b.feeBox = QRectF(x, middle - s.line / 2, w, s.line);
        out.bars.push_back(b);
    }
    return out;
}

QSizeF FeeChartMinimumSize(const std::vector<FeeBar>& bars, const QFontMetricsF& text,
                           const QFontMetricsF& title) {
    const Spacing s(text);
    const Range range = FeeRange(bars);
    // Two axis labels a gap apart between the names (kNameShare of the width at most) and the
    // right edge, which the last label reaches by half its width.
    const qreal widest = WidestMark(AxisMarks(range.low, range.high, 1), text);
    const qreal plot = 1.5 * widest + s.line + s.gap;
    // Names as wide as they are, up to about six characters before they are cut with "…".
    const qreal names = std::min(widestName(FeeBarLabels(bars), text),
                                 text.horizontalAdvance(QStringLiteral("가나다라마바")));
    const qreal width = 2 * s.pad + std::max(names + s.gap + plot, std::ceil(names / kNameShare) + 1);
    const qreal rows = qreal(std::max<size_t>(bars.size(), 1)) * s.line * kRowLines;
    const qreal height = 2 * s.pad + title.height() + s.pad + rows + s.tick + s.line;
    QSizeF least(std::ceil(width) + 1, std::ceil(height) + 1);
    // How the axis rounds and how wide the fees are written decide whether the longest bar can
    // hold its fee: widen until every fee has its room.
    for (int more = 0; more < 200 && LayOutFeeChart(bars, least, text, title).crowded; ++more)
        least.rwidth() += std::ceil(s.gap);
    return least;
}

}  // namespace stopstatus
