#!/usr/bin/env bash
# Draws the program's pictures with ImageMagick: splash screens, information-dialog headers,
# donation pictures, the catalogue icons of the Software menu and the program icon. Run it
# after changing a drawing and commit the results; the build only embeds them. OUT names
# another folder to draw into (default: this one).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${OUT:-$here}"
CONVERT=${CONVERT:-/usr/bin/convert}
"$CONVERT" -version 2>/dev/null | grep -q ImageMagick || { echo "ImageMagick is needed (set CONVERT to its convert)" >&2; exit 1; }
pictures="$out/pictures"
icons="$out/icons"
mkdir -p "$pictures" "$icons/catalogue"

# The program's name in each language's pictures: German has a name of its own.
name_en=Quillarc
name_de=Quillarek

FONT_BOLD=DejaVu-Sans-Bold
FONT=DejaVu-Sans
BLUE_TOP='#2f80c0'
BLUE_BOTTOM='#1b4a7a'
GOLD='#f2c14e'

# The quill in a 100 x 100 box: vane, shaft and the line it writes. The same shapes as
# src/quillarc.svg; callers place and scale it with "translate" and "scale".
quill() {
    local transform=$1
    printf '%s\n' -fill white -stroke none \
        -draw "$transform path 'M82,14 C60,16 36,36 30,66 L38,62 C44,62 54,58 60,50 L52,50 C60,46 68,40 72,32 L64,32 C72,28 78,22 82,14 Z'" \
        -fill none -stroke "$GOLD" -strokewidth 3.5 -draw "$transform stroke-linecap round line 82,14 24,84" \
        -stroke none -fill "$GOLD" -draw "$transform roundrectangle 22,84 66,88 2,2"
}

# Splash: 200 x 200, drawn at 4x so curves and text come out smooth.
splash() {
    local name=$1 tagline=$2 out=$3
    mapfile -t q < <(quill "translate 240,100 scale 3.2,3.2")
    "$CONVERT" -size 800x800 "gradient:$BLUE_TOP-$BLUE_BOTTOM" \
        -fill '#ffffff18' -stroke none -draw "circle 400,260 400,20" \
        "${q[@]}" \
        -fill white -stroke none -font "$FONT_BOLD" -pointsize 104 -gravity north -annotate +0+470 "$name" \
        -fill '#d6e6f5' -font "$FONT" -pointsize 44 -annotate +0+600 "$tagline" \
        -fill "$GOLD" -draw "rectangle 340,680 460,686" \
        -fill '#d6e6f5' -font "$FONT" -pointsize 38 -annotate +0+712 "Tevrano" \
        -resize 200x200 -strip -quality 92 "$out"
}
splash "$name_en" "Password Generator" "$pictures/splash_en.jpg"
splash "$name_de" "Passwort-Generator" "$pictures/splash_de.jpg"

# Header of the information dialog: 500 x 80, drawn at 4x.
header() {
    local name=$1 tagline=$2 out=$3
    mapfile -t q < <(quill "translate 40,20 scale 2.8,2.8")
    "$CONVERT" -size 320x2000 "gradient:$BLUE_TOP-$BLUE_BOTTOM" -rotate -90 \
        -fill '#ffffff14' -stroke none -draw "circle 160,160 160,-60" \
        "${q[@]}" \
        -fill white -font "$FONT_BOLD" -pointsize 120 -gravity northwest -annotate +380+40 "$name" \
        -fill '#d6e6f5' -font "$FONT" -pointsize 56 -annotate +384+200 "$tagline" \
        -fill '#d6e6f5' -font "$FONT" -pointsize 52 -gravity east -annotate +60+0 "Tevrano" \
        -resize 500x80! -strip -quality 92 "$out"
}
header "$name_en" "Strong passwords at a click" "$pictures/header_en.jpg"
header "$name_de" "Sichere Passwörter mit einem Klick" "$pictures/header_de.jpg"

# Donation pictures: 650 x 330 in four languages, drawn at 2x.
donate() {
    local name=$1 title=$2 line1=$3 line2=$4 out=$5
    "$CONVERT" -size 1300x660 gradient:'#fff6e8-#ffe2c2' \
        -fill '#ffffffaa' -stroke none -draw "circle 1180,120 1180,-140" -draw "circle 120,600 120,420" \
        -fill '#e0584f' -draw "path 'M160,250 C160,180 240,150 280,210 C320,150 400,180 400,250 C400,330 300,380 280,420 C260,380 160,330 160,250 Z'" \
        -fill '#ffffff60' -draw "ellipse 215,225 22,14 0,360" \
        -fill "$BLUE_BOTTOM" -font "$FONT_BOLD" -pointsize 46 -gravity northwest -annotate +480+190 "$title" \
        -fill '#5a4a3a' -font "$FONT" -pointsize 34 -annotate +484+290 "$line1" -annotate +484+340 "$line2" \
        -fill "$GOLD" -draw "roundrectangle 484,430 780,440 5,5" \
        -fill '#8a7460' -font "$FONT" -pointsize 30 -annotate +484+470 "$name · Tevrano" \
        -resize 650x330 -strip -quality 92 "$out"
}
donate "$name_en" "Support free software" "Your gift keeps $name_en free" "and growing for everyone." \
    "$pictures/donate_en.jpg"
donate "$name_de" "Freie Software fördern" "Ihre Spende hält $name_de frei" "und bringt ihn weiter voran." \
    "$pictures/donate_de.jpg"
donate "$name_en" "Apoya el software libre" "Tu donativo mantiene $name_en libre" "y en crecimiento para todos." \
    "$pictures/donate_es.jpg"
donate "$name_en" "Soutenez le logiciel libre" "Votre don garde $name_en libre" "et en progrès pour tous." \
    "$pictures/donate_fr.jpg"

# Program icon at the freedesktop sizes, drawn at 512 and scaled down.
mapfile -t q < <(quill "scale 5.12,5.12")
"$CONVERT" -size 512x512 xc:none \
    \( -size 472x472 "gradient:$BLUE_TOP-$BLUE_BOTTOM" \
       \( -size 472x472 xc:none -fill white -draw "roundrectangle 0,0 471,471 92,92" \) \
       -compose DstIn -composite \) -geometry +20+20 -compose Over -composite \
    "${q[@]}" -strip PNG32:"$out/icon_master.png"
for size in 16 24 32 48 64 128 256; do
    "$CONVERT" "$out/icon_master.png" -resize ${size}x${size} -strip PNG32:"$icons/quillarc_${size}.png"
done
rm -f "$out/icon_master.png"
cp "$here/src/quillarc.svg" "$icons/quillarc.svg"

# Catalogue icons: a coloured tile with the program's initial, one per catalogue entry.
catalogue_icon() {
    local page=$1 colour=$2
    local initial
    initial=$(printf '%s' "$page" | cut -c1 | tr '[:lower:]' '[:upper:]')
    "$CONVERT" -size 256x256 xc:none -fill "$colour" -stroke none -draw "roundrectangle 8,8 247,247 52,52" \
        -fill '#ffffff30' -draw "roundrectangle 8,8 247,120 52,52" \
        -fill white -font "$FONT_BOLD" -pointsize 168 -gravity center -annotate +0+6 "$initial" \
        -resize 32x32 -strip PNG32:"$icons/catalogue/$page.png"
}
colours=('#c0392b' '#d35400' '#e67e22' '#c29d0b' '#7c9a1e' '#27ae60' '#16a085' '#138d90' '#2980b9'
         '#2f80c0' '#3b5bdb' '#5b4bc4' '#8e44ad' '#a63d8f' '#c2185b' '#6d4c41' '#546e7a' '#2c3e50' '#00897b')
pages=$(sed -n 's/^Page=//p' "$here/../core/program/maker.ini")
i=0
for page in $pages; do
    catalogue_icon "$page" "${colours[$i]}"
    i=$((i + 1))
done
