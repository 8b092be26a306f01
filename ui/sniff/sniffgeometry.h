// SPDX-License-Identifier: MIT
// The arithmetic of the sniff overlay, in device pixels of the still image:
// where the preview squares go, which frame pixels are dotted, and how
// pointer positions and repaint areas map between Qt's logical coordinates
// and device pixels. A screen's own size in device pixels comes from
// platform/devicegeometry.h.
#pragma once

#include <QRect>

// The 50 x 50 dotted frame and the 48 x 48 fill square inside it, in
// logical pixels: on a screen of scale s, 50 s and 48 s device pixels.
struct PreviewSquares {
    QRect frame;
    QRect fill;
};

// The preview beside the pointer at device pixel (x, y) on an image of
// width x height device pixels: below and to the right of the pointer,
// flipped to the left from the middle column on and upwards from the
// middle row on. Its distances from the pointer (10 to 60 for the frame,
// 11 to 59 for the fill) are logical pixels, each rounded to device pixels
// at devicePixelRatio, so that the preview looks the same at every scale.
PreviewSquares previewSquares(int x, int y, int width, int height, double devicePixelRatio = 1.0);

// Whether the frame pixel at device offset (dx, dy) from the frame's
// top-left corner is one of the inverted dots; the others keep the image
// beneath. A dot is one logical pixel: s x s device pixels at scale s.
bool isFrameDot(int dx, int dy, double devicePixelRatio = 1.0);

// The device pixel under a logical coordinate, clamped to 0..size-1 so that
// a pointer held beyond the screen's edge takes the nearest pixel.
int devicePixel(double logical, double devicePixelRatio, int size);

// The smallest logical rectangle that covers a rectangle of device pixels,
// and the smallest device rectangle that covers a logical one.
QRect logicalCovering(const QRect& device, double devicePixelRatio);
QRect deviceCovering(const QRect& logical, double devicePixelRatio);
