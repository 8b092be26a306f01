// SPDX-License-Identifier: MIT
#include "wayland/waylandoverlay_p.h"

#include <QWidget>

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
