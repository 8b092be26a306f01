// SPDX-License-Identifier: MIT
// The arithmetic of the sniff overlay, in device pixels of the still image:
// where the preview squares go, which frame pixels are dotted, and how
// pointer positions and repaint areas map between Qt's logical coordinates
// and device pixels.
#pragma once

// A rectangle with its right and bottom edges exclusive.
struct PickRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const PickRect&) const = default;
};

// The 50 x 50 dotted frame and the 48 x 48 fill square inside it.
struct PreviewSquares {
    PickRect frame;
    PickRect fill;
};

// The preview beside the pointer at (x, y) on an image of width x height:
// below and to the right of the pointer, flipped to the left from the
// middle column on and upwards from the middle row on.
PreviewSquares previewSquares(int x, int y, int width, int height);

// Whether the frame pixel at (dx, dy) from the frame's top-left corner is
// one of the inverted dots; the others keep the image beneath.
bool isFrameDot(int dx, int dy);

// The device pixel under a logical coordinate, clamped to 0..size-1 so that
// a pointer held beyond the screen's edge takes the nearest pixel.
int devicePixel(double logical, double devicePixelRatio, int size);

// The smallest logical rectangle that covers a rectangle of device pixels,
// and the smallest device rectangle that covers a logical one.
PickRect logicalCovering(const PickRect& device, double devicePixelRatio);
PickRect deviceCovering(const PickRect& logical, double devicePixelRatio);

// The logical length of a window that covers every device pixel of a
// screen that Qt gives `screenLogical` logical pixels. Qt rounds both
// ways: the screen's device length d becomes round(d / ratio) logical
// pixels, and a window's logical length l becomes round(l * ratio) device
// pixels, which at a fractional ratio can be one short of d (1280 device
// pixels at 1.75 are 731 logical, and 731 logical are 1279 device).
int coveringWindowLength(int screenLogical, double devicePixelRatio);
