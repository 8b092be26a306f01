// SPDX-License-Identifier: MIT
#include "capturebackend.h"

#include "portalscreencapture.h"
#include "screencapture.h"
#include "sessioninfo.h"

CaptureBackend chooseCaptureBackend(const SessionInfo& session)
{
    return session.waylandDesktop() ? CaptureBackend::Portal : CaptureBackend::QtGrab;
}

ScreenCapture* chooseScreenCapture()
{
    switch (chooseCaptureBackend(SessionInfo::current())) {
    case CaptureBackend::Portal: {
        static PortalScreenCapture portal;
        return &portal;
    }
    case CaptureBackend::QtGrab:
        break;
    }
    return qtScreenGrab();
}
