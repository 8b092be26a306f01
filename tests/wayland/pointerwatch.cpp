// SPDX-License-Identifier: MIT
#include "pointerwatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSinglePointEvent>
#include <QWindow>

PointerWatch::PointerWatch()
{
    qApp->installEventFilter(this);
}

PointerWatch::~PointerWatch()
{
    qApp->removeEventFilter(this);
}

std::optional<QPointF> PointerWatch::seenIn(QWindow* window) const
{
    if (!window || m_window != window)
        return std::nullopt;
    return m_position;
}

bool PointerWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Seen before any filter of the program's own windows can take it. A
    // pointer that comes onto a window is told where with the entry alone.
    if (watched->isWindowType() &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)) {
        m_window = static_cast<QWindow*>(watched);
        m_position = static_cast<QSinglePointEvent*>(event)->position();
        ++m_told;
    }
    return QObject::eventFilter(watched, event);
}
