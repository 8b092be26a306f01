// SPDX-License-Identifier: MIT
#include "platform/capturebackend.h"

#include "capture/kwin/kwinscreenshot_p.h"
#include "capture/portal/portalscreencapture_p.h"
#include "capture/wlroots/waylandscreencapture_p.h"
#include "capture/x11/qtscreengrab_p.h"
#include "capture/x11/x11shmcapture_p.h"
#include "platform/sessioninfo.h"
#include "wayland/waylandoverlay_p.h"
#include "windowedoverlay_p.h"
#include "x11/x11overlay_p.h"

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

OverlaySurface* chooseOverlaySurface(const SessionInfo& session)
{
    static WaylandOverlay wayland;
    static X11Overlay x11;
    OverlaySurface* desktop =
        session.waylandClient() ? static_cast<OverlaySurface*>(&wayland) : &x11;
#ifdef HUELARK_OVERLAY_WINDOWED
    static WindowedOverlay windowedWayland(wayland);
    static WindowedOverlay windowedX11(x11);
    return desktop == &wayland ? &windowedWayland : &windowedX11;
#else
    return desktop;
#endif
}
