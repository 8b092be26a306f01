// SPDX-License-Identifier: MIT
#include "platform/capturebackend.h"

#include "platform/kwinscreenshot.h"
#include "platform/portalscreencapture.h"
#include "platform/qtscreengrab.h"
#include "platform/sessioninfo.h"
#include "platform/waylandscreencapture.h"
#include "platform/x11shmcapture.h"

CaptureBackend chooseCaptureBackend(const SessionInfo& session)
{
    if (session.waylandClient())
        return session.kdeDesktop() ? CaptureBackend::KWinScreenshot
                                    : CaptureBackend::WaylandOutputs;
    return session.waylandDesktop() ? CaptureBackend::Portal : CaptureBackend::QtGrab;
}

namespace {

PortalScreenCapture& portal()
{
    static PortalScreenCapture capture;
    return capture;
}

} // namespace

ScreenCapture* chooseScreenCapture(const SessionInfo& session)
{
    portal().setKdePortal(session.kdeDesktop());
    switch (chooseCaptureBackend(session)) {
    case CaptureBackend::Portal:
        return &portal();
    case CaptureBackend::WaylandOutputs: {
        static WaylandScreenCapture outputs(portal());
        return &outputs;
    }
    case CaptureBackend::KWinScreenshot: {
        static KWinScreenCapture kwin(portal());
        return &kwin;
    }
    case CaptureBackend::QtGrab:
        break;
    }
    static QtScreenGrab qtGrab;
    static X11ShmCapture shm(qtGrab);
    return &shm;
}
