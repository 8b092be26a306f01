// SPDX-License-Identifier: MIT
// The arithmetic of the sniff overlay, in device pixels of the still image:
// where the preview squares go, which frame pixels are dotted, and how
// pointer positions and repaint areas map between Qt's logical coordinates
// and device pixels. A screen's own size in device pixels comes from
// platform/devicegeometry.h.
#pragma once

#include <QRect>

// The 50 x 50 dotted frame and the 48 x 48 fill square inside it.
struct PreviewSquares {
    QRect frame;
    QRect fill;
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
QRect logicalCovering(const QRect& device, double devicePixelRatio);
QRect deviceCovering(const QRect& logical, double devicePixelRatio);
