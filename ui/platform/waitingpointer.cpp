// SPDX-License-Identifier: MIT
#include "platform/waitingpointer.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

WaitingPointer::WaitingPointer(bool busyNow)
{
    if (busyNow)
        busyFromNow();
}

WaitingPointer::~WaitingPointer()
{
    end();
}

void WaitingPointer::busyFromNow()
{
    if (m_busy)
        return;
    m_busy = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
}

void WaitingPointer::end()
{
    if (m_overlay) {
        m_overlay->removeEventFilter(this);
        if (QWindow* window = m_overlay->windowHandle())
            window->removeEventFilter(this);
    }
    m_overlay = nullptr;
    if (!m_busy)
        return;
    m_busy = false;
    QGuiApplication::restoreOverrideCursor();
}

void WaitingPointer::endWhenShown(QWidget& overlay)
{
    if (!m_busy)
        return;
    m_overlay = &overlay;
    // The window may be made only as the overlay is shown.
    if (QWindow* window = overlay.windowHandle())
        window->installEventFilter(this);
    else
        overlay.installEventFilter(this);
}

bool WaitingPointer::eventFilter(QObject* watched, QEvent* event)
{
    if (m_overlay && watched == m_overlay.data() && event->type() == QEvent::Show) {
        if (QWindow* window = m_overlay->windowHandle())
            window->installEventFilter(this);
    } else if (m_overlay && watched == m_overlay->windowHandle() &&
               (event->type() == QEvent::Expose || event->type() == QEvent::Paint) &&
               m_overlay->windowHandle()->isExposed()) {
        // The overlay may hold its exposes back and deliver them at once
        // as one paint; whichever comes first is the first frame.
        end();
    }
    return QObject::eventFilter(watched, event);
}
