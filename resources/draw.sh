#!/usr/bin/env bash
# Draws the program's pictures with ImageMagick: the application icon in four sizes, the web
# page's app icons (web/icons/) and the 250 x 32 title picture of the version page. Run it
# from anywhere; it writes beside itself.
# The PNGs are committed, so a build never needs ImageMagick.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
RED='#f0203c'
BLUE='#2048ff'
# No time stamps in the files, so drawing again gives the same bytes.
STABLE=(-define png:exclude-chunks=date,time +set date:create +set date:modify)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# colour_text MASK OUT: paints the white parts of MASK (white on black) with a red-to-blue run
# that spans exactly their width, transparent elsewhere.
colour_text() {
    local mask=$1 out=$2 size box width height left
    size=$(identify -format '%wx%h' "$mask")
    box=$(convert "$mask" -trim -format '%w %h %X' info:)
    read -r width height left <<<"$box"
    height=${size#*x}
    convert -size "${height}x${width}" gradient:"$RED-$BLUE" -rotate -90 "$work/run.png"
    convert -size "$size" xc:"$RED" "$work/run.png" -geometry "$left+0" -compose over -composite \
        "$mask" -alpha off -compose CopyOpacity -composite "$out"
}

# The icon: a bold K whose colour runs from red to blue, on a white rounded square.
convert -size 256x256 xc:none -fill white -stroke '#8890a0' -strokewidth 6 \
    -draw 'roundrectangle 10,10 245,245 44,44' "$work/card.png"
convert -size 256x256 xc:black -font "$FONT" -pointsize 200 -gravity center -fill white \
    -annotate +4+6 'K' "$work/letter.png"
colour_text "$work/letter.png" "$work/k.png"
convert "$work/card.png" "$work/k.png" -compose over -composite "$work/icon.png"
for size in 16 32 48 256; do
    convert "$work/icon.png" -resize "${size}x${size}" -depth 8 "${STABLE[@]}" \
        "kirumeo-$size.png"
done

# The web page's app icons, drawn at 512 so that neither size is an enlargement: the same
# card and letter, and a maskable one whose white reaches the edges (a launcher cuts it to its
# own shape and keeps the middle 80 %).
convert -size 512x512 xc:none -fill white -stroke '#8890a0' -strokewidth 12 \
    -draw 'roundrectangle 20,20 491,491 88,88' "$work/card-512.png"
convert -size 512x512 xc:black -font "$FONT" -pointsize 400 -gravity center -fill white \
    -annotate +8+12 'K' "$work/letter-512.png"
colour_text "$work/letter-512.png" "$work/k-512.png"
convert "$work/card-512.png" "$work/k-512.png" -compose over -composite "$work/icon-512.png"
convert -size 512x512 xc:black -font "$FONT" -pointsize 300 -gravity center -fill white \
    -annotate +6+9 'K' "$work/letter-mask.png"
colour_text "$work/letter-mask.png" "$work/k-mask.png"
convert -size 512x512 xc:white "$work/k-mask.png" -compose over -composite -alpha off \
    "$work/maskable-512.png"
mkdir -p ../web/icons
for size in 192 512; do
    convert "$work/icon-512.png" -resize "${size}x${size}" -depth 8 "${STABLE[@]}" \
        "../web/icons/kirumeo-$size.png"
done
convert "$work/maskable-512.png" -depth 8 "${STABLE[@]}" PNG24:../web/icons/kirumeo-maskable-512.png

# The title: the product name in the same red-to-blue run, on white, 24-bit colour.
convert -size 250x32 xc:black -font "$FONT" -pointsize 26 -gravity west -fill white \
    -annotate +6+0 'Kirumeo' "$work/name.png"
colour_text "$work/name.png" "$work/coloured.png"
convert -size 250x32 xc:white "$work/coloured.png" -compose over -composite -alpha off \
    -depth 8 "${STABLE[@]}" PNG24:title.png
