// SPDX-License-Identifier: MIT
// An outside X client that sees the screen frame by frame, for the sniff
// under a compositing manager.
//
//   framewatch compositor SECONDS   waits until a compositing manager owns
//                                   the screen's _NET_WM_CM_S selection
//   framewatch ticker X Y SIZE      a square window at X,Y that changes its
//                                   colour every few milliseconds, through
//                                   colours whose channels are 0 or 255
//                                   only, until it is killed
//   framewatch popup X Y SIZE RRGGBB
//                                   a square override-redirect window of
//                                   that colour at X,Y, as a menu or a
//                                   tooltip is, until it is killed
//   framewatch sniff X Y TX TY SIZE IX IY IW IH MS OUT
//                                   clicks at X,Y with real (XTest) input and
//                                   copies the root window as often as it
//                                   can for MS ms after the release; then
//                                   takes the settled screen as the still
//                                   picture and sorts every frame: the
//                                   still picture, the live screen (the
//                                   ticker's square at TX,TY in one of its
//                                   colours and all else as before the
//                                   click, the rectangle IX,IY IWxIH, where
//                                   the clicked window repaints, aside), or
//                                   a mixture of the two. It prints the
//                                   figures and passes when every frame is
//                                   live until the first still one and
//                                   still from then on; the first frame
//                                   that is neither goes to OUT (PPM).
//   framewatch after X Y TX TY SIZE IX IY IW IH MS OUT
//                                   with a sniff up, rests the pointer at
//                                   X,Y and takes the screen as the still
//                                   picture, clicks there and copies the
//                                   root window for MS ms after the
//                                   release; then takes the settled screen
//                                   as the desktop and sorts every frame:
//                                   the still picture, the desktop (the
//                                   ticker's square in its colours and
//                                   all else as settled, the clicked
//                                   window aside), or another (such as the
//                                   screen as the X server paints it while
//                                   the compositor is not compositing). It
//                                   passes when the still picture gives
//                                   way to the desktop and nothing else
//                                   shows; the first other frame goes to
//                                   OUT, the desktop to OUT.desktop.ppm.
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static void sleepMs(long ms)
{
    const struct timespec pause = {ms / 1000, (ms % 1000) * 1000 * 1000};
    nanosleep(&pause, NULL);
}

// The ticker's colours: no channel between 0 and 255, so any blend of two
// of them, or of one with anything else, shows.
static const unsigned long kTicks[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};
#define TICKS (sizeof kTicks / sizeof kTicks[0])

static int isTick(uint32_t pixel)
{
    for (size_t i = 0; i < TICKS; ++i)
        if ((pixel & 0xFFFFFF) == kTicks[i])
            return 1;
    return 0;
}

static int waitCompositor(Display* d, int seconds)
{
    char name[32];
    snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(d));
    const Atom selection = XInternAtom(d, name, False);
    const double end = nowMs() + seconds * 1000.0;
    while (nowMs() < end) {
        if (XGetSelectionOwner(d, selection) != None)
            return 0;
        sleepMs(50);
    }
    fprintf(stderr, "framewatch: no compositing manager within %d s\n", seconds);
    return 1;
}

static _Noreturn void ticker(Display* d, int x, int y, int size)
{
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = kTicks[0];
    const Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, (unsigned)size, (unsigned)size, 0,
                                   CopyFromParent, InputOutput, CopyFromParent,
                                   CWOverrideRedirect | CWBackPixel, &attributes);
    XStoreName(d, w, "framewatch ticker");
    XMapRaised(d, w);
    for (unsigned long tick = 0;; ++tick) {
        XSetWindowBackground(d, w, kTicks[tick % TICKS]);
        XClearWindow(d, w);
        XSync(d, False);
        sleepMs(7);
    }
}

static _Noreturn void popup(Display* d, int x, int y, int size, unsigned long colour)
{
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = colour;
    const Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, (unsigned)size, (unsigned)size, 0,
                                   CopyFromParent, InputOutput, CopyFromParent,
                                   CWOverrideRedirect | CWBackPixel, &attributes);
    XStoreName(d, w, "framewatch popup");
    XMapRaised(d, w);
    XSync(d, False);
    for (;;)
        pause();
}

struct Screen {
    Display* d;
    Window root;
    int width, height;
    XImage* image;
    XShmSegmentInfo info;
};

static int openScreen(Display* d, struct Screen* s)
{
    if (!XShmQueryExtension(d)) {
        fprintf(stderr, "framewatch: no MIT-SHM\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    s->d = d;
    s->root = RootWindow(d, screen);
    s->width = DisplayWidth(d, screen);
    s->height = DisplayHeight(d, screen);
    s->image = XShmCreateImage(d, DefaultVisual(d, screen), (unsigned)DefaultDepth(d, screen),
                               ZPixmap, NULL, &s->info, (unsigned)s->width, (unsigned)s->height);
    if (!s->image || s->image->bits_per_pixel != 32) {
        fprintf(stderr, "framewatch: needs a 32-bit ZPixmap screen\n");
        return 1;
    }
    s->info.shmid =
        shmget(IPC_PRIVATE, (size_t)s->image->bytes_per_line * (size_t)s->height, IPC_CREAT | 0600);
    s->info.shmaddr = s->image->data = shmat(s->info.shmid, NULL, 0);
    s->info.readOnly = False;
    XShmAttach(d, &s->info);
    XSync(d, False);
    shmctl(s->info.shmid, IPC_RMID, NULL);
    return 0;
}

static void closeScreen(struct Screen* s)
{
    XShmDetach(s->d, &s->info);
    XSync(s->d, False);
    shmdt(s->info.shmaddr);
    s->image->data = NULL;
    XDestroyImage(s->image);
}

static const uint32_t* grab(struct Screen* s)
{
    XShmGetImage(s->d, s->root, s->image, 0, 0, AllPlanes);
    return (const uint32_t*)s->image->data;
}

static size_t pixels(const struct Screen* s)
{
    return (size_t)s->width * (size_t)s->height;
}

struct Rect {
    int x, y, w, h;
};

static int inside(struct Rect r, int x, int y)
{
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// Live: the ticker's square in one of its colours, all of it, and every
// other pixel outside the clicked window as before the click.
static int isLive(const struct Screen* s, const uint32_t* frame, const uint32_t* before,
                  struct Rect tick, struct Rect ignore)
{
    const uint32_t colour = frame[(size_t)tick.y * (size_t)s->width + (size_t)tick.x];
    if (!isTick(colour))
        return 0;
    for (int y = 0; y < s->height; ++y) {
        const size_t row = (size_t)y * (size_t)s->width;
        for (int x = 0; x < s->width; ++x) {
            const uint32_t p = frame[row + (size_t)x] & 0xFFFFFF;
            if (inside(tick, x, y)) {
                if (p != (colour & 0xFFFFFF))
                    return 0;
            } else if (!inside(ignore, x, y) && p != (before[row + (size_t)x] & 0xFFFFFF)) {
                return 0;
            }
        }
    }
    return 1;
}

static uint64_t hashFrame(const struct Screen* s, const uint32_t* frame)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < pixels(s); ++i) {
        h ^= frame[i] & 0xFFFFFF;
        h *= 1099511628211ull;
    }
    return h;
}

static void writePpm(const struct Screen* s, const uint32_t* frame, const char* path)
{
    FILE* f = fopen(path, "wb");
    if (!f)
        return;
    fprintf(f, "P6\n%d %d\n255\n", s->width, s->height);
    for (size_t i = 0; i < pixels(s); ++i) {
        const unsigned char rgb[3] = {(unsigned char)(frame[i] >> 16),
                                      (unsigned char)(frame[i] >> 8), (unsigned char)frame[i]};
        fwrite(rgb, 1, 3, f);
    }
    fclose(f);
}

// Frames are known by their hashes until the still picture is known; the
// first that is not the live screen is kept whole for the report.
struct Frame {
    double ms;
    int live;
    uint64_t hash;
    uint32_t tick;
};

static int sniff(Display* d, int x, int y, struct Rect tick, struct Rect ignore, int ms,
                 const char* out)
{
    int ev = 0, err = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &ev, &err, &major, &minor)) {
        fprintf(stderr, "framewatch: needs XTEST\n");
        return 1;
    }
    struct Screen s;
    if (openScreen(d, &s))
        return 1;
    const size_t bytes = pixels(&s) * sizeof(uint32_t);
    uint32_t* before = malloc(bytes);
    uint32_t* last = malloc(bytes);
    uint32_t* firstOther = malloc(bytes);
    memcpy(before, grab(&s), bytes);

    // At most one frame a millisecond: no copy takes less.
    const int capacity = ms + 1;
    struct Frame* frames = calloc((size_t)capacity, sizeof *frames);
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    sleepMs(80);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    const double start = nowMs();
    int count = 0, others = 0;
    while (count < capacity && nowMs() - start < ms) {
        const uint32_t* frame = grab(&s);
        const double at = nowMs() - start;
        // A frame like the last one is no new frame.
        if (count > 0 && memcmp(last, frame, bytes) == 0)
            continue;
        memcpy(last, frame, bytes);
        frames[count].ms = at;
        frames[count].live = isLive(&s, frame, before, tick, ignore);
        frames[count].hash = hashFrame(&s, frame);
        frames[count].tick = frame[(size_t)tick.y * (size_t)s.width + (size_t)tick.x] & 0xFFFFFF;
        if (!frames[count].live && others++ == 0)
            memcpy(firstOther, frame, bytes);
        ++count;
    }
    // The screen the sniff settles on is its still picture; a screen that
    // still changes has no overlay over it.
    sleepMs(300);
    const uint64_t still = hashFrame(&s, grab(&s));
    sleepMs(100);
    const int settled = hashFrame(&s, grab(&s)) == still;

    // Until the overlay is up a live frame may equal the still picture:
    // the ticker had the colour it was taken with. From the last live
    // frame on, every frame must be the still picture.
    int live = 0, mixed = 0, lastLive = -1;
    double firstMixed = -1, lastMixed = -1;
    for (int i = 0; i < count; ++i) {
        if (frames[i].hash == still)
            continue;
        if (frames[i].live) {
            ++live;
            lastLive = i;
        } else {
            if (firstMixed < 0)
                firstMixed = frames[i].ms;
            lastMixed = frames[i].ms;
            ++mixed;
        }
    }
    const double shown = lastLive + 1 < count ? frames[lastLive + 1].ms : -1;
    if (getenv("FRAMEWATCH_LIST"))
        for (int i = 0; i < count; ++i)
            fprintf(stderr, "%.1f %06x %s\n", frames[i].ms, frames[i].tick,
                    frames[i].hash == still ? "still"
                    : frames[i].live        ? "live"
                                            : "mixed");
    if (mixed > 0)
        writePpm(&s, firstOther, out);
    printf("frames %d live %d mixed %d still-from-ms %.1f mixed-ms %.1f-%.1f settled %s\n", count,
           live, mixed, shown, firstMixed, lastMixed, settled ? "yes" : "no");
    closeScreen(&s);
    free(frames);
    free(firstOther);
    free(last);
    free(before);
    return settled && shown >= 0 && mixed == 0 ? 0 : 1;
}

// What a frame after the sniff is known by, before the settled screen
// is: a hash of all but the ticker's square and the clicked window, and
// whether the ticker's square shows its colours.
struct After {
    double ms;
    int still;
    int ticking;
    uint64_t rest;
    uint32_t tick;
};

static uint64_t hashRest(const struct Screen* s, const uint32_t* frame, struct Rect tick,
                         struct Rect ignore)
{
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < s->height; ++y) {
        const size_t row = (size_t)y * (size_t)s->width;
        for (int x = 0; x < s->width; ++x) {
            if (inside(tick, x, y) || inside(ignore, x, y))
                continue;
            h ^= frame[row + (size_t)x] & 0xFFFFFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// The ticker's square in its colours, pixel by pixel: a compositor that
// puts a frame on the screen in strips may be copied between two, which
// is no concern here.
static int isTicking(const struct Screen* s, const uint32_t* frame, struct Rect tick)
{
    for (int y = tick.y; y < tick.y + tick.h; ++y)
        for (int x = tick.x; x < tick.x + tick.w; ++x)
            if (!isTick(frame[(size_t)y * (size_t)s->width + (size_t)x]))
                return 0;
    return 1;
}

// The frames after the click that ends a sniff: the still picture until
// the desktop is back, then the desktop, as the compositor shows it once
// it has settled (the ticker in its colours, the clicked window aside),
// and nothing else. Its figures beside the sniff's: when the desktop is
// back, and for how long anything else showed.
static int after(Display* d, int x, int y, struct Rect tick, struct Rect ignore, int ms,
                 const char* out)
{
    int ev = 0, err = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &ev, &err, &major, &minor)) {
        fprintf(stderr, "framewatch: needs XTEST\n");
        return 1;
    }
    struct Screen s;
    if (openScreen(d, &s))
        return 1;
    const size_t bytes = pixels(&s) * sizeof(uint32_t);
    uint32_t* last = malloc(bytes);
    // The first frame of each look outside the ticker's square and the
    // clicked window, kept whole: the report shows one of them.
    enum { kKept = 8 };
    uint32_t* kept[kKept];
    uint64_t keptRest[kKept];
    int keptCount = 0;

    // The pointer rests where it clicks, so that the overlay's preview
    // has followed it before the still picture is taken.
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
    sleepMs(150);
    memcpy(last, grab(&s), bytes);
    const uint64_t stillPicture = hashFrame(&s, last);

    const int capacity = ms + 1;
    struct After* frames = calloc((size_t)capacity, sizeof *frames);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    sleepMs(80);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    const double start = nowMs();
    int count = 0;
    while (count < capacity && nowMs() - start < ms) {
        const uint32_t* frame = grab(&s);
        const double at = nowMs() - start;
        if (memcmp(last, frame, bytes) == 0)
            continue;
        memcpy(last, frame, bytes);
        struct After* f = &frames[count++];
        f->ms = at;
        f->still = hashFrame(&s, frame) == stillPicture;
        f->ticking = isTicking(&s, frame, tick);
        f->rest = hashRest(&s, frame, tick, ignore);
        f->tick = frame[(size_t)tick.y * (size_t)s.width + (size_t)tick.x] & 0xFFFFFF;
        int known = f->still;
        for (int i = 0; i < keptCount && !known; ++i)
            known = keptRest[i] == f->rest;
        if (!known && keptCount < kKept) {
            keptRest[keptCount] = f->rest;
            kept[keptCount] = malloc(bytes);
            memcpy(kept[keptCount++], frame, bytes);
        }
    }
    // The desktop once the compositor has settled, and still so later.
    sleepMs(300);
    const uint32_t* settledFrame = grab(&s);
    const uint64_t settled = hashRest(&s, settledFrame, tick, ignore);
    const int settledTicking = isTicking(&s, settledFrame, tick);
    uint32_t* desktopFrame = malloc(bytes);
    memcpy(desktopFrame, settledFrame, bytes);
    sleepMs(100);
    const int rests = hashRest(&s, grab(&s), tick, ignore) == settled && settledTicking;

    int desktop = 0, others = 0, stillAfter = 0, firstDesktop = -1, reported = 0;
    double firstOther = -1, lastOther = -1;
    for (int i = 0; i < count; ++i) {
        const struct After* f = &frames[i];
        const char* kind = "still";
        if (f->still) {
            if (firstDesktop >= 0)
                ++stillAfter;
        } else {
            if (f->ticking && f->rest == settled) {
                kind = "desktop";
                ++desktop;
                if (firstDesktop < 0)
                    firstDesktop = i;
            } else {
                kind = "other";
                if (firstOther < 0)
                    firstOther = f->ms;
                lastOther = f->ms;
                for (int k = 0; others == 0 && k < keptCount; ++k) {
                    if (keptRest[k] == f->rest) {
                        writePpm(&s, kept[k], out);
                        reported = 1;
                    }
                }
                ++others;
            }
        }
        if (getenv("FRAMEWATCH_LIST"))
            fprintf(stderr, "%.1f %06x %s\n", f->ms, f->tick, kind);
    }
    printf("frames %d desktop %d other %d still-after-desktop %d desktop-from-ms %.1f "
           "other-ms %.1f-%.1f settled %s%s\n",
           count, desktop, others, stillAfter, firstDesktop >= 0 ? frames[firstDesktop].ms : -1,
           firstOther, lastOther, rests ? "yes" : "no",
           others > 0 && !reported ? " (first other frame not kept)" : "");
    // Beside the other frame, the desktop it is not.
    if (others > 0) {
        char path[4096];
        snprintf(path, sizeof path, "%s.desktop.ppm", out);
        writePpm(&s, desktopFrame, path);
    }
    free(desktopFrame);
    for (int i = 0; i < keptCount; ++i)
        free(kept[i]);
    free(frames);
    free(last);
    closeScreen(&s);
    return rests && firstDesktop >= 0 && others == 0 && stillAfter == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "framewatch: cannot open display\n");
        return 2;
    }
    int rc = 2;
    if (argc == 3 && strcmp(argv[1], "compositor") == 0) {
        rc = waitCompositor(d, atoi(argv[2]));
    } else if (argc == 5 && strcmp(argv[1], "ticker") == 0) {
        ticker(d, atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
    } else if (argc == 6 && strcmp(argv[1], "popup") == 0) {
        popup(d, atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), strtoul(argv[5], NULL, 16));
    } else if (argc == 13 && strcmp(argv[1], "sniff") == 0) {
        const struct Rect tick = {atoi(argv[4]), atoi(argv[5]), atoi(argv[6]), atoi(argv[6])};
        const struct Rect ignore = {atoi(argv[7]), atoi(argv[8]), atoi(argv[9]), atoi(argv[10])};
        rc = sniff(d, atoi(argv[2]), atoi(argv[3]), tick, ignore, atoi(argv[11]), argv[12]);
    } else if (argc == 13 && strcmp(argv[1], "after") == 0) {
        const struct Rect tick = {atoi(argv[4]), atoi(argv[5]), atoi(argv[6]), atoi(argv[6])};
        const struct Rect ignore = {atoi(argv[7]), atoi(argv[8]), atoi(argv[9]), atoi(argv[10])};
        rc = after(d, atoi(argv[2]), atoi(argv[3]), tick, ignore, atoi(argv[11]), argv[12]);
    } else {
        fprintf(stderr, "usage: framewatch compositor SECONDS | ticker X Y SIZE |\n"
                        "       popup X Y SIZE RRGGBB |\n"
                        "       sniff X Y TX TY SIZE IX IY IW IH MS OUT |\n"
                        "       after X Y TX TY SIZE IX IY IW IH MS OUT\n");
    }
    XCloseDisplay(d);
    return rc;
}
