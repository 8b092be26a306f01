// SPDX-License-Identifier: MIT
#include "platform/pointerposition.h"

#include "x11connection.h"

#include <QWindow>

#include <xcb/xcb.h>

std::optional<QPoint> pointerInWindow(QWindow& window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto reply =
        xcbReply(xcb_query_pointer_reply(connection, xcb_query_pointer(connection, id), nullptr));
    if (!reply || !reply->same_screen)
        return std::nullopt;
    return QPoint(reply->win_x, reply->win_y);
}
