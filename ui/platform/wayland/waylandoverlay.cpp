// SPDX-License-Identifier: MIT
#include "wayland/waylandoverlay_p.h"

#include "capture/wlroots/wlrscreencopy_p.h"
#include "wayland/stillsubsurface_p.h"

#include <QImage>
#include <QWidget>
#include <QWindow>

#include <cmath>

Qt::WindowFlags WaylandOverlay::windowFlags() const
{
    // The flags an X11 overlay has: a compositor that honours none of them
    // still keeps a frameless tool window out of its task bar.
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
           Qt::X11BypassWindowManagerHint;
}

void WaylandOverlay::prepare()
{
    StillSubsurface::prepare();
}

void WaylandOverlay::show(CoveringWindow& overlay, QScreen& screen, OverlayShow)
{
    QWidget& window = overlay.widget();
    window.setScreen(&screen);
    window.showFullScreen();
}

std::unique_ptr<StillBackground> WaylandOverlay::coverStill(CoveringWindow& overlay,
                                                            const QImage& still)
{
    if (still.isNull())
        return nullptr;
    QWindow& window = overlay.nativeWindow();
    const double ratio = still.devicePixelRatio();
    const QSize logical(int(std::lround(still.width() / ratio)),
                        int(std::lround(still.height() / ratio)));
    // A copy of wlroots' lies in memory the compositor can show as it is:
    // shown so, the overlay's first frame waits for no paint of the picture.
    if (const std::optional<ScreencopyMemory> memory = screencopyMemoryOf(still)) {
        if (auto shared = StillSubsurface::showShared(window, still, logical,
                                                      {memory->fd, memory->size, memory->stride}))
            return shared;
    }
    if (!m_coverFractional)
        return nullptr;
    // At a whole scale, and wherever Qt draws at the still's own ratio,
    // the window's paint is already one to one.
    constexpr double kSlack = 1e-6;
    if (std::abs(ratio - std::round(ratio)) < kSlack ||
        std::abs(ratio - window.devicePixelRatio()) < kSlack)
        return nullptr;
    return StillSubsurface::cover(window, still, logical);
}

bool WaylandOverlay::showsStillAbove(const QImage& still) const
{
    // What coverStill shows without a copy.
    const double ratio = still.devicePixelRatio();
    return screencopyMemoryOf(still).has_value() && ratio >= 1 &&
           std::abs(ratio - std::round(ratio)) < 1e-6;
}
