#!/usr/bin/env bash
# Draws the application icon (ImageMagick): a blue tile with a white "V" over a falling line, the
# lapsed subscriptions the program works through. Run it again after changing the drawing; the
# results are tracked (veltorin.png for the window, veltorin.ico with 16-256 px for the exe).
set -euo pipefail
cd "$(dirname "$0")"
convert -size 256x256 xc:none \
  -fill '#1f4e79' -draw 'roundrectangle 8,8 247,247 40,40' \
  -stroke '#7fb3e0' -strokewidth 14 -fill none -draw 'polyline 36,92 96,120 150,150 220,214' \
  -stroke white -strokewidth 30 -fill none \
  -draw 'stroke-linejoin round stroke-linecap round polyline 64,58 128,200 192,58' \
  veltorin.png
convert veltorin.png -define icon:auto-resize=256,48,32,16 veltorin.ico
