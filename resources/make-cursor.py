#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds the sniff cursor: a Windows .cur file holding one 32 x 32 image at
32 bits per pixel (BGRA) with its 1-bit AND mask, from a 32 x 32 PNG.

Usage: make-cursor.py INPUT.png OUTPUT.cur [HOTSPOT_X HOTSPOT_Y]

The pixels come from ImageMagick's `convert` as raw BGRA, so nothing beyond
python3 and ImageMagick is needed.
"""

import struct
import subprocess
import sys

SIZE = 32
# The eyedropper's tip, counted from the top-left corner.
DEFAULT_HOTSPOT = (1, 30)


def read_bgra(path):
    raw = subprocess.run(
        ["convert", path, "-depth", "8", "bgra:-"], check=True, capture_output=True
    ).stdout
    if len(raw) != SIZE * SIZE * 4:
        sys.exit(f"{path}: expected a {SIZE} x {SIZE} picture, got {len(raw)} bytes of pixels")
    return raw


def build_cursor(bgra, hotspot):
    rows = [bgra[y * SIZE * 4 : (y + 1) * SIZE * 4] for y in range(SIZE)]

    # Pixels that are fully transparent get a clean black colour and a set mask
    # bit, so a reader that honours only the mask shows the screen through them.
    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bitmaps are stored bottom-up
        bits = 0
        for x in range(SIZE):
            b, g, r, a = row[x * 4 : x * 4 + 4]
            if a == 0:
                colour += b"\0\0\0\0"
                bits |= 1 << (SIZE - 1 - x)
            else:
                colour += bytes((b, g, r, a))
        mask += struct.pack(">I", bits)  # rows are 32 bits wide: no padding

    info = struct.pack(
        "<IiiHHIIiiII",
        40,  # size of this header
        SIZE,
        SIZE * 2,  # colour bitmap and mask stacked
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
        SIZE,
        SIZE,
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
    hotspot = (int(argv[3]), int(argv[4])) if len(argv) == 5 else DEFAULT_HOTSPOT
    if not all(0 <= c < SIZE for c in hotspot):
        sys.exit(f"hotspot {hotspot} lies outside the {SIZE} x {SIZE} picture")
    data = build_cursor(read_bgra(argv[1]), hotspot)
    with open(argv[2], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main(sys.argv)
