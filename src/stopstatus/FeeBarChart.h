// FeeBarChart: the breakdown's horizontal bar chart of the fee by reason, largest at the top.
// Each bar carries its fee written as the program writes money ("2,013,000"), just past the
// bar's end, or inside it where the plot has no room left past the end; the fee axis is labelled
// in the same form and reaches past the largest bar, so that its label has room.
#pragma once

#include "stopstatus/StopReasonBreakdown.h"

#include <QChart>
#include <vector>

class QGraphicsSimpleTextItem;

namespace stopstatus {

class FeeBarChart : public QChart {
    Q_OBJECT
public:
    FeeBarChart();

    // Shows these bars (in FeeBars' order, the largest first) in place of the ones shown.
    void setBars(const std::vector<FeeBar>& bars);

    // The fee labels, one per bar in the chart's order (from the bottom: the largest last).
    const std::vector<QGraphicsSimpleTextItem*>& feeLabels() const { return feeLabels_; }

private:
    void placeFeeLabels();

    std::vector<QGraphicsSimpleTextItem*> feeLabels_;
    std::vector<double> fees_;  // the bars' values, in the chart's order
};

}  // namespace stopstatus
