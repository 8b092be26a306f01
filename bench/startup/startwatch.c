// SPDX-License-Identifier: MIT
// Starts a program and reports how long it took until its window, found by
// its exact title, was mapped and until the program first drew into it.
//
// The clock starts just before fork(). Top-level windows are watched through
// SubstructureNotify on the root window (the benchmark runs with no window
// manager, so they stay children of the root); the first Damage report on the
// window after its map marks the first paint. The program is left running, and its
// pid is printed for the caller to measure and to end. The CPU time the
// program's threads had used by the first paint is printed too: on a busy
// machine it wanders much less than the time on the clock.
//
// Usage: startwatch TITLE TIMEOUT_SECONDS PROGRAM [ARGS...]
// Prints: PID MAP_MS PAINT_MS CPU_MS
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include "xwatch.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// CPU milliseconds of all threads of a process so far (schedstat's first
// field, nanoseconds on the CPU), or -1 when it cannot be read.
static double cpuMs(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* tasks = opendir(path);
    if (!tasks)
        return -1;
    double ns = 0;
    const struct dirent* task;
    while ((task = readdir(tasks)) != NULL) {
        if (task->d_name[0] == '.')
            continue;
        char file[384];
        snprintf(file, sizeof file, "%s/%s/schedstat", path, task->d_name);
        FILE* stat = fopen(file, "r");
        double onCpu = 0;
        if (stat) {
            if (fscanf(stat, "%lf", &onCpu) == 1)
                ns += onCpu;
            fclose(stat);
        }
    }
    closedir(tasks);
    return ns / 1e6;
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s TITLE TIMEOUT_SECONDS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const char* title = argv[1];
    const double timeoutMs = atof(argv[2]) * 1e3;

    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "startwatch: cannot open display\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "startwatch: the X server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        perror("startwatch: fork");
        return 1;
    }
    if (pid == 0) {
        close(ConnectionNumber(display));
        // The program's output goes to stderr, so that a caller reading our
        // one line of figures is not kept waiting for the program to end.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[3], argv + 3);
        perror("startwatch: exec");
        _exit(127);
    }

    // Every new top-level window gets a damage object while it is still
    // unmapped, so no drawing after its map can slip past unseen.
    Window target = None;
    double mapped = -1, painted = -1;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    while (painted < 0) {
        while (XPending(display) && painted < 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles);
            } else if (event.type == MapNotify && target == None &&
                       hasTitle(display, event.xmap.window, title)) {
                mapped = nowMs();
                target = event.xmap.window;
            } else if (event.type == damageEvent + XDamageNotify && target != None &&
                       ((XDamageNotifyEvent*)&event)->drawable == target) {
                painted = nowMs();
            }
        }
        if (painted >= 0)
            break;
        const double left = timeoutMs - (nowMs() - start);
        if (left <= 0) {
            fprintf(stderr, "startwatch: no painted window titled '%s' within %s s\n", title,
                    argv[2]);
            kill(pid, SIGTERM);
            return 1;
        }
        poll(&fd, 1, (int)left + 1);
    }
    const double cpu = cpuMs(pid);
    XCloseDisplay(display);
    printf("%d %.2f %.2f %.2f\n", (int)pid, mapped - start, painted - start, cpu);
    return 0;
}
