// The colours the breakdown's charts share: fixed, not the platform's palette, so that a chart
// reads the same on every desktop.
#pragma once

#include <QColor>

namespace stopstatus::chart {

inline const QColor kBackground(255, 255, 255);
inline const QColor kText(32, 32, 32);
inline const QColor kGrid(224, 224, 224);
inline const QColor kAxis(128, 128, 128);
inline const QColor kBar(59, 111, 182);  // every bar, and nothing else
inline const QColor kTextOnBar(255, 255, 255);
inline const QColor kShare(222, 110, 30);  // the trend's handled share

}  // namespace stopstatus::chart
