// SPDX-License-Identifier: MIT
// An outside X client for the sniff benchmark: it sees what a user sees.
//
//   sniffwatch paint-root          fills the root window's background with a
//                                  picture of many colours
//   sniffwatch floor RUNS          median ms of XShmGetImage (into one segment
//                                  kept attached) and of XGetImage of the whole
//                                  root, the floor of any capture
//   sniffwatch open X Y TITLE HOLD [APPROACH]
//                                  moves the pointer to X,Y, waits APPROACH ms
//                                  (0) as a hand arrives before it clicks, and
//                                  clicks there with real (XTest) input, the
//                                  button held HOLD ms; HOLD 0 sends the press
//                                  and the release together, as a quick click
//                                  reaches the server. Prints the ms from the
//                                  button release to the overlay painted: a
//                                  window named TITLE mapped (or mapped inside
//                                  a window of the program that then moves
//                                  onto the screen) and 90% of its area drawn
//                                  after that, as DAMAGE reports it, then
//                                  checks that the overlay shows what the
//                                  screen showed. The overlay is left up.
//                                  TITLE "-" takes the first window of the
//                                  screen's size, for builds whose overlay has
//                                  no name.
//   sniffwatch open X Y TITLE HOLD APPROACH all
//                                  the same where one window may cover each
//                                  monitor: painted once 90% of the whole
//                                  root has been drawn after the first of
//                                  them is shown, each pixel counted once
//   sniffwatch walk MOVES INTERVAL_US
//                                  real pointer moves, one every INTERVAL_US
//                                  on a fixed clock, along a walk over the
//                                  whole screen that crosses both middles;
//                                  prints the ms the walk took and how many
//                                  moves were sent late
//
// The damage is watched on the root window, which reports drawing anywhere on
// the screen, so nothing drawn between the window's creation and its map can
// be missed.
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include "xwatch.h"

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

static int compareDoubles(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static double median(double* values, int n)
{
    qsort(values, (size_t)n, sizeof *values, compareDoubles);
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

static unsigned long pictureAt(int x, int y)
{
    return (unsigned long)(((x * 7 + y) & 0xFF) << 16 | ((y * 5 + x / 8) & 0xFF) << 8 |
                           ((x / 3 + y / 2) & 0xFF));
}

static int paintRoot(Display* d)
{
    const int screen = DefaultScreen(d);
    const int w = DisplayWidth(d, screen), h = DisplayHeight(d, screen);
    const Window root = RootWindow(d, screen);
    XImage* image = XCreateImage(d, DefaultVisual(d, screen), (unsigned)DefaultDepth(d, screen),
                                 ZPixmap, 0, NULL, (unsigned)w, (unsigned)h, 32, 0);
    image->data = malloc((size_t)image->bytes_per_line * (size_t)h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            XPutPixel(image, x, y, pictureAt(x, y));
    const Pixmap pixmap =
        XCreatePixmap(d, root, (unsigned)w, (unsigned)h, (unsigned)DefaultDepth(d, screen));
    XPutImage(d, pixmap, DefaultGC(d, screen), image, 0, 0, 0, 0, (unsigned)w, (unsigned)h);
    XSetWindowBackgroundPixmap(d, root, pixmap);
    XClearWindow(d, root);
    XFreePixmap(d, pixmap);
    XDestroyImage(image);
    XSync(d, False);
    return 0;
}

static int floorFigures(Display* d, int runs)
{
    const int screen = DefaultScreen(d);
    const int w = DisplayWidth(d, screen), h = DisplayHeight(d, screen);
    const Window root = RootWindow(d, screen);
    if (!XShmQueryExtension(d)) {
        fprintf(stderr, "sniffwatch: no MIT-SHM\n");
        return 1;
    }
    XShmSegmentInfo info;
    XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), (unsigned)DefaultDepth(d, screen),
                                    ZPixmap, NULL, &info, (unsigned)w, (unsigned)h);
    info.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)h, IPC_CREAT | 0600);
    info.shmaddr = image->data = shmat(info.shmid, NULL, 0);
    info.readOnly = False;
    XShmAttach(d, &info);
    XSync(d, False);
    shmctl(info.shmid, IPC_RMID, NULL);
    double* shm = calloc((size_t)runs, sizeof *shm);
    double* plain = calloc((size_t)runs, sizeof *plain);
    for (int i = 0; i < runs; ++i) {
        double t = nowMs();
        XShmGetImage(d, root, image, 0, 0, AllPlanes);
        shm[i] = nowMs() - t;
        t = nowMs();
        XImage* copy = XGetImage(d, root, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
        plain[i] = nowMs() - t;
        XDestroyImage(copy);
    }
    printf("%.2f %.2f\n", median(shm, runs), median(plain, runs));
    XShmDetach(d, &info);
    XSync(d, False);
    shmdt(info.shmaddr);
    return 0;
}

// Points spread over the screen, away from the main window in its top-left
// quarter, where the overlay must show what the screen showed.
#define CHECKS 4
static void checkPoints(Display* d, int* xs, int* ys)
{
    const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
    const int fx[CHECKS] = {w - 3, w / 2 + 17, w - 101, 5};
    const int fy[CHECKS] = {h - 3, h / 2 + 29, 7, h - 9};
    memcpy(xs, fx, sizeof fx);
    memcpy(ys, fy, sizeof fy);
}

static unsigned long pixelAt(Display* d, int x, int y)
{
    XImage* one = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = one ? XGetPixel(one, 0, 0) : ~0ul;
    if (one)
        XDestroyImage(one);
    return pixel;
}

static void sleepMs(int ms)
{
    const struct timespec pause = {ms / 1000, (long)(ms % 1000) * 1000 * 1000};
    nanosleep(&pause, NULL);
}

// The overlay by its title, or by its size for TITLE "-".
static int isOverlay(Display* d, Window window, const XWindowAttributes* attributes,
                     const char* title)
{
    if (strcmp(title, "-") == 0)
        return attributes->width == DisplayWidth(d, DefaultScreen(d)) &&
               attributes->height == DisplayHeight(d, DefaultScreen(d));
    return hasTitle(d, window, title);
}

// Which of the root's 8 x 8 blocks have been drawn, each counted once: the
// overlays of several monitors may be drawn in pieces that overlap.
struct Coverage {
    int columns, rows, covered;
    unsigned char* drawn;
};

static void coverageAdd(struct Coverage* c, XRectangle r)
{
    // A block counts when its centre is drawn.
    const int x0 = (r.x + 3) / 8 > 0 ? (r.x + 3) / 8 : 0,
              y0 = (r.y + 3) / 8 > 0 ? (r.y + 3) / 8 : 0;
    const int x1 = (r.x + r.width + 3) / 8 < c->columns ? (r.x + r.width + 3) / 8 : c->columns;
    const int y1 = (r.y + r.height + 3) / 8 < c->rows ? (r.y + r.height + 3) / 8 : c->rows;
    for (int row = y0; row < y1; ++row)
        for (int column = x0; column < x1; ++column) {
            unsigned char* block = &c->drawn[(size_t)row * (size_t)c->columns + (size_t)column];
            c->covered += !*block;
            *block = 1;
        }
}

static int openOverlay(Display* d, int x, int y, const char* title, int holdMs, int approachMs,
                       int wholeRoot)
{
    int damageEvent = 0, damageError = 0, op = 0, ev = 0, err = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(d, &damageEvent, &damageError) ||
        !XTestQueryExtension(d, &ev, &err, &major, &minor)) {
        fprintf(stderr, "sniffwatch: needs DAMAGE and XTEST\n");
        return 1;
    }
    (void)op;
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(d);
    int xs[CHECKS], ys[CHECKS];
    unsigned long before[CHECKS];
    checkPoints(d, xs, ys);
    for (int i = 0; i < CHECKS; ++i)
        before[i] = pixelAt(d, xs[i], ys[i]);

    XSelectInput(d, root, SubstructureNotifyMask);
    XDamageCreate(d, root, XDamageReportRawRectangles);
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
    sleepMs(approachMs);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    if (holdMs > 0) {
        XSync(d, False);
        sleepMs(holdMs);
    }
    // Everything so far (the press, the button's own repaint) is not the
    // overlay: start from a quiet queue.
    while (XPending(d)) {
        XEvent skipped;
        XNextEvent(d, &skipped);
    }
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    const double start = nowMs();

    Window overlay = None, staged = None, stage = None;
    XRectangle area = {0, 0, 0, 0};
    const int rootW = DisplayWidth(d, DefaultScreen(d)), rootH = DisplayHeight(d, DefaultScreen(d));
    struct Coverage coverage = {rootW / 8, rootH / 8, 0, NULL};
    if (wholeRoot)
        coverage.drawn = calloc((size_t)coverage.columns * (size_t)coverage.rows, 1);
    double drawn = 0, painted = -1;
    struct pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    while (painted < 0) {
        while (XPending(d) && painted < 0) {
            XEvent event;
            XNextEvent(d, &event);
            XWindowAttributes attributes;
            // The program may map its overlay inside a window of its own
            // that is already mapped and then moved onto the screen: the
            // overlay is shown when that window arrives at the root's
            // top-left corner.
            if (event.type == ReparentNotify && overlay == None &&
                XGetWindowAttributes(d, event.xreparent.window, &attributes) &&
                isOverlay(d, event.xreparent.window, &attributes, title)) {
                staged = event.xreparent.window;
                stage = event.xreparent.parent;
            } else if (event.type == ConfigureNotify && overlay == None && staged != None &&
                       event.xconfigure.window == stage && event.xconfigure.x == 0 &&
                       event.xconfigure.y == 0 && event.xconfigure.width > 1 &&
                       XGetWindowAttributes(d, staged, &attributes)) {
                overlay = staged;
                area = (XRectangle){(short)attributes.x, (short)attributes.y,
                                    (unsigned short)attributes.width,
                                    (unsigned short)attributes.height};
            } else if (event.type == MapNotify && overlay == None &&
                       XGetWindowAttributes(d, event.xmap.window, &attributes) &&
                       isOverlay(d, event.xmap.window, &attributes, title)) {
                overlay = event.xmap.window;
                area = (XRectangle){(short)attributes.x, (short)attributes.y,
                                    (unsigned short)attributes.width,
                                    (unsigned short)attributes.height};
            } else if (event.type == damageEvent + XDamageNotify && overlay != None && wholeRoot) {
                coverageAdd(&coverage, ((XDamageNotifyEvent*)&event)->area);
                if (coverage.covered >= 0.9 * coverage.columns * coverage.rows)
                    painted = nowMs();
            } else if (event.type == damageEvent + XDamageNotify && overlay != None) {
                const XRectangle r = ((XDamageNotifyEvent*)&event)->area;
                const int x0 = r.x > area.x ? r.x : area.x, y0 = r.y > area.y ? r.y : area.y;
                const int x1 =
                    r.x + r.width < area.x + area.width ? r.x + r.width : area.x + area.width;
                const int y1 =
                    r.y + r.height < area.y + area.height ? r.y + r.height : area.y + area.height;
                if (x1 > x0 && y1 > y0)
                    drawn += (double)(x1 - x0) * (y1 - y0);
                if (drawn >= 0.9 * area.width * area.height)
                    painted = nowMs();
            }
        }
        if (painted >= 0)
            break;
        if (nowMs() - start > 20000) {
            fprintf(stderr, "sniffwatch: no overlay '%s' painted within 20 s\n", title);
            return 1;
        }
        poll(&fd, 1, 100);
    }
    free(coverage.drawn);
    int same = 1;
    for (int i = 0; i < CHECKS; ++i)
        same &= pixelAt(d, xs[i], ys[i]) == before[i];
    printf("%.2f %s 0x%lx\n", painted - start, same ? "content-ok" : "content-WRONG",
           (unsigned long)overlay);
    return 0;
}

static int walk(Display* d, int moves, long intervalUs)
{
    int ev = 0, err = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &ev, &err, &major, &minor)) {
        fprintf(stderr, "sniffwatch: needs XTEST\n");
        return 1;
    }
    const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
    struct timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    const double start = nowMs();
    int late = 0;
    for (int i = 0; i < moves; ++i) {
        XTestFakeMotionEvent(d, -1, 5 + (i * 37) % (w - 10), 5 + (i * 23) % (h - 10), CurrentTime);
        XFlush(d);
        due.tv_nsec += intervalUs * 1000;
        while (due.tv_nsec >= 1000000000L) {
            due.tv_nsec -= 1000000000L;
            ++due.tv_sec;
        }
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec > due.tv_sec || (now.tv_sec == due.tv_sec && now.tv_nsec > due.tv_nsec))
            ++late;
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, NULL);
    }
    XSync(d, False);
    printf("%.1f %d\n", nowMs() - start, late);
    return 0;
}

int main(int argc, char** argv)
{
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "sniffwatch: cannot open display\n");
        return 1;
    }
    int rc = 2;
    if (argc == 2 && strcmp(argv[1], "paint-root") == 0)
        rc = paintRoot(d);
    else if (argc == 3 && strcmp(argv[1], "floor") == 0)
        rc = floorFigures(d, atoi(argv[2]));
    else if ((argc == 6 || argc == 7) && strcmp(argv[1], "open") == 0)
        rc = openOverlay(d, atoi(argv[2]), atoi(argv[3]), argv[4], atoi(argv[5]),
                         argc == 7 ? atoi(argv[6]) : 0, 0);
    else if (argc == 8 && strcmp(argv[1], "open") == 0 && strcmp(argv[7], "all") == 0)
        rc = openOverlay(d, atoi(argv[2]), atoi(argv[3]), argv[4], atoi(argv[5]), atoi(argv[6]), 1);
    else if (argc == 4 && strcmp(argv[1], "walk") == 0)
        rc = walk(d, atoi(argv[2]), atol(argv[3]));
    else
        fprintf(stderr, "usage: sniffwatch paint-root | floor RUNS | open X Y TITLE HOLD_MS "
                        "[APPROACH_MS [all]] | walk MOVES INTERVAL_US\n");
    XCloseDisplay(d);
    return rc;
}
