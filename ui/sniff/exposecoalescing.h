// SPDX-License-Identifier: MIT
// The exposes of one window that arrive together, handled as one. On X11
// a window's mapping and the server's expose arrive together, each asking
// for the whole window: each would send the whole screen to the server.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

class QEvent;

class ExposeCoalescing {
public:
    // Whether `event`, one of `window`'s, is held back: an expose of the
    // window while it is exposed, which comes again as one, for the whole
    // window, from the event loop, after those that arrive with it.
    bool holdBack(QWindow& window, const QEvent& event);

private:
    void deliver();

    QPointer<QWindow> m_window;
    // The context of the delivery, which goes with this.
    QObject m_later;
    bool m_pending = false;
    bool m_delivering = false;
};
