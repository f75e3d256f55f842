// FeeBarChart: the breakdown's horizontal bar chart of the fee by reason, largest at the top (or,
// for the trend, vertical bars of the fee per month with the handled share as a line),
// painted by the program itself so that it looks the same on every platform. Each bar carries
// its fee written as the program writes money ("2,013,000"); the fee axis is labelled in the
// same form and reaches past the largest bar, so that its label has room. Where everything goes
// is FeeChartLayout's work; this widget only paints it, in its own font (sized in points).
#pragma once

#include "stopstatus/FeeChartLayout.h"

#include <QColor>
#include <QWidget>
#include <vector>

class QPainter;

namespace stopstatus {

class FeeBarChart : public QWidget {
    Q_OBJECT
public:
    explicit FeeBarChart(QWidget* parent = nullptr);

    // Shows these bars (in FeeBars' order, the largest first) in place of the ones shown.
    void setBars(const std::vector<FeeBar>& bars);
    // Shows these months as vertical bars, oldest at the left, with the handled share as a
    // line over them, in place of whatever was shown.
    void setMonths(const std::vector<MonthBar>& months);
    bool showsMonths() const { return monthMode_; }

    // Where each part is drawn at the widget's present size and font.
    FeeChartLayout chartLayout() const;
    MonthChartLayout monthLayout() const;

    // The colour of every bar (and of nothing else in the chart), and of the share's line.
    static QColor barColor();
    static QColor shareColor();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont titleFont() const;
    void describe();

    void paintMonths(QPainter& p);

    std::vector<FeeBar> bars_;
    std::vector<MonthBar> months_;
    bool monthMode_ = false;
};

}  // namespace stopstatus
