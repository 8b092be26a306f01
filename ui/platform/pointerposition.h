// SPDX-License-Identifier: MIT
// The pointer's position in device pixels, asked of the windowing system.
// QCursor::pos is in logical pixels rounded to whole ones: on a scaled
// screen it can name the pixel beside the one under the hotspot.
#pragma once

#include <QPoint>

#include <optional>

class QWindow;

// The pointer relative to the native window's top-left corner, in device
// pixels, on an X11 display; nothing where the system does not tell it
// (Wayland, the offscreen platform) or the pointer is on another screen.
std::optional<QPoint> pointerInWindow(QWindow& window);
