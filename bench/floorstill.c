// SPDX-License-Identifier: MIT
#define _POSIX_C_SOURCE 200809L
#include "floorstill.h"

#include <X11/Xutil.h>

#include <stddef.h>
#include <sys/ipc.h>
#include <sys/shm.h>

int floor_attach(Display* d, struct FloorStill* still)
{
    const int screen = DefaultScreen(d);
    // Created without data, because the size to allocate is known only from the finished image.
    // The image keeps the address of still->segment, so the struct must stay in place while the
    // image lives.
    still->image = XShmCreateImage(
        d, DefaultVisual(d, screen), (unsigned)DefaultDepth(d, screen), ZPixmap, NULL,
        &still->segment, (unsigned)DisplayWidth(d, screen), (unsigned)DisplayHeight(d, screen));
    if (!still->image)
        return 0;
    // Uses the padded row length: 7680 bytes by 1080 rows makes 8294400.
    const size_t bytes = (size_t)still->image->bytes_per_line * (size_t)still->image->height;
    still->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (still->segment.shmid < 0)
        return 0;
    still->segment.shmaddr = still->image->data = shmat(still->segment.shmid, NULL, 0);
    // The server writes the root's pixels into this memory, so it needs write access.
    still->segment.readOnly = False;
    XShmAttach(d, &still->segment);
    // Gone with the last detach, however this process ends.
    shmctl(still->segment.shmid, IPC_RMID, NULL);
    return 1;
}

Window floor_cover(Display* d, struct FloorStill* still, Pixmap* picture, const char* title)
{
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    const unsigned w = (unsigned)DisplayWidth(d, screen), h = (unsigned)DisplayHeight(d, screen);
    // Copied before the cover is mapped, so the cover is not in its own picture. The pixmap then
    // uses this same memory, with no further copy.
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
    XStoreName(d, overlay, title);
    XMapRaised(d, overlay);
    XFlush(d);
    return overlay;
}

// The server lets go first: XSync waits until it has handled the requests above it, and only then
// is the memory detached here.
void floor_uncover(Display* d, struct FloorStill* still, Window overlay, Pixmap picture)
{
    XDestroyWindow(d, overlay);
    XFreePixmap(d, picture);
    XShmDetach(d, &still->segment);
    XSync(d, False);
    shmdt(still->segment.shmaddr);
    // This address is no longer mapped, so XDestroyImage must not find it.
    still->image->data = NULL;
    XDestroyImage(still->image);
    // Tells the callers to attach fresh memory for the next sniff.
    still->image = NULL;
}
