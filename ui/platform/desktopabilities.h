// SPDX-License-Identifier: MIT
// What the desktop lets the windows do, decided once from the session so
// that no window asks which kind of desktop it runs on.
#pragma once

#include <limits>

class SessionInfo;

// How the sniff overlay comes onto the screens is the overlay's face
// (overlaysurface.h).
struct DesktopAbilities {
    // The pointer's position is known before it first moves over one of
    // the program's windows. A Wayland client learns it only then.
    bool pointerKnownBeforeMove = true;
    // A cursor's hotspot is read in device pixels: Qt's X11 back end hands
    // the picture and the hotspot to the server as they are, ignoring the
    // pixmap's device pixel ratio. Elsewhere (Wayland, offscreen) it is
    // counted in logical pixels.
    bool cursorHotspotInDevicePixels = false;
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
