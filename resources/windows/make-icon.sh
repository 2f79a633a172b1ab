#!/usr/bin/env bash
# Makes quillarc.ico, the Windows programs' icon, from the PNGs in resources/icons with icotool
# (Debian: icoutils). Run it after changing an icon and commit the .ico; the build only compiles
# it into the programs' resources.
#
# Sizes up to 64 pixels are stored as 32-bit bitmaps with alpha, which every version of Explorer
# and every resource tool reads; 128 and 256 stay PNG, as Windows stores its own large icons,
# so that the file stays small.
set -euo pipefail
cd "$(dirname "$0")"
command -v icotool >/dev/null 2>&1 || { echo "icotool is needed (apt-get install icoutils)" >&2; exit 1; }

icons=../icons
bitmaps=()
for size in 16 24 32 48 64; do
    bitmaps+=("$icons/quillarc_$size.png")
done
icotool --create --output=quillarc.ico "${bitmaps[@]}" \
    --raw="$icons/quillarc_128.png" --raw="$icons/quillarc_256.png"
icotool --list quillarc.ico
