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
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>

struct Still {
    XShmSegmentInfo segment;
    XImage* image;
};

static int attach(Display* d, struct Still* still)
{
    const int screen = DefaultScreen(d);
    still->image = XShmCreateImage(
        d, DefaultVisual(d, screen), (unsigned)DefaultDepth(d, screen), ZPixmap, NULL,
        &still->segment, (unsigned)DisplayWidth(d, screen), (unsigned)DisplayHeight(d, screen));
    if (!still->image)
        return 0;
    const size_t bytes = (size_t)still->image->bytes_per_line * (size_t)still->image->height;
    still->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (still->segment.shmid < 0)
        return 0;
    still->segment.shmaddr = still->image->data = shmat(still->segment.shmid, NULL, 0);
    still->segment.readOnly = False;
    XShmAttach(d, &still->segment);
    // Gone with the last detach, however this process ends.
    shmctl(still->segment.shmid, IPC_RMID, NULL);
    return 1;
}

static void release(Display* d, struct Still* still)
{
    XShmDetach(d, &still->segment);
    XSync(d, False);
    shmdt(still->segment.shmaddr);
    still->image->data = NULL;
    XDestroyImage(still->image);
    still->image = NULL;
}

static Window cover(Display* d, struct Still* still, Pixmap* picture)
{
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    const unsigned w = (unsigned)DisplayWidth(d, screen), h = (unsigned)DisplayHeight(d, screen);
    XShmGetImage(d, root, still->image, 0, 0, AllPlanes);
    *picture = XShmCreatePixmap(d, root, still->segment.shmaddr, &still->segment, w, h,
                                (unsigned)DefaultDepth(d, screen));
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixmap = *picture;
    attributes.event_mask = ButtonReleaseMask;
    const Window overlay =
        XCreateWindow(d, root, 0, 0, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
    XStoreName(d, overlay, "Floor sniff overlay");
    XMapRaised(d, overlay);
    XFlush(d);
    return overlay;
}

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

    struct Still still = {{0}, NULL};
    Window overlay = None;
    Pixmap picture = None;
    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == ButtonPress && event.xbutton.window == window && prepareOnPress &&
            !still.image) {
            if (!attach(d, &still))
                return 1;
            XShmGetImage(d, root, still.image, 0, 0, AllPlanes);
        } else if (event.type == ButtonRelease && event.xbutton.window == window &&
                   overlay == None) {
            if (!still.image && !attach(d, &still))
                return 1;
            overlay = cover(d, &still, &picture);
        } else if (event.type == ButtonRelease && event.xbutton.window == overlay) {
            XDestroyWindow(d, overlay);
            XFreePixmap(d, picture);
            release(d, &still);
            overlay = None;
        }
    }
}
