// SPDX-License-Identifier: MIT
// Pictures for the sniff tests on real displays: every pixel's colour names
// its own position in the layout of all screens, and what a screen must
// show while the sniff's preview is up.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

// Distinct for every position up to 4096 x 4096, so a colour tells where
// it was taken.
QRgb positionPixel(int x, int y);

// A picture of the given size whose pixel (x, y) is positionPixel(x + origin).
QImage positionPicture(QSize size, QPoint origin = {});

// The picture with the preview drawn for the pointer at device pixel at of
// the screen that covers screen (both in the picture's pixels), whose
// device pixels per logical pixel are scale: the frame of 50 x 50 logical
// pixels, dotted by logical pixels that invert what lies beneath, and the
// fill of 48 x 48 in the pointer's colour, 10 and 11 logical pixels from
// the pointer, placed by the halves of that screen and cut to it.
QImage withPreview(const QImage& picture, QRect screen, QPoint at, double scale = 1.0);

// The first pixel in which two images differ, or an empty text.
QString firstDifference(const QImage& actual, const QImage& expected);
