// SPDX-License-Identifier: MIT
#include "wayland/waylandoverlay_p.h"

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

void WaylandOverlay::show(CoveringWindow& overlay, QScreen& screen, OverlayShow)
{
    QWidget& window = overlay.widget();
    window.setScreen(&screen);
    window.showFullScreen();
}

std::unique_ptr<StillBackground> WaylandOverlay::coverStill(CoveringWindow& overlay,
                                                            const QImage& still)
{
    if (!m_coverFractional || still.isNull())
        return nullptr;
    QWindow& window = overlay.nativeWindow();
    const double ratio = still.devicePixelRatio();
    // At a whole scale, and wherever Qt draws at the still's own ratio,
    // the window's paint is already one to one.
    constexpr double kSlack = 1e-6;
    if (std::abs(ratio - std::round(ratio)) < kSlack ||
        std::abs(ratio - window.devicePixelRatio()) < kSlack)
        return nullptr;
    const QSize logical(int(std::lround(still.width() / ratio)),
                        int(std::lround(still.height() / ratio)));
    return StillSubsurface::cover(window, still, logical);
}
