// SPDX-License-Identifier: MIT
// The X11 connection that Qt opened, for the back ends that speak to the
// X server beside Qt. Private to the platform room.
#pragma once

#include <cstdlib>
#include <memory>

struct xcb_connection_t;
struct xcb_screen_t;

// Qt's connection, or null off X11 and before or after the application
// object.
xcb_connection_t* x11Connection();

// The screen of DISPLAY, which is the one Qt opened.
const xcb_screen_t* x11DisplayScreen(xcb_connection_t* connection);

// An xcb reply, freed as xcb wants.
template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> XcbReply<T> xcbReply(T* raw)
{
    return XcbReply<T>(raw, &std::free);
}
