// SPDX-License-Identifier: MIT
#include "platform/capturebackend.h"

#include "platform/portalscreencapture.h"
#include "platform/screencapture.h"
#include "platform/sessioninfo.h"

CaptureBackend chooseCaptureBackend(const SessionInfo& session, QStringView forced)
{
    if (forced == QLatin1String("x11"))
        return CaptureBackend::QtGrab;
    if (forced == QLatin1String("portal"))
        return CaptureBackend::Portal;
    return session.waylandDesktop() ? CaptureBackend::Portal : CaptureBackend::QtGrab;
}

ScreenCapture* chooseScreenCapture(const SessionInfo& session)
{
    const QString forced = qEnvironmentVariable("HUELARK_CAPTURE");
    switch (chooseCaptureBackend(session, forced)) {
    case CaptureBackend::Portal: {
        static PortalScreenCapture portal;
        return &portal;
    }
    case CaptureBackend::QtGrab:
        break;
    }
    return qtScreenGrab();
}
