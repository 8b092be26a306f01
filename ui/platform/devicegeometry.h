// SPDX-License-Identifier: MIT
// The one geometry in device pixels that the capture, the sniff overlays,
// the pointer and the window positions share. Qt measures a screen in
// logical pixels, keeping its top-left corner in device pixels and
// dividing only its size by the device pixel ratio, rounded: 1280 device
// columns at 1.75 become 731 logical ones, and 731 logical columns are
// 1279 device ones again. So a screen's device rectangle is taken from the
// window system, which knows it, and never from a logical size scaled back.
#pragma once

#include <QRect>
#include <QSize>

class QScreen;
class QWindow;

// Qt's rounding of a length between device and logical pixels at a ratio:
// halves away from zero, as QSize's and QPoint's arithmetic does.
int logicalLength(int deviceLength, double ratio);
int deviceLength(int logicalLength, double ratio);

// The smallest logical size whose device size, as Qt rounds it, covers
// `device`: Qt paints a window of that size onto every device pixel of
// the rectangle, and less than one logical pixel more on either axis.
QSize coveringLogicalSize(QSize device, double ratio);

// A screen's rectangle in device pixels of the virtual desktop: on X11 the
// monitor that the X server reports under the screen's name (or at its
// corner); where the window system tells nothing, Qt's logical size
// scaled by the ratio.
QRect screenDeviceRect(const QScreen& screen);

// Keeps each screen's device rectangle as it is now, so that
// screenDeviceRect asks the window system nothing more until
// forgetScreenDeviceRects, or until Qt tells of a screen that changed,
// came or went: a sniff that is seen coming asks before its click.
void rememberScreenDeviceRects();
void forgetScreenDeviceRects();

// The logical geometry of a window over the whole of a screen: Qt's corner
// of the screen and the covering size of its device rectangle.
QRect coveringLogicalGeometry(const QScreen& screen);

// Makes a native window that Qt has sized with coveringLogicalSize lie on
// exactly `device`, so that it covers its screen and not a pixel of a
// neighbour; Qt goes on painting at its own size, and what lies beyond the
// window is cut off by the window system. False where the program cannot
// place windows itself (Wayland, the offscreen platform).
bool placeOnDevicePixels(QWindow& window, const QRect& device);
