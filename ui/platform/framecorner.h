// SPDX-License-Identifier: MIT
// Where a top-level window's frame is, in device pixels, as the window
// system has it.
//
// Qt reports a window's position in logical pixels, each screen's measured
// from its own corner and divided by its scale, and it gets a window's
// frame corner by taking the frame's size, rounded on its own, from the
// window's rounded position. At a fractional scale a device position
// seldom survives both roundings: the window stands on one pixel and Qt's
// position names the next. The X server knows the pixel.
#pragma once

#include <QPoint>
#include <optional>

class QWindow;

// The top-left corner of the window's frame (the window itself where no
// window manager frames it) in device pixels of the virtual desktop; nothing
// where the program cannot ask (no X11, no native window).
std::optional<QPoint> deviceFrameCorner(const QWindow& window);
