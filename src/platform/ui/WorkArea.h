// Keeps windows wholly inside the work area of the screen they open on: the screen less its
// taskbar or dock, in Qt's pixels (at 150 % a 1,920 x 1,080 screen is 1,280 x 720 of them). A
// window designed for a larger screen, or remembered from one, would otherwise open with its
// status bar or its buttons behind the taskbar or past the screen's edge.
//
// The geometry is worked out by FitInWorkArea and ScreenOf, which know no window; the rest is
// the little glue that asks Qt for the window's frame and the screens' work areas.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// The inner geometry (as QWidget::geometry) a window gets so that its frame (inner geometry
// plus frame margins) lies wholly inside workArea: its wanted size where that fits, otherwise
// shrunk to the work area but never below least; then moved in as little as it takes. A window
// larger than the work area even at its least size goes to the area's top left corner.
QRect FitInWorkArea(const QRect& wanted, const QMargins& frame, const QRect& workArea,
                    const QSize& least = QSize(0, 0));

// Which of the screens' areas a window with this frame opens on: the one holding the most of
// it, or, when it lies on none (its monitor was removed), the nearest. -1 without screens.
int ScreenOf(const QRect& frame, const QList<QRect>& areas);

// Brings a top-level window wholly inside the work area of the screen it is on (or would be
// on), using its frame where the platform knows it. Nothing changes when it fits already.
void FitWindowToWorkArea(QWidget* window);

// Puts a window centred over its owner's frame, then fits it into the work area.
void PlaceOverOwner(QWidget* window, const QWidget* owner);

// Fits the window each time it is about to show (after a dialog has centred itself on its
// parent), for windows that are shown by code that doesn't place them (message boxes).
void KeepInWorkArea(QWidget* window);

}  // namespace platform
