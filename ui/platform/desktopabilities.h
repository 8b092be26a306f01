// SPDX-License-Identifier: MIT
// What the desktop lets the windows do, decided once from the session so
// that no window asks which kind of desktop it runs on.
#pragma once

#include <limits>

class SessionInfo;

struct DesktopAbilities {
    // The sniff overlay's window and its backing store can be made before
    // the capture, unmapped so that the capture cannot see them (X11). A
    // Wayland window is made only when it is shown.
    bool overlayBeforeCapture = true;
    // The pointer's position is known before it first moves over one of
    // the program's windows. A Wayland client learns it only then.
    bool pointerKnownBeforeMove = true;
    // Each overlay is handed to the desktop to cover its screen instead of
    // being placed over it and kept on top, which a Wayland client cannot
    // do.
    bool overlayFullScreen = false;
    // The windowing system tells the program where its windows are, so the
    // close can store where the user left the main window.
    bool windowPositionReported = true;
    // How far from the desktop's corner a window can be placed, in device
    // pixels, in any direction: X11 keeps positions in 16 bits.
    int farthestWindowPosition = std::numeric_limits<int>::max();
    // Qt can take its display connection down when the program ends. Qt
    // 6.4's Wayland client can deadlock there (its event thread waits for a
    // read that never comes), so a Wayland client ends without it.
    bool displayTeardownSafe = true;
};

// An X11 client (also on a Wayland desktop, through Xwayland) and the
// offscreen platform can do all of it; a Wayland client none of it.
DesktopAbilities desktopAbilities(const SessionInfo& session);
