// SPDX-License-Identifier: MIT
#include "platform/framecorner.h"

#include "x11/x11connection_p.h"

#include <QWindow>

#include <xcb/xcb.h>

#include <cstring>

namespace {

// Works out where a window's outer top-left corner lies on the root window. The server translates
// the window's own corner, and the frame's left and top widths, where known, are taken off it. The
// property's atom is asked for once per connection and kept in statics, a failed answer as
// XCB_ATOM_NONE, so later calls there skip that wait.
xcb_atom_t frameExtentsAtom(xcb_connection_t* c)
{
    static xcb_connection_t* askedOn = nullptr;
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (askedOn != c) {
        static const char name[] = "_NET_FRAME_EXTENTS";
        const auto reply = xcbReply(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        askedOn = c;
    }
    return atom;
}

} // namespace

std::optional<QPoint> deviceFrameCorner(const QWindow& window)
{
    xcb_connection_t* c = x11Connection();
    const xcb_screen_t* screen = c ? x11DisplayScreen(c) : nullptr;
    if (!screen || !window.handle())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t extents = frameExtentsAtom(c);
    // Both questions go out before either answer is waited for.
    const xcb_translate_coordinates_cookie_t askedCorner =
        xcb_translate_coordinates(c, id, screen->root, 0, 0);
    // The length 4 counts 32-bit units, so at most 16 bytes come back.
    const xcb_get_property_cookie_t askedExtents =
        xcb_get_property(c, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4);
    const auto corner = xcbReply(xcb_translate_coordinates_reply(c, askedCorner, nullptr));
    const auto frame = xcbReply(xcb_get_property_reply(c, askedExtents, nullptr));
    // Without the corner there is no result; without the frame nothing is subtracted.
    if (!corner)
        return std::nullopt;
    QPoint at(corner->dst_x, corner->dst_y);
    // The window manager's frame around the window: left, right, top,
    // bottom, in device pixels.
    if (extents != XCB_ATOM_NONE && frame && frame->format == 32 &&
        xcb_get_property_value_length(frame.get()) >= 16) {
        const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(frame.get()));
        // A corner at (105, 130) with 5 on the left and 30 on top gives (100, 100).
        at -= QPoint(static_cast<int>(sides[0]), static_cast<int>(sides[2]));
    }
    return at;
}
