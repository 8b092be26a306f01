// SPDX-License-Identifier: MIT
// Where a stored window position can put the window. X11 keeps window
// positions in 16 bits, and Qt's scaled conversion of a position far
// beyond that overflows; a window asked to go there lands somewhere the
// program cannot predict, which would look like a move. Asked for the
// nearest position the window system holds, it stays there, and the stored
// value goes back unchanged.
#pragma once

#include <QPoint>

// The stored position (screen pixels), each coordinate brought within
// farthest of the desktop's corner, less room for the rounding of any scale
// factor. Where farthest is no limit, the position as it stands.
QPoint PlaceablePosition(QPoint stored, int farthest);
