// Colour values as the screens give them (0x00BBGGRR, red in the low byte) as Qt colours.
#pragma once

#include <QColor>

namespace grid {

inline QColor OleColor(unsigned c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace grid
