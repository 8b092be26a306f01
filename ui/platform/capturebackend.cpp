// SPDX-License-Identifier: MIT
#include "platform/capturebackend.h"

#include "capture/kwin/kwinscreenshot_p.h"
#include "capture/portal/portalscreencapture_p.h"
#include "capture/wlroots/waylandscreencapture_p.h"
#include "capture/x11/qtscreengrab_p.h"
#include "capture/x11/x11shmcapture_p.h"
#include "platform/sessioninfo.h"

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
