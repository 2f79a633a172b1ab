#!/usr/bin/env bash
# Draws the program's small button glyphs (14 x 14 PNG) with ImageMagick. Run it after
# changing a drawing and commit the PNGs; the build only embeds them.
set -euo pipefail
cd "$(dirname "$0")/icons"
CONVERT=${CONVERT:-convert}
"$CONVERT" -version 2>/dev/null | grep -q ImageMagick || { echo "ImageMagick is needed (set CONVERT to its convert)" >&2; exit 1; }

# Drawn at 8x and scaled down, so the strokes come out smooth.
"$CONVERT" -size 112x112 xc:none -fill none -stroke '#2e8b3a' -strokewidth 18 \
    -draw "stroke-linecap round stroke-linejoin round polyline 18,60 46,88 94,26" \
    -resize 14x14 -strip PNG32:icon_ok_small.png
"$CONVERT" -size 112x112 xc:none -fill none -stroke '#c0392b' -strokewidth 18 \
    -draw "stroke-linecap round line 24,24 88,88" -draw "stroke-linecap round line 88,24 24,88" \
    -resize 14x14 -strip PNG32:icon_cancel_small.png
