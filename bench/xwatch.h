// SPDX-License-Identifier: MIT
// What the benchmarks' outside X clients share: a millisecond clock, an
// error handler for windows that vanish between an event and a request
// about them, and the test of a window's exact title.
#pragma once

#include <X11/Xlib.h>

#include <string.h>
#include <time.h>

static inline double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

// Qt makes and drops helper windows at start, so such errors are expected.
static inline int ignoreErrors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

static inline int hasTitle(Display* display, Window window, const char* title)
{
    char* name = NULL;
    int same = 0;
    if (XFetchName(display, window, &name) && name) {
        same = strcmp(name, title) == 0;
        XFree(name);
    }
    return same;
}
