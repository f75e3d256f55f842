/*
 * Gives the chart widgets a bold title font a fifth larger than their own, a preferred size of 80
 * average characters by 30 lines (never below the minimum size), and a new layout when the font
 * changes.
 */
#include "stopstatus/ChartWidget.h"

#include <QEvent>
#include <cmath>

namespace stopstatus {

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QFont ChartWidget::titleFont() const {
    QFont f = font();
    f.setBold(true);
    // A font set in pixels has no point size, so its pixel size is scaled instead.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.2);
    else
        f.setPixelSize(int(std::lround(f.pixelSize() * 1.2)));
    return f;
}

QSize ChartWidget::sizeHint() const {
    const QSize least = minimumSizeHint();
    return QSize(std::max(least.width(), fontMetrics().averageCharWidth() * 80),
                 std::max(least.height(), fontMetrics().height() * 30));
}

void ChartWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

}  // namespace stopstatus
