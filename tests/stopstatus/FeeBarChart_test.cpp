// The breakdown's bar chart as a user sees it, under the offscreen platform: rendered into an
// image at several sizes and font sizes, its bars measured in painted pixels against the fees
// and the axis, its labels checked for text and room, the fold past ten bars, what a screen
// reader is told.
#include "ChartPicture.h"

#include "stopstatus/FeeBarChart.h"
#include "stopstatus/MonthFeeChart.h"
#include "stopstatus/StopReasonBreakdown.h"

#include "support/QtTestPrinters.h"

#include <QAccessible>
#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace stopstatus;
using namespace stopstatus_test;

namespace {

FeeSum fee(const char* text) {
    FeeSum s;
    s.add(QString::fromLatin1(text));
    return s;
}

std::vector<FeeBar> barsOf(std::initializer_list<std::pair<const char*, const char*>> reasonsAndFees) {
    std::vector<ReasonLine> lines;
    for (const auto& [reason, amount] : reasonsAndFees)
        lines.push_back({QString::fromUtf8(reason), 1, fee(amount), 0});
    return FeeBars(lines);
}

QStringList namesOf(const FeeChartLayout& chart) {
    QStringList out;
    for (const ChartBar& b : chart.bars)
        out << b.name;
    return out;
}

QStringList feeTextsOf(const FeeChartLayout& chart) {
    QStringList out;
    for (const ChartBar& b : chart.bars)
        out << b.feeText;
    return out;
}

// The chart at a size, its text at a point size: twice the size stands for a screen of twice the
// DPI, since fonts are sized in points and every distance comes from their metrics.
struct Look {
    QSize size;
    qreal points;
};

class Chart : public ::testing::Test {
protected:
    FeeChartLayout show(const std::vector<FeeBar>& bars, const Look& look) {
        QFont f = chart.font();
        f.setPointSizeF(look.points);
        chart.setFont(f);
        chart.setBars(bars);
        chart.resize(look.size);
        image = Picture(chart);
        // Kept for people to see, beside the window's pictures.
        const QString dir = QStringLiteral(VELTORIN_BINARY_DIR "/e2e-output/breakdown");
        QDir().mkpath(dir);
        image.save(
            dir + QStringLiteral("/chart-%1-%2x%3-%4pt.png")
                      .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .arg(look.size.width())
                      .arg(look.size.height())
                      .arg(look.points));
        return chart.chartLayout();
    }
    QFontMetricsF text() const { return QFontMetricsF(chart.font(), &chart); }

    // The painted bar of each laid-out bar: the columns of bar colour in its band of rows.
    std::vector<Span> paintedBars(const FeeChartLayout& layout) const {
        std::vector<Span> spans;
        for (const ChartBar& b : layout.bars)
            spans.push_back(
                ColourSpan(image, FeeBarChart::barColor(), int(b.bar.top()), int(b.bar.bottom())));
        return spans;
    }

    // Where the axis puts a fee: its ticks' positions, read between the two ticks around it.
    static qreal axisX(const FeeChartLayout& layout, double value) {
        const auto& t = layout.ticks;
        for (size_t i = 1; i < t.size(); ++i)
            if (value <= t[i].value || i + 1 == t.size())
                return t[i - 1].x +
                       (value - t[i - 1].value) / (t[i].value - t[i - 1].value) * (t[i].x - t[i - 1].x);
        return -1;
    }

    FeeBarChart chart;
    QImage image;
};

}  // namespace

// Millions, a bar of a pixel or two, a negative fee: every bar is painted from the zero tick to
// where the axis puts its fee, as long as its fee says against the others, in the colour of the
// bars and nowhere else; every label whole and clear of its neighbours, at a wide and a narrow
// size and at twice the DPI.
TEST_F(Chart, BarsArePaintedToTheirFeesAndEveryLabelHasRoom) {
    const std::vector<FeeBar> bars =
        barsOf({{"폐업", "2013000"}, {"연락두절", "905000.50"}, {"가격", "3300"}, {"환불", "-120000"}});
    const Look looks[] = {{{700, 420}, 9}, {{300, 260}, 9}, {{1000, 700}, 18}};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.size.width());
        const FeeChartLayout layout = show(bars, look);
        EXPECT_EQ(layout.title, QStringLiteral("중지사유별 금액"));
        EXPECT_EQ(namesOf(layout), (QStringList{QStringLiteral("폐업"), QStringLiteral("연락두절"),
                                                QStringLiteral("가격"), QStringLiteral("환불")}));
        EXPECT_EQ(feeTextsOf(layout), (QStringList{"2,013,000", "905,001", "3,300", "-120,000"}));

        // The axis: money from below the negative bar to past the largest, 0 among the ticks.
        ASSERT_GE(layout.ticks.size(), 3u);
        EXPECT_LT(layout.ticks.front().value, -120000);
        EXPECT_GT(layout.ticks.back().value, 2013000);
        QStringList tickTexts;
        for (const AxisTick& t : layout.ticks)
            tickTexts << t.text;
        EXPECT_TRUE(tickTexts.contains(QStringLiteral("0"))) << tickTexts.join(' ').toStdString();
        EXPECT_TRUE(tickTexts.filter(QStringLiteral(",000")).size() >= 2)
            << tickTexts.join(' ').toStdString();

        const std::vector<Span> painted = paintedBars(layout);
        const qreal zero = axisX(layout, 0);
        std::vector<QRect> barRects;
        for (size_t i = 0; i < painted.size(); ++i) {
            const double f = layout.bars[i].fee;
            SCOPED_TRACE(f);
            const qreal end = axisX(layout, f);
            // From the zero tick to the fee's place on the axis, to the pixel.
            if (painted[i].length() == 0) {
                EXPECT_NEAR(end, zero, 1.0);
                continue;
            }
            EXPECT_NEAR(f >= 0 ? painted[i].left : painted[i].right + 1, zero, 1.0);
            EXPECT_NEAR(f >= 0 ? painted[i].right + 1 : painted[i].left, end, 1.0);
            EXPECT_NEAR(painted[i].length(), std::abs(f) / 2013000.0 * painted[0].length(), 1.5);
            barRects.push_back(layout.bars[i].bar.toRect());
        }
        EXPECT_LE(painted[2].length(), 2);  // 3,300: a pixel or two, its label beside it
        EXPECT_FALSE(layout.bars[2].feeInside);
        // The bar colour is the bars' alone.
        EXPECT_EQ(CountColourOutside(image, FeeBarChart::barColor(), barRects), 0);

        ExpectLabelsPlaced(layout, image, text());
    }
    // At its least size the chart still has room for every fee. 4,340,000 on an axis to
    // 5,000,000 has no room past its bar: its label goes inside, in white, whole; 3,000,000 on
    // the same axis has a bar too short to hold it, so the chart is wider than its names and
    // axis alone would make it. The small bar's label stays beside it.
    for (const char* largest : {"4340000", "3000000"}) {
        const std::vector<FeeBar> two = barsOf({{"폐업", largest}, {"가격", "3300"}});
        for (const qreal points : {9.0, 18.0}) {
            SCOPED_TRACE(std::string(largest) + " at " + std::to_string(points));
            show(two, {{400, 300}, points});
            const FeeChartLayout tight = show(two, {chart.minimumSizeHint(), points});
            if (std::string(largest) == "4340000") {
                EXPECT_TRUE(tight.bars[0].feeInside);
            }
            EXPECT_FALSE(tight.bars[1].feeInside);
            ExpectLabelsPlaced(tight, image, text());
        }
    }
}

// Twelve reasons: the ten largest from the top down, then "기타" holding the other two; long
// names cut with "…" in a narrow chart, the full names for a screen reader. At the least size
// the chart takes, each name still has a line of its own.
TEST_F(Chart, PastTenBarsTheRestIsFoldedAndEveryNameHasALine) {
    std::vector<ReasonLine> lines;
    for (int i = 12; i >= 1; --i)
        lines.push_back({QStringLiteral("사유 %1 고객센터 연락 후 해지 요청").arg(i, 2, 10, QLatin1Char('0')),
                         1, fee(QByteArray::number(i * 1000).constData()), 0});
    const std::vector<FeeBar> bars = FeeBars(lines);
    ASSERT_EQ(bars.size(), 11u);
    chart.setBars(bars);
    const QSize least = chart.minimumSizeHint();
    for (const Look& look : {Look{{900, 600}, 9}, Look{least, 9}}) {
        SCOPED_TRACE(look.size.width());
        const FeeChartLayout layout = show(bars, look);
        ASSERT_EQ(layout.bars.size(), 11u);
        EXPECT_EQ(layout.bars.back().name, QStringLiteral("기타"));
        EXPECT_EQ(layout.bars.back().feeText, "3,000");  // 2,000 + 1,000
        EXPECT_EQ(layout.bars.front().feeText, "12,000");
        EXPECT_TRUE(layout.bars.front().name.startsWith(QStringLiteral("사유 12")));
        const std::vector<Span> painted = paintedBars(layout);
        for (size_t i = 0; i < painted.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(painted[i].length(), layout.bars[i].fee / 12000.0 * painted[0].length(), 1.5);
            if (i > 0) {  // top to bottom, each below the one before
                EXPECT_GE(layout.bars[i].bar.top(), layout.bars[i - 1].bar.bottom());
            }
        }
        ExpectLabelsPlaced(layout, image, text());
    }
    // Cut in the narrow chart, each name distinct still (FeeBarLabels cuts to 18 characters).
    const FeeChartLayout narrow = show(bars, {least, 9});
    EXPECT_TRUE(narrow.bars[0].name.endsWith(QChar(0x2026))) << narrow.bars[0].name.toStdString();

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&chart);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("중지사유별 금액 차트"));
    const QString description = a->text(QAccessible::Description);
    EXPECT_TRUE(description.startsWith(QStringLiteral("사유 12 고객센터 연락 후 해지 요청 12,000; 사유 11")))
        << description.toStdString();
    EXPECT_TRUE(description.endsWith(QStringLiteral("; 기타 3,000"))) << description.toStdString();
}

// No bars: the title and an empty plot, no tick and no bar colour; a screen reader hears so.
TEST_F(Chart, WithoutBarsOnlyTheTitleIsShown) {
    chart.setBars(barsOf({{"폐업", "1000"}}));
    const FeeChartLayout layout = show({}, {{500, 300}, 9});
    EXPECT_TRUE(layout.bars.empty());
    EXPECT_TRUE(layout.ticks.empty());
    EXPECT_EQ(CountColourOutside(image, FeeBarChart::barColor()), 0);
    ExpectLabelsPlaced(layout, image, text());
    EXPECT_EQ(chart.accessibleDescription(), QStringLiteral("막대 없음"));
}

// The trend's chart: twelve vertical bars, all shown, oldest at the left, each painted from the
// zero line to its fee, its fee and count whole above it and clear of the next month's, the
// months named in Korean (the year under the first month and under January), the handled share
// on its own axis; at two sizes, at the least size and at twice the DPI. A larger window gives
// larger bars.
TEST(MonthChart, MonthBarsShowEveryMonthWithItsFeeCountAndShare) {
    MonthFeeChart chart;
    QImage image;
    auto text = [&] { return QFontMetricsF(chart.font(), &chart); };
    std::vector<MonthBar> months;
    const char* fees[] = {"1200000.50", "0", "35000", "2013000", "990000", "0",
                          "15000.25", "870000", "1500000", "40000", "3300", "1999999.99"};
    for (int m = 0; m < 12; ++m) {
        const QDate month = QDate(2024, 3, 1).addMonths(m);
        const long count = fees[m][0] == '0' ? 0 : m + 3;
        months.push_back({month.toString(QStringLiteral("yyyy-MM")), fee(fees[m]), count, double(m % 5) / 4.0});
    }
    int widestBar = 0;
    const Look looks[] = {{{900, 420}, 9}, {{1400, 600}, 9}, {{1600, 900}, 18}};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.size.width());
        QFont f = chart.font();
        f.setPointSizeF(look.points);
        chart.setFont(f);
        chart.setMonths(months);
        for (const QSize size : {look.size, chart.minimumSizeHint()}) {
            SCOPED_TRACE(size.width());
            chart.resize(size.expandedTo(chart.minimumSizeHint()));
            // The bars measured in a picture whose share line runs along the top, clear of them.
            std::vector<MonthBar> fullShare = months;
            for (MonthBar& m : fullShare)
                m.handledShare = 1;
            chart.setMonths(fullShare);
            image = Picture(chart);
            chart.setMonths(months);
            const MonthChartLayout layout = chart.monthLayout();
            ASSERT_EQ(layout.months.size(), 12u);
            EXPECT_EQ(layout.months[0].label, QStringLiteral("3월\n2024년"));
            EXPECT_EQ(layout.months[1].label, QStringLiteral("4월"));
            EXPECT_EQ(layout.months[10].label, QStringLiteral("1월\n2025년"));
            EXPECT_EQ(layout.months[3].feeText, "2,013,000");
            EXPECT_EQ(layout.months[3].countText, QStringLiteral("6건"));
            EXPECT_EQ(layout.months[1].countText, QStringLiteral("0건"));

            const qreal tallest = layout.months[3].bar.height();
            for (size_t i = 0; i < 12; ++i) {
                const ChartMonth& m = layout.months[i];
                SCOPED_TRACE(m.feeText.toStdString());
                // Painted rows of the bar colour in the bar's middle column: from the zero line
                // up to the fee, in proportion to the tallest.
                const int x = int(m.bar.center().x());
                int top = INT_MAX, bottom = -1;
                for (int y = 0; y < image.height(); ++y)
                    if (image.pixel(x, y) == MonthFeeChart::barColor().rgb()) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                const int painted = bottom < 0 ? 0 : bottom - top + 1;
                EXPECT_NEAR(painted, m.fee / 2013000.0 * tallest, 1.5);
                if (painted > 0) {
                    EXPECT_NEAR(bottom + 1, layout.zeroY, 1.0);
                }
                // Texts whole in their boxes, inside the picture, over the bar, clear of the
                // next month's.
                for (const QRectF& box : {m.feeBox, m.countBox, m.labelBox}) {
                    EXPECT_TRUE(QRectF(image.rect()).contains(box));
                    EXPECT_FALSE(box.intersects(m.bar));
                }
                EXPECT_GE(m.feeBox.width() + 0.5, text().horizontalAdvance(m.feeText));
                EXPECT_GE(m.countBox.width() + 0.5, text().horizontalAdvance(m.countText));
                EXPECT_GE(m.labelBox.height() + 0.5, 2 * text().height());
                EXPECT_GT(InkIn(image, m.feeBox.toRect(), DarkInk), 0);
                if (i + 1 < 12) {
                    const ChartMonth& next = layout.months[i + 1];
                    const qreal textRight = m.feeBox.center().x() + text().horizontalAdvance(m.feeText) / 2;
                    const qreal nextLeft =
                        next.feeBox.center().x() - text().horizontalAdvance(next.feeText) / 2;
                    EXPECT_LT(textRight, nextLeft);
                    EXPECT_LT(m.bar.right(), next.bar.left());
                }
                // The share on the right-hand axis: 0% at the bottom, 100% at the top.
                EXPECT_NEAR(m.sharePoint.y(),
                            layout.plot.bottom() - months[i].handledShare * layout.plot.height(), 0.5);
                EXPECT_NEAR(m.sharePoint.x(), m.bar.center().x(), 1.0);
            }
            EXPECT_EQ(layout.shareTicks.front().text, "0%");
            EXPECT_EQ(layout.shareTicks.back().text, "100%");
            EXPECT_GT(layout.feeTicks.back().value, 2013000);
            EXPECT_GT(CountColourOutside(Picture(chart), MonthFeeChart::shareColor()), 0);
            if (size == look.size && look.points == 9)
                widestBar = std::max(widestBar, int(layout.months[0].bar.width()));
        }
    }
    // The 1400-wide chart's bars are wider than the 900-wide chart's.
    chart.setFont(QFont(chart.font().family(), 9));
    chart.resize(900, 420);
    EXPECT_LT(chart.monthLayout().months[0].bar.width(), widestBar);
    EXPECT_TRUE(chart.accessibleDescription().contains(QStringLiteral("2024-06 2,013,000 6건")))
        << chart.accessibleDescription().toStdString();
}
