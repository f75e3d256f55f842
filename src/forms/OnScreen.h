// Keeps a restored window where the user can reach it.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace forms {

// Where a window with this frame goes: where it is when any part of it lies on one of the
// screens; otherwise (its monitor was removed) onto the nearest screen, whole where it fits.
QPoint ReachablePosition(const QRect& frame, const QList<QRect>& screens);

// The screens' areas for windows (without task bars and docks).
QList<QRect> AvailableScreens();

}  // namespace forms
