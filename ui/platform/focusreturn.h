// SPDX-License-Identifier: MIT
// The keyboard focus that a sniff's overlay takes, given back where it was.
//
// The overlay takes the focus when it is shown, so that the keyboard
// reaches it. When it goes, the X server passes the focus to its parent:
// the stage, or the root window where there is none, neither of them a
// window of any window manager's. openbox and KWin notice and focus a
// window of their own choice, but a tiling manager such as i3 hands out
// the focus only when it changes it itself, and without a window manager
// the focus stays where the server left it. So the program tells the
// server itself: the focus goes back to the window that had it before the
// sniff (the main window, or another program's for huelark --sniff) while
// the overlay still has it, so that it never rests on a window nobody
// manages. Nothing off X11, where the desktop hands the focus back.
#pragma once

#include <qwindowdefs.h>

namespace FocusReturn {

// Asks, without waiting, where the focus is, before the sniff's overlays
// take it. A question still open is kept: the focus of the sniff's start.
void remember();
// A window of the sniff that may hold the focus while it runs: an overlay,
// or the stage that the overlays lie in.
void holdsFocus(WId window);
// Gives the focus back where it was, when a window of the sniff still has
// it and the window that had it is still shown; otherwise leaves it alone
// (the user or the window manager has moved it meanwhile, or the window
// has gone). Once for each remember; nothing when nothing was remembered.
void giveBack();

} // namespace FocusReturn
