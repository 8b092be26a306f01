// SPDX-License-Identifier: MIT
// The floor for the sniff benchmark: the least X client that does what a
// click on Sniff does, so that the sniff can be measured against it side by
// side on the same X server.
//
// A 354 x 233 window titled "Floor sniff" at 200, 200, the main window's
// size and place. A press in it attaches fresh shared memory and copies the
// root into it, so that the X server has made the pages its own before the
// release (a hand holds the button long enough); FLOOR_NOPREP=1 leaves that
// to the release. The release copies the root, makes a shared-memory pixmap
// of the copy and maps a screen-sized override-redirect window, titled
// "Floor sniff overlay", with that pixmap as its background, so the X
// server paints it at the map. A release on that window ends the sniff and
// gives everything back.
//
// Usage: floorsniff   (runs until killed)
#include "floorstill.h"

#include <stdio.h>
#include <stdlib.h>

int main(void)
{
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "floorsniff: cannot open display\n");
        return 1;
    }
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(d, &major, &minor, &pixmaps) || !pixmaps) {
        fprintf(stderr, "floorsniff: the X server has no shared-memory pixmaps\n");
        return 1;
    }
    const int prepareOnPress = getenv("FLOOR_NOPREP") == NULL;
    const Window root = DefaultRootWindow(d);
    const Window window = XCreateSimpleWindow(d, root, 200, 200, 354, 233, 0, 0, 0xC0C0C0);
    XStoreName(d, window, "Floor sniff");
    XSelectInput(d, window, ButtonPressMask | ButtonReleaseMask);
    XMapWindow(d, window);
    XFlush(d);

    struct FloorStill still = {{0}, NULL};
    Window overlay = None;
    Pixmap picture = None;
    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == ButtonPress && event.xbutton.window == window && prepareOnPress &&
            !still.image) {
            if (!floor_attach(d, &still))
                return 1;
            XShmGetImage(d, root, still.image, 0, 0, AllPlanes);
        } else if (event.type == ButtonRelease && event.xbutton.window == window &&
                   overlay == None) {
            if (!still.image && !floor_attach(d, &still))
                return 1;
            overlay = floor_cover(d, &still, &picture, "Floor sniff overlay");
        } else if (event.type == ButtonRelease && event.xbutton.window == overlay) {
            floor_uncover(d, &still, overlay, picture);
            overlay = None;
        }
    }
}
