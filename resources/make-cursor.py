#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds the sniff cursor: a Windows .cur file holding one square image at
32 bits per pixel (BGRA) with its 1-bit AND mask, from a PNG of 32 x 32
pixels or a whole multiple of that (64 x 64 is the drawing for screens
scaled by two).

Usage: make-cursor.py INPUT.png OUTPUT.cur [HOTSPOT_X HOTSPOT_Y]

The hotspot defaults to the eyedropper's tip at the picture's scale. The
pixels come from ImageMagick as raw BGRA, so nothing beyond python3 and
ImageMagick is needed.
"""

import struct
import subprocess
import sys

BASE_SIZE = 32
# The eyedropper's tip in the 32 x 32 picture, counted from the top-left
# corner; a picture drawn at n times the size has it at n times the place,
# the device pixel at the top-left corner of the same logical pixel.
BASE_HOTSPOT = (1, 30)


def picture_size(path):
    width, height = subprocess.run(
        ["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True
    ).stdout.split()
    width, height = int(width), int(height)
    if width != height or width % BASE_SIZE != 0 or width > 255:
        sys.exit(f"{path}: expected a square picture of 32, 64, ... pixels, got {width} x {height}")
    return width


def read_bgra(path, size):
    raw = subprocess.run(
        ["convert", path, "-depth", "8", "bgra:-"], check=True, capture_output=True
    ).stdout
    if len(raw) != size * size * 4:
        sys.exit(f"{path}: expected a {size} x {size} picture, got {len(raw)} bytes of pixels")
    return raw


def build_cursor(bgra, size, hotspot):
    rows = [bgra[y * size * 4 : (y + 1) * size * 4] for y in range(size)]

    # Pixels that are fully transparent get a clean black colour and a set mask
    # bit, so a reader that honours only the mask shows the screen through them.
    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bitmaps are stored bottom-up
        bits = 0
        for x in range(size):
            b, g, r, a = row[x * 4 : x * 4 + 4]
            if a == 0:
                colour += b"\0\0\0\0"
                bits |= 1 << (size - 1 - x)
            else:
                colour += bytes((b, g, r, a))
        # Rows are a whole number of 32-bit words wide: no padding.
        mask += bits.to_bytes(size // 8, "big")

    info = struct.pack(
        "<IiiHHIIiiII",
        40,  # size of this header
        size,
        size * 2,  # colour bitmap and mask stacked
        1,  # planes
        32,  # bits per pixel
        0,  # BI_RGB
        len(colour) + len(mask),
        0,
        0,
        0,
        0,
    )
    image = info + colour + mask

    header = struct.pack("<HHH", 0, 2, 1)  # reserved, type 2 = cursor, one image
    entry = struct.pack(
        "<BBBBHHII",
        size,
        size,
        0,  # no palette
        0,
        hotspot[0],
        hotspot[1],
        len(image),
        len(header) + 16,
    )
    return header + entry + image


def main(argv):
    if len(argv) not in (3, 5):
        sys.exit(__doc__)
    size = picture_size(argv[1])
    scale = size // BASE_SIZE
    if len(argv) == 5:
        hotspot = (int(argv[3]), int(argv[4]))
    else:
        hotspot = (BASE_HOTSPOT[0] * scale, BASE_HOTSPOT[1] * scale)
    if not all(0 <= c < size for c in hotspot):
        sys.exit(f"hotspot {hotspot} lies outside the {size} x {size} picture")
    data = build_cursor(read_bgra(argv[1], size), size, hotspot)
    with open(argv[2], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main(sys.argv)
