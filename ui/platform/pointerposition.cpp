// SPDX-License-Identifier: MIT
#include "platform/pointerposition.h"

#include "x11/x11connection_p.h"

#include <QWindow>

#include <xcb/xcb.h>

#include <utility>

// Asks the X server for the pointer in two steps: the constructor sends the query and keeps its
// sequence number, and answer() collects the reply by that number. A question never collected is
// discarded by the destructor, so no unread reply stays queued.
std::optional<QPoint> pointerInWindow(QWindow& window)
{
    return PointerQuestion(window).answer();
}

PointerQuestion::PointerQuestion(QWindow& window) : m_connection(x11Connection())
{
    if (m_connection)
        m_sequence =
            xcb_query_pointer(m_connection, static_cast<xcb_window_t>(window.winId())).sequence;
}

PointerQuestion::~PointerQuestion()
{
    // A connection that has gone took the answer with it.
    if (m_connection && m_connection == x11Connection())
        xcb_discard_reply(m_connection, m_sequence);
}

std::optional<QPoint> PointerQuestion::answer()
{
    // Emptied first, so a second call finds nothing and the destructor discards nothing.
    xcb_connection_t* connection = std::exchange(m_connection, nullptr);
    if (!connection || connection != x11Connection())
        return std::nullopt;
    const auto reply = xcbReply(
        xcb_query_pointer_reply(connection, xcb_query_pointer_cookie_t{m_sequence}, nullptr));
    if (!reply || !reply->same_screen)
        return std::nullopt;
    return QPoint(reply->win_x, reply->win_y);
}
