// SPDX-License-Identifier: MIT
// Which screen's still image a pointer position belongs to during a sniff
// over several screens, and which device pixel of it.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <vector>

// One screen of the sniff: its geometry in Qt's device-independent pixels,
// its device pixel ratio and its still image's size in device pixels.
struct SniffArea {
    QRect geometry;
    double ratio = 1.0;
    QSize device;
};

struct SniffSpot {
    int screen = 0; // index into the areas
    QPoint pixel;   // device pixel of that screen's still image
    bool operator==(const SniffSpot&) const = default;
};

// The screen whose geometry holds a global position, or the nearest one
// for a position in none of them (a button held beyond every screen, or a
// gap that screens of different scales leave in Qt's coordinates), and the
// device pixel under it, clamped to that screen's image.
SniffSpot sniffSpotAt(const std::vector<SniffArea>& areas, QPointF global);

// How many pixels of a screen's still image make one of Qt's
// device-independent pixels: the screen's device pixel ratio, unless the
// picture's size says otherwise by more than Qt's rounding of the screen's
// logical size explains. A Wayland output of fractional scale (1.5) is
// drawn by Qt at the next whole ratio (2), which the compositor shrinks;
// its picture has the output's real pixels.
double pictureScale(QSize logical, double screenRatio, QSize picture);

// The device pixel of an area's still image under a position relative to
// the area's top-left corner, clamped to the image.
QPoint devicePixelOf(const SniffArea& area, QPointF local);
