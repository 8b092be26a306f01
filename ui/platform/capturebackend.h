// SPDX-License-Identifier: MIT
// The one place that names the capture back ends and the faces of the
// sniff overlay, and decides among them from the same session.
#pragma once

class OverlaySurface;
class ScreenCapture;
class SessionInfo;

enum class CaptureBackend {
    QtGrab, // the X11 root window, through shared memory where it can
    Portal, // the desktop portal's Screenshot request
    // Each output on its own where the compositor offers it (wlroots), else
    // the portal
    WaylandOutputs,
    // KWin's own screenshot service, else the portal (KDE Plasma)
    KWinScreenshot,
};

// Qt's grab on a plain X11 desktop (and on anything that is no desktop, such
// as the offscreen platform). On a Wayland desktop a Wayland client copies
// the outputs one by one, or asks the portal; on KDE Plasma, whose KWin
// offers no screencopy, it asks KWin first, whose pictures hold no pointer; an X11 client running
// there asks the portal alone, as its screens are Xwayland's and carry no output's name. The
// session alone decides: the program takes no configuration from the environment, and tests put
// their own capture into services() instead.
CaptureBackend chooseCaptureBackend(const SessionInfo& session);

// The back end for the session; called once the application object
// exists.
ScreenCapture* chooseScreenCapture(const SessionInfo& session);

// The overlay's face for the session: a Wayland client's, or the one of a
// program that places its windows (X11, and the offscreen platform); an
// ordinary window over either where the build asks for one
// (HUELARK_OVERLAY_WINDOWED).
OverlaySurface* chooseOverlaySurface(const SessionInfo& session);
