// SPDX-License-Identifier: MIT
#include "platform/focusreturn.h"

#include "x11/x11connection_p.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

struct Remembered {
    xcb_connection_t* connection = nullptr;
    std::optional<xcb_get_input_focus_cookie_t> asked;
    std::vector<xcb_window_t> holders;
};

Remembered& remembered()
{
    static Remembered r;
    return r;
}

} // namespace

namespace FocusReturn {

void remember()
{
    Remembered& r = remembered();
    xcb_connection_t* c = x11Connection();
    if (!c || (r.asked && r.connection == c))
        return;
    r = Remembered{};
    r.connection = c;
    r.asked = xcb_get_input_focus(c);
    xcb_flush(c);
}

void holdsFocus(WId window)
{
    Remembered& r = remembered();
    const auto id = static_cast<xcb_window_t>(window);
    if (r.asked && id && std::find(r.holders.begin(), r.holders.end(), id) == r.holders.end())
        r.holders.push_back(id);
}

void giveBack()
{
    Remembered& r = remembered();
    xcb_connection_t* c = r.connection;
    const std::optional<xcb_get_input_focus_cookie_t> askedBefore = r.asked;
    const std::vector<xcb_window_t> holders = std::move(r.holders);
    r = Remembered{};
    // An answer on a connection that has gone went with it.
    if (!askedBefore || !c || c != x11Connection())
        return;
    // Every question goes out before any answer is waited for.
    const xcb_get_input_focus_cookie_t askedNow = xcb_get_input_focus(c);
    const auto before = xcbReply(xcb_get_input_focus_reply(c, *askedBefore, nullptr));
    if (!before) {
        xcb_discard_reply(c, askedNow.sequence);
        return;
    }
    const bool window = before->focus != XCB_NONE && before->focus != XCB_INPUT_FOCUS_POINTER_ROOT;
    std::optional<xcb_get_window_attributes_cookie_t> askedShown;
    if (window)
        askedShown = xcb_get_window_attributes(c, before->focus);
    const auto now = xcbReply(xcb_get_input_focus_reply(c, askedNow, nullptr));
    const auto shown =
        xcbReply(askedShown ? xcb_get_window_attributes_reply(c, *askedShown, nullptr) : nullptr);
    const auto held = [&holders](xcb_window_t w) {
        return std::find(holders.begin(), holders.end(), w) != holders.end();
    };
    // Taken back only from the sniff's own windows, and never given to them.
    if (!now || !held(now->focus) || held(before->focus))
        return;
    // The server refuses the focus to a window that is not shown.
    if (window && (!shown || shown->map_state != XCB_MAP_STATE_VIEWABLE))
        return;
    // Should the window go before the request arrives, the server's refusal
    // is nobody's concern.
    const xcb_void_cookie_t set =
        xcb_set_input_focus_checked(c, before->revert_to, before->focus, XCB_CURRENT_TIME);
    xcb_discard_reply(c, set.sequence);
    xcb_flush(c);
}

} // namespace FocusReturn
