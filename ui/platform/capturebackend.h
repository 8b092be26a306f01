// SPDX-License-Identifier: MIT
// The one place that decides how the screen is copied.
#pragma once

#include <QStringView>

class ScreenCapture;
class SessionInfo;

enum class CaptureBackend {
    QtGrab, // Qt copies the X11 root window
    Portal, // the desktop portal's Screenshot request
};

// Qt's grab on a plain X11 desktop (and on anything that is no desktop, such
// as the offscreen platform); the portal on a Wayland desktop, also for an
// X11 client running on it. `forced` is the value of HUELARK_CAPTURE,
// "x11" or "portal", which overrides the desktop for tests and debugging;
// any other value is ignored.
CaptureBackend chooseCaptureBackend(const SessionInfo& session, QStringView forced);

// The back end for the session and this process's environment; called once
// the application object exists.
ScreenCapture* chooseScreenCapture(const SessionInfo& session);
