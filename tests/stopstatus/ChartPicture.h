// The breakdown's chart read back as a user sees it: rendered into an image, its bars measured in
// painted pixels of the bar colour and its labels checked for room, against the layout it was
// drawn from.
#pragma once

#include "stopstatus/FeeBarChart.h"

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>

namespace stopstatus_test {

// The widget as it paints itself, on a background no part of the chart has.
inline QImage Picture(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 255));
    widget.render(&image);
    return image;
}

// The columns where a colour is painted within rows [top, bottom).
struct Span {
    int left = INT_MAX;
    int right = -1;
    int length() const { return right < left ? 0 : right - left + 1; }
};

inline Span ColourSpan(const QImage& image, const QColor& colour, int top, int bottom) {
    Span s;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour.rgb()) {
                s.left = std::min(s.left, x);
                s.right = std::max(s.right, x);
            }
    return s;
}

// Pixels of a colour outside the given rectangles.
inline int CountColourOutside(const QImage& image, const QColor& colour,
                              const std::vector<QRect>& except = {}) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour.rgb() &&
                 std::none_of(except.begin(), except.end(), [&](const QRect& r) { return r.contains(x, y); });
    return n;
}

// Text's ink: dark grey to black (the bars, the axis and the grid lines are none of these).
inline bool DarkInk(QRgb p) {
    const int hi = std::max({qRed(p), qGreen(p), qBlue(p)});
    const int lo = std::min({qRed(p), qGreen(p), qBlue(p)});
    return hi < 100 && hi - lo < 24;
}
// Text on a bar: near white.
inline bool LightInk(QRgb p) { return std::min({qRed(p), qGreen(p), qBlue(p)}) > 200; }

inline int InkIn(const QImage& image, const QRect& box, bool (*ink)(QRgb)) {
    int n = 0;
    const QRect r = box.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += ink(image.pixel(x, y));
    return n;
}

struct Label {
    QString what;
    QString text;
    QRectF box;
    bool onBar = false;
};

inline std::vector<Label> LabelsOf(const stopstatus::FeeChartLayout& chart) {
    std::vector<Label> labels{{"title", chart.title, chart.titleBox, false}};
    for (const auto& b : chart.bars) {
        labels.push_back({"name", b.name, b.nameBox, false});
        labels.push_back({"fee", b.feeText, b.feeBox, b.feeInside});
    }
    for (const auto& t : chart.ticks)
        labels.push_back({"tick", t.text, t.textBox, false});
    return labels;
}

// Every label painted whole inside the chart: its box within the picture and big enough for its
// text in the font it is drawn in, no two boxes overlapping, none over a bar but a fee inside its
// own bar, ink inside each box (white on a bar) and none of that ink spilling past it onto the
// picture around it.
inline void ExpectLabelsPlaced(const stopstatus::FeeChartLayout& chart, const QImage& image,
                               const QFontMetricsF& text) {
    for (const auto& b : chart.bars) {
        SCOPED_TRACE(b.feeText.toStdString());
        for (const auto& other : chart.bars) {
            if (b.feeInside && &other == &b)  // across the bar, between its ends
                EXPECT_TRUE(b.feeBox.left() >= b.bar.left() && b.feeBox.right() <= b.bar.right());
            else
                EXPECT_FALSE(b.feeBox.intersects(other.bar))
                    << "over the bar of " << other.feeText.toStdString();
            EXPECT_FALSE(b.nameBox.intersects(other.bar))
                << "name over the bar of " << other.feeText.toStdString();
        }
    }
    const std::vector<Label> labels = LabelsOf(chart);
    const QRectF picture(image.rect());
    for (size_t i = 0; i < labels.size(); ++i) {
        const Label& l = labels[i];
        SCOPED_TRACE(l.what.toStdString() + " " + l.text.toStdString());
        EXPECT_FALSE(l.text.isEmpty());
        EXPECT_TRUE(picture.contains(l.box))
            << l.box.x() << "," << l.box.y() << " " << l.box.width() << "x" << l.box.height() << " in "
            << image.width() << "x" << image.height();
        if (l.what != "title") {
            EXPECT_GE(l.box.width() + 0.5, text.horizontalAdvance(l.text));
        }
        for (size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(l.box.intersects(labels[j].box)) << "over " << labels[j].text.toStdString();
        const QRect inside = l.box.toAlignedRect();
        EXPECT_GT(InkIn(image, inside, l.onBar ? LightInk : DarkInk), 0) << "nothing painted";
        if (!l.onBar) {
            // A ring two to four pixels out: ink there is text that was cut to the wrong box,
            // unless it lies in a neighbour's box (a font whose glyphs fill the line leaves rows
            // of names only a few pixels apart).
            const QRect outer = inside.adjusted(-4, -4, 4, 4).intersected(image.rect());
            const QRect near = inside.adjusted(-2, -2, 2, 2);
            int around = 0;
            for (int y = outer.top(); y <= outer.bottom(); ++y)
                for (int x = outer.left(); x <= outer.right(); ++x) {
                    const QPointF centre(x + 0.5, y + 0.5);
                    around += !near.contains(x, y) && DarkInk(image.pixel(x, y)) &&
                              std::none_of(labels.begin(), labels.end(), [&](const Label& other) {
                                  return &other != &l && other.box.contains(centre);
                              });
                }
            EXPECT_EQ(around, 0) << "ink past the box";
        }
    }
}

}  // namespace stopstatus_test
