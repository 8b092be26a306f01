// SPDX-License-Identifier: MIT
// What the floor clients of the sniff benchmark do with the screen: fresh
// shared memory attached, the root copied into it, and a screen-sized
// override-redirect window mapped with a shared-memory pixmap of the copy
// as its background, so that the X server paints it at the map.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#ifdef __cplusplus
extern "C" {
#endif

struct FloorStill {
    XShmSegmentInfo segment;
    XImage* image;
};

// Attaches fresh memory of the screen's size; 0 when it cannot be had.
int floor_attach(Display* d, struct FloorStill* still);
// Copies the root into the memory and covers the screen with it; the
// covering window, titled `title`, takes button releases.
Window floor_cover(Display* d, struct FloorStill* still, Pixmap* picture, const char* title);
// Gives back the window, the pixmap and the memory.
void floor_uncover(Display* d, struct FloorStill* still, Window overlay, Pixmap picture);

#ifdef __cplusplus
}
#endif
