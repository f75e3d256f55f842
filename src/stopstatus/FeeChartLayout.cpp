#include "stopstatus/FeeChartLayout.h"

#include "stopstatus/BreakdownTables.h"
#include "util/mdlCommonQV.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace stopstatus {

namespace {

// Room past the largest bar, as a share of it: enough for its label beside the bar's end.
constexpr double kHeadRoom = 0.15;
constexpr int kMostSteps = 5;      // steps on the fee axis where the labels have room
constexpr qreal kBarShare = 0.6;   // of a row's height
constexpr qreal kRowLines = 1.25;  // the least a row can be, in lines of text: labels never touch
constexpr qreal kNameShare = 0.4;  // of the width, at most, for the reason names

// Distances in the chart, all from the text's font, so that they grow with its size in pixels.
struct Spacing {
    explicit Spacing(const QFontMetricsF& text)
        : line(text.height()),
          pad(line / 2),
          gap(std::max<qreal>(2, text.averageCharWidth() / 2)),
          tick(std::max<qreal>(2, line / 4)) {}
    qreal line;  // a line of text
    qreal pad;   // around the chart
    qreal gap;   // between a label and what it labels
    qreal tick;  // a tick mark's length
};

QString money(double value) { return util::FormatDecimal(value, 0, true, true); }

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

// The fee axis's marks for bars from `smallest` to `largest`: 0 and whole round steps, the last
// past the largest bar by at least kHeadRoom of it (and the first below a negative bar by as much).
std::vector<double> axisMarks(double smallest, double largest, int steps) {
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

qreal widestOf(const std::vector<double>& marks, const QFontMetricsF& text) {
    qreal widest = 0;
    for (const double mark : marks)
        widest = std::max(widest, text.horizontalAdvance(money(mark)));
    return widest;
}

struct Range {
    double low = 0, high = 0;
};

Range rangeOf(const std::vector<FeeBar>& bars) {
    Range r;
    for (const FeeBar& bar : bars) {
        r.low = std::min(r.low, bar.fee.rounded());
        r.high = std::max(r.high, bar.fee.rounded());
    }
    return r;
}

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
    const Range range = rangeOf(bars);

    // The most steps whose labels don't touch. The first and last labels are centred on the
    // plot's ends, so half of each lies outside it.
    std::vector<double> marks;
    qreal left = inner.left(), right = inner.right();
    if (!bars.empty()) {
        for (int steps = kMostSteps; steps >= 1; --steps) {
            marks = axisMarks(range.low, range.high, steps);
            left = std::max(inner.left() + nameWidth + s.gap,
                            inner.left() + text.horizontalAdvance(money(marks.front())) / 2);
            right = inner.right() - text.horizontalAdvance(money(marks.back())) / 2;
            if ((right - left) / qreal(marks.size() - 1) >= widestOf(marks, text) + s.line)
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
        tick.text = money(mark);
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
    const Range range = rangeOf(bars);
    // Two axis labels a gap apart between the names (kNameShare of the width at most) and the
    // right edge, which the last label reaches by half its width.
    const qreal widest = widestOf(axisMarks(range.low, range.high, 1), text);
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

namespace {

constexpr qreal kMonthBarShare = 0.6;  // of a month's slot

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

QString percentText(double share) { return QString::number(std::lround(share * 100)) + QStringLiteral("%"); }

Range rangeOfMonths(const std::vector<MonthBar>& months) {
    Range r;
    for (const MonthBar& m : months) {
        r.low = std::min(r.low, m.fee.rounded());
        r.high = std::max(r.high, m.fee.rounded());
    }
    return r;
}

// The widest a month's texts are: its fee, its count and its label's lines.
qreal widestMonthText(const std::vector<MonthBar>& months, const QFontMetricsF& text) {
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
    qreal x = inner.left() + std::max<qreal>(0, (inner.width() - legendWidth) / 2);
    out.feeKeyBox = QRectF(x, legendTop + (s.line - keySize) / 2, keySize, keySize);
    x += keySize + s.gap;
    out.feeKeyText = QRectF(x, legendTop, text.horizontalAdvance(out.feeKey), s.line);
    x += out.feeKeyText.width() + s.line;
    out.shareKeyBox = QRectF(x, legendTop + (s.line - keySize) / 2, keySize, keySize);
    x += keySize + s.gap;
    out.shareKeyText = QRectF(x, legendTop, text.horizontalAdvance(out.shareKey), s.line);

    const Range range = rangeOfMonths(months);
    const qreal shareAxis = text.horizontalAdvance(QStringLiteral("100%")) + s.gap + s.tick;
    const qreal top = std::round(legendTop + s.line + s.pad);
    const qreal bottom = std::round(std::max(inner.bottom() - 2 * s.line - s.tick, top + 1));
    const qreal height = bottom - top;
    // Room over the highest bar for its count and fee.
    const qreal labelRoom = 2 * s.line + s.gap;

    // The most steps whose labels don't touch, and as many more as the labels over the highest
    // bar need.
    std::vector<double> marks;
    for (int steps = kMostSteps; steps >= 1; --steps) {
        marks = axisMarks(range.low, range.high, steps);
        if (height / qreal(marks.size() - 1) >= 1.5 * s.line || steps == 1)
            break;
    }
    const double step = marks.size() > 1 ? marks[1] - marks[0] : 1;
    for (int more = 0; more < 20 && height > labelRoom; ++more) {
        const double span = marks.back() - marks.front();
        const qreal highest = (range.high - marks.front()) / span * height;
        if (height - highest >= labelRoom)
            break;
        marks.push_back(marks.back() + step);
    }

    const qreal feeAxis = widestOf(marks, text) + s.gap + s.tick;
    const qreal left = std::round(inner.left() + feeAxis);
    const qreal right = std::round(std::max(inner.right() - shareAxis, left + 1));
    out.plot = QRectF(QPointF(left, top), QPointF(right, bottom));

    auto yOf = [&](double value) {
        return bottom - (value - marks.front()) / (marks.back() - marks.front()) * (bottom - top);
    };
    out.zeroY = std::round(yOf(0));
    for (const double mark : marks) {
        MonthAxisTick tick;
        tick.value = mark;
        tick.text = money(mark);
        tick.y = yOf(mark);
        const qreal w = text.horizontalAdvance(tick.text);
        tick.textBox = QRectF(left - s.tick - s.gap / 2 - w, tick.y - s.line / 2, w, s.line);
        out.feeTicks.push_back(tick);
    }
    const int shareSteps = height / 4 >= 1.5 * s.line ? 4 : 2;
    for (int i = 0; i <= shareSteps; ++i) {
        MonthAxisTick tick;
        tick.value = double(i) / shareSteps;
        tick.text = percentText(tick.value);
        tick.y = bottom - tick.value * (bottom - top);
        tick.textBox = QRectF(right + s.tick + s.gap / 2, tick.y - s.line / 2, text.horizontalAdvance(tick.text),
                              s.line);
        out.shareTicks.push_back(tick);
    }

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
        c.bar = QRectF(QPointF(barLeft, std::min(out.zeroY, end)),
                       QPointF(barLeft + thickness, std::max(out.zeroY, end)));
        c.labelBox = QRectF(middle - slot / 2, bottom + s.tick, slot, 2 * s.line);
        if (c.fee >= 0) {
            c.feeBox = QRectF(middle - slot / 2, end - s.gap - s.line, slot, s.line);
            c.countBox = c.feeBox.translated(0, -s.line);
        } else {
            c.feeBox = QRectF(middle - slot / 2, end + s.gap, slot, s.line);
            c.countBox = c.feeBox.translated(0, s.line);
        }
        c.sharePoint = QPointF(middle, bottom - std::clamp(m.handledShare, 0.0, 1.0) * (bottom - top));
        out.months.push_back(c);
    }
    return out;
}

QSizeF MonthChartMinimumSize(const std::vector<MonthBar>& months, const QFontMetricsF& text,
                             const QFontMetricsF& title) {
    const Spacing s(text);
    const Range range = rangeOfMonths(months);
    const qreal feeAxis = widestOf(axisMarks(range.low, range.high, 1), text) + s.gap + s.tick;
    const qreal shareAxis = text.horizontalAdvance(QStringLiteral("100%")) + s.gap + s.tick;
    const qreal slot = widestMonthText(months, text) + 2 * s.gap;
    const qreal width = 2 * s.pad + feeAxis + shareAxis + slot * qreal(std::max<size_t>(months.size(), 1));
    // Title, legend, the labels over a bar, a few lines of bars, the months under the plot.
    const qreal height = 2 * s.pad + title.height() + s.gap + s.line + s.pad + 8 * s.line + s.tick + 2 * s.line;
    return QSizeF(std::ceil(width) + 1, std::ceil(height) + 1);
}

}  // namespace stopstatus
