// SPDX-License-Identifier: MIT
// Whether the X server is Xwayland, which shows each top-level X window as
// a Wayland surface of the compositor's. Such a surface keeps showing the
// last picture Xwayland gave it until Xwayland gives a new one, and a
// window that only moves away and shrinks, with nothing drawn in it, gets
// none: to take it off the screen it must be unmapped. Private to the
// platform room.
#pragma once

struct xcb_connection_t;

// True where the server names itself Xwayland: by its XWAYLAND extension
// (Xwayland 21.1 on), or else by the names it gives its outputs.
bool x11ServerIsXwayland(xcb_connection_t* connection);
