// SPDX-License-Identifier: MIT
#include "platform/pointerposition.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

std::optional<QPoint> pointerInWindow(QWindow& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, id), nullptr),
        &std::free);
    if (!reply || !reply->same_screen)
        return std::nullopt;
    return QPoint(reply->win_x, reply->win_y);
}
