/*
 * Decides where a window frame may stay: at its own top-left when it meets any screen, or when the
 * list of screens is empty. Otherwise it goes onto the screen with the smallest gap to it, placed
 * one axis at a time by into(). AvailableScreens supplies each screen's area without task bars.
 */
#include "forms/OnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace forms {

namespace {

// The gap between two rectangles (0 when they touch or overlap).
double gap(const QRect& a, const QRect& b) {
    const int dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const int dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return std::hypot(dx, dy);
}

// For pos 1900, size 400, start 0 and room 1920, the result is clamped to 0..1520, giving 1520; a
// window at least as large as the room goes to start.
int into(int pos, int size, int start, int room) {
    return size >= room ? start : std::clamp(pos, start, start + room - size);
}

}  // namespace

QPoint ReachablePosition(const QRect& frame, const QList<QRect>& screens) {
    const auto onIt = [&](const QRect& screen) { return screen.intersects(frame); };
    if (screens.isEmpty() || std::any_of(screens.begin(), screens.end(), onIt))
        return frame.topLeft();
    // When several screens have the same gap, min_element keeps the first of them.
    const QRect nearest =
        *std::min_element(screens.begin(), screens.end(),
                          [&](const QRect& a, const QRect& b) { return gap(frame, a) < gap(frame, b); });
    return {into(frame.x(), frame.width(), nearest.x(), nearest.width()),
            into(frame.y(), frame.height(), nearest.y(), nearest.height())};
}

QList<QRect> AvailableScreens() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

}  // namespace forms
