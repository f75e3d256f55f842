/*
 * Converts twips to pixels and back with the primary screen's logical DPI, falling back to 96 when
 * there is no GUI application or screen.
 */
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace platform {

namespace {
double dpi(bool x) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen())
            return x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
    return 96.0;
}
}  // namespace

double TwipsPerPixelX() { return 1440.0 / dpi(true); }
double TwipsPerPixelY() { return 1440.0 / dpi(false); }
// At 96 DPI a pixel is 15 twips: 1440 twips round to 96 pixels, 22 twips to 1.
int TwipsToPixelsX(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int TwipsToPixelsY(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }
double PixelsToTwipsX(int pixels) { return pixels * TwipsPerPixelX(); }
double PixelsToTwipsY(int pixels) { return pixels * TwipsPerPixelY(); }

}  // namespace platform
