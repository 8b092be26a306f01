// SPDX-License-Identifier: MIT
// A fixed-size window that keeps its size when it moves to a screen of
// another scale.
#pragma once

class QWidget;

// On X11 Qt keeps a window's device size when the window moves to a
// monitor of another scale, so a fixed-size window moved from a 1x to a 2x
// monitor would show only the top-left quarter of its layout, and the user
// could not make it larger. This gives the window back its fixed size in
// logical pixels each time it lands on another screen. Call it once, on a
// top-level widget.
void KeepFixedSizeAcrossScreens(QWidget* window);
