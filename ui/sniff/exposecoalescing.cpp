// SPDX-License-Identifier: MIT
#include "sniff/exposecoalescing.h"

#include <QCoreApplication>
#include <QExposeEvent>

bool ExposeCoalescing::holdBack(QWindow& window, const QEvent& event)
{
    if (event.type() != QEvent::Expose || m_delivering || !window.isExposed())
        return false;
    m_window = &window;
    // Exposes held while a delivery is queued only refresh m_window: three in one turn end as one
    // deliver call.
    if (!m_pending) {
        m_pending = true;
        QMetaObject::invokeMethod(
            &m_later, [this] { deliver(); }, Qt::QueuedConnection);
    }
    return true;
}

void ExposeCoalescing::deliver()
{
    m_pending = false;
    QWindow* window = m_window;
    if (!window || !window->isExposed())
        return;
    QExposeEvent expose(QRect(QPoint(), window->size()));
    // While this is set, holdBack returns false, so the expose sent here reaches the window
    // instead of being queued again.
    m_delivering = true;
    QCoreApplication::sendEvent(window, &expose);
    m_delivering = false;
}
