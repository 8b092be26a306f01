// SPDX-License-Identifier: MIT
#include "x11/xwaylandserver_p.h"

#include "x11/x11connection_p.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstring>

namespace {

// Tells Xwayland from other X servers by the name below, looked for first as an extension and,
// failing that, at the start of the first RandR output's name; a question that gets no answer
// counts as a no.
constexpr char kName[] = "XWAYLAND";

bool hasExtension(xcb_connection_t* c)
{
    // sizeof counts the closing zero byte, so 9 - 1 gives the 8 characters sent.
    const auto reply = xcbReply(
        xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kName - 1, kName), nullptr));
    return reply && reply->present;
}

// Older Xwayland names every output XWAYLAND0, XWAYLAND1, ...
bool outputsNamedSo(xcb_connection_t* c)
{
    const xcb_screen_t* screen = x11DisplayScreen(c);
    if (!screen)
        return false;
    const auto resources = xcbReply(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, screen->root), nullptr));
    if (!resources || xcb_randr_get_screen_resources_current_outputs_length(resources.get()) < 1)
        return false;
    const xcb_randr_output_t first =
        xcb_randr_get_screen_resources_current_outputs(resources.get())[0];
    const auto info = xcbReply(xcb_randr_get_output_info_reply(
        c, xcb_randr_get_output_info(c, first, resources->config_timestamp), nullptr));
    if (!info)
        return false;
    const int length = xcb_randr_get_output_info_name_length(info.get());
    // The reply's name has no closing zero, so its length is checked before 8 bytes are compared:
    // XWAYLAND0, 9 long, passes on its prefix.
    return length >= int(sizeof kName - 1) &&
           std::memcmp(xcb_randr_get_output_info_name(info.get()), kName, sizeof kName - 1) == 0;
}

} // namespace

bool x11ServerIsXwayland(xcb_connection_t* connection)
{
    return connection && (hasExtension(connection) || outputsNamedSo(connection));
}
