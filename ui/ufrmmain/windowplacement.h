// SPDX-License-Identifier: MIT
// Where a stored window position can put the window. X11 keeps window
// positions in 16 bits, and Qt's conversion to scaled pixels overflows far
// sooner than the 32-bit numbers the settings may hold; a window asked to
// go further lands somewhere the program cannot predict, which would look
// like a move. Asked for the nearest position the window system holds, it
// stays there, and the stored value goes back unchanged.
#pragma once

#include <QPoint>

// The stored position (screen pixels), each coordinate brought into the
// range the window system can place a window at, with room for the
// rounding of any scale factor.
QPoint PlaceablePosition(QPoint stored);
