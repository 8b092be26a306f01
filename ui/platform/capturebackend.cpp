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

// Turns the session into one capture object in two steps: a choice that reads nothing but the
// session, then a switch that builds the matching object on first use and hands out the same one
// afterwards. The Wayland and KWin captures are both constructed with the one shared portal
// object.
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
    // Mutter shows Qt's windows one to one at its fractional scales; KWin
    // shrinks the buffer that Qt draws at the next whole scale.
    static WaylandOverlay wayland(false);
    static WaylandOverlay kwin(true);
    static X11Overlay x11;
    OverlaySurface* desktop = &x11;
    if (session.waylandClient())
        desktop = session.kdeDesktop() ? &kwin : &wayland;
#ifdef HUELARK_OVERLAY_WINDOWED
    static WindowedOverlay windowedWayland(wayland);
    static WindowedOverlay windowedKWin(kwin);
    static WindowedOverlay windowedX11(x11);
    if (desktop == &wayland)
        return &windowedWayland;
    return desktop == &kwin ? &windowedKWin : &windowedX11;
#else
    return desktop;
#endif
}
