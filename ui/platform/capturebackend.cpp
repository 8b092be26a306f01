// SPDX-License-Identifier: MIT
#include "platform/capturebackend.h"

#include "platform/portalscreencapture.h"
#include "platform/screencapture.h"
#include "platform/sessioninfo.h"

CaptureBackend chooseCaptureBackend(const SessionInfo& session)
{
    return session.waylandDesktop() ? CaptureBackend::Portal : CaptureBackend::QtGrab;
}

ScreenCapture* chooseScreenCapture(const SessionInfo& session)
{
    switch (chooseCaptureBackend(session)) {
    case CaptureBackend::Portal: {
        static PortalScreenCapture portal;
        return &portal;
    }
    case CaptureBackend::QtGrab:
        break;
    }
    return x11ScreenCapture();
}
