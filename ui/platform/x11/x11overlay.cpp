// SPDX-License-Identifier: MIT
#include "x11/x11overlay_p.h"

#include "platform/devicegeometry.h"
#include "x11/overlaystage_p.h"
#include "x11/sharedpaintsync_p.h"
#include "x11/x11connection_p.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>

Qt::WindowFlags X11Overlay::windowFlags() const
{
    // Bypassing the window manager is what keeps panels and docks from
    // staying above the overlay; as a tool window it stays out of the task
    // bar.
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
           Qt::X11BypassWindowManagerHint;
}

void X11Overlay::prepare()
{
    OverlayStage::prepare();
}

void X11Overlay::place(CoveringWindow& overlay, const QScreen& screen)
{
    // The native window is made now, so that it can be placed.
    if (x11Connection())
        placeOnDevicePixels(overlay.nativeWindow(), screenDeviceRect(screen));
}

void X11Overlay::expect(CoveringWindow& overlay)
{
    if (x11Connection())
        OverlayStage::expect(&overlay.nativeWindow());
}

void X11Overlay::forgetExpected()
{
    OverlayStage::forgetExpected();
}

bool X11Overlay::host(CoveringWindow& overlay)
{
    QWindow* window = &overlay.nativeWindow();
    if (std::find(m_hosted.begin(), m_hosted.end(), window) != m_hosted.end())
        return true;
    if (!OverlayStage::host(window))
        return false;
    m_hosted.push_back(window);
    return true;
}

void X11Overlay::show(CoveringWindow& overlay, QScreen&, OverlayShow how)
{
    // Mapped inside the stage, which a compositor shows at once.
    const bool hosted = host(overlay);
    const bool mappedAhead = std::find(m_mappedAhead.begin(), m_mappedAhead.end(),
                                       &overlay.nativeWindow()) != m_mappedAhead.end();
    // Where the server shows the still image, nothing of the window waits
    // for the program: it is mapped in the stage and the stage brought onto
    // the screen before Qt shows the window as its own, which waits on the
    // server twice before it maps it.
    const bool shownByServer = mappedAhead || (hosted && how == OverlayShow::LastOverStill);
    if (shownByServer && !mappedAhead) {
        OverlayStage::mapHosted(&overlay.nativeWindow());
        OverlayStage::show();
    }
    overlay.widget().show();
    // The overlays of the other screens are shown before this one.
    if (hosted && how != OverlayShow::BeforeLast && !shownByServer)
        OverlayStage::show();
}

void X11Overlay::showOverStills(const std::vector<CoveringWindow*>& overlays)
{
    // Every screen's still at once: every overlay mapped in the stage, and
    // the stage brought onto the screens, before Qt shows any of them.
    for (CoveringWindow* overlay : overlays)
        if (!host(*overlay))
            return;
    for (CoveringWindow* overlay : overlays) {
        OverlayStage::mapHosted(&overlay->nativeWindow());
        m_mappedAhead.push_back(&overlay->nativeWindow());
    }
    OverlayStage::show();
}

void X11Overlay::hide(CoveringWindow& overlay)
{
    // The window going is not made again to be asked about.
    const QWindow* window = overlay.widget().windowHandle();
    m_mappedAhead.erase(std::remove(m_mappedAhead.begin(), m_mappedAhead.end(), window),
                        m_mappedAhead.end());
    const auto hosted = std::find(m_hosted.begin(), m_hosted.end(), window);
    if (!window || hosted == m_hosted.end())
        return;
    m_hosted.erase(hosted);
    OverlayStage::hide();
}

void X11Overlay::settlePaint(QWidget& widget)
{
    settleSharedPaint(widget);
}
