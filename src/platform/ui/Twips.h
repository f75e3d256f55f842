// Twips (1440 per inch) to pixels and back, with the screen's logical DPI.
#pragma once

namespace platform {

double TwipsPerPixelX();
double TwipsPerPixelY();
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(int pixels);
double PixelsToTwipsY(int pixels);

}  // namespace platform
