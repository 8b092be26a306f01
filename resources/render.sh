#!/bin/sh
# SPDX-License-Identifier: MIT
# Renders the SVG drawings in svg/ to the PNG files in png/ and rebuilds the
# sniff cursor from its PNGs. The outputs are kept in the repository, so a build
# never needs a renderer; run this after editing a drawing.
# Needs rsvg-convert (librsvg), ImageMagick's convert and python3. The badge's
# text is set in DejaVu Sans, so have that font installed to get the same pixels.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
svg="$here/svg"
png="$here/png"
app=io.github.huelark.Huelark

render() { # render SOURCE WIDTH HEIGHT OUTPUT
    mkdir -p "$(dirname "$4")"
    rsvg-convert --width "$2" --height "$3" --format png \
        --output "$4" "$1"
}

# render2 SOURCE WIDTH HEIGHT OUTPUT: the picture and, beside it as
# NAME@2x.png, the same drawing at twice the size. Qt's icons pick the @2x
# file by that name on a screen scaled by two or more, so nothing is blurred.
render2() {
    render "$1" "$2" "$3" "$4"
    render "$1" $(($2 * 2)) $(($3 * 2)) "${4%.png}@2x.png"
}

# The program's icon, for the window and for a desktop icon theme; the 16 and
# 48 pixel sizes are also the window icon.
for size in 16 32 48 128; do
    render "$svg/$app.svg" "$size" "$size" "$png/hicolor/${size}x${size}/$app.png"
done

# renderscaled SOURCE OUTPUT: a 16 x 16 picture and, beside it as
# NAME@<scale>x.png, the drawing rendered at each scale a desktop commonly
# sets, fractional ones included, so that a scaled screen gets a picture
# of its own size rather than a neighbour's stretched or shrunk. The
# program's icon loader (ui/controls/scaledicon.h) lists the same scales.
renderscaled() {
    render "$1" 16 16 "$2"
    for scale in 1.25 1.5 1.75 2 3; do
        size=$(awk -v s="$scale" 'BEGIN { printf "%d", 16 * s + 0.5 }')
        render "$1" "$size" "$size" "${2%.png}@${scale}x.png"
    done
}

# The Sniff button shows the same eyedropper.
renderscaled "$svg/$app.svg" "$png/sniff.png"

for name in import export quit about website setname copy; do
    renderscaled "$svg/$name.svg" "$png/menu/$name.png"
done

render2 "$svg/badge.svg" 88 31 "$png/badge.png"

# The sniff cursor is 32 x 32, with drawings at two and three times the size
# for scaled screens, each with the hotspot at the same logical pixel.
mkdir -p "$here/cursors"
for scale in 1 2 3; do
    suffix=$([ "$scale" = 1 ] || echo "@${scale}x")
    render "$svg/picker.svg" $((32 * scale)) $((32 * scale)) "$png/picker$suffix.png"
    python3 "$here/make-cursor.py" "$png/picker$suffix.png" "$here/cursors/picker$suffix.cur"
done
