// SPDX-License-Identifier: MIT
// The floor for the Wayland sniff benchmark: the least wlroots client that
// does what a click on Sniff does, so that the sniff can be measured
// against it side by side on the same sway.
//
// A window of its own (app_id "huelark-floorsniff"), which sway tiles. As
// the pointer enters it (the hint the program has too), for every output: a
// shared-memory buffer of the size that screencopy asks for, every page
// touched, and a full-screen toplevel on that output, configured but not
// yet mapped. A release in the window copies every output into its buffer
// and, as each copy is ready, attaches it to that output's toplevel, which
// maps it: the picture is the overlay's first frame. A release on an
// overlay takes every overlay down and gives the memory back, as the
// program does.
//
// Usage: huelark_waylandfloorsniff   (runs until killed)
#define _GNU_SOURCE
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

// Connects as an ordinary client and then runs wholly from listener callbacks, which main's
// dispatch loop calls one at a time. The pointer entering the window starts a probe capture and an
// unmapped toplevel for each recorded output; the probe's buffer event allocates the memory. A
// release in the window starts a second capture, whose buffer event asks for the copy and whose
// ready event commits it. The callbacks share one Floor and its Overlay array, and they tell the
// stages apart by which pointers are set, so clearing a pointer is as much a part of the protocol
// as freeing what it named.
enum { kMaxOutputs = 8 };

// One per output, stored inside Floor. Listeners hold pointers to these elements, so the array
// must not move while any proxy lives.
struct Overlay {
    struct Floor* floor;
    struct wl_output* output;
    // Null until the probe has been answered; frameBuffer reads that null as "this is the probe",
    // so it also selects the stage.
    struct wl_buffer* buffer;
    void* memory;
    size_t size;
    int width, height;
    struct wl_surface* surface;
    struct xdg_surface* xdg;
    struct xdg_toplevel* toplevel;
    // The capture in flight, or null. pointerButton starts no new capture while it is set.
    struct zwlr_screencopy_frame_v1* frame;
    int configured;
    // Set once the copy has been committed, which keeps further releases in the window from
    // copying into a buffer that is on show.
    int shown;
};

// The whole state of the client. It lives in main's stack frame, which lasts as long as the
// dispatch loop that uses it.
struct Floor {
    struct wl_display* display;
    struct wl_compositor* compositor;
    struct wl_shm* shm;
    struct xdg_wm_base* wm;
    struct wl_seat* seat;
    struct wl_pointer* pointer;
    struct zwlr_screencopy_manager_v1* manager;
    struct Overlay overlays[kMaxOutputs];
    int outputs;
    struct wl_surface* window;
    struct xdg_surface* windowXdg;
    struct xdg_toplevel* windowToplevel;
    struct wl_buffer* windowBuffer;
    void* windowMemory;
    size_t windowSize;
    // The size windowBuffer was made for, compared with the wanted size below to decide whether to
    // paint again.
    int windowBufferWidth, windowBufferHeight;
    // The surface under the pointer, or null. Button events name no surface, so pointerButton has
    // to rely on this.
    struct wl_surface* entered;
    int windowWidth, windowHeight;
    // Set while overlays exist, so that entering the window again does not create a second set
    // over the first.
    int prepared;
};

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version)
{
    struct Floor* f = data;
    (void)version;
    // Binding low versions keeps the event set small: at version 1 the seat sends no name, the
    // pointer sends no frame events, and screencopy announces just one kind of buffer, so the
    // listeners below need no handlers for more.
    if (strcmp(interface, wl_compositor_interface.name) == 0)
        f->compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        f->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
        f->wm = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
    else if (strcmp(interface, wl_seat_interface.name) == 0 && !f->seat)
        f->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0)
        f->manager = wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1);
    else if (strcmp(interface, wl_output_interface.name) == 0 && f->outputs < kMaxOutputs) {
        // The back pointer lets a listener that is handed only an Overlay reach the shared
        // globals. Outputs past the eighth are left out by the test above.
        f->overlays[f->outputs].floor = f;
        f->overlays[f->outputs++].output =
            wl_registry_bind(registry, name, &wl_output_interface, 1);
    }
}
static void globalRemove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registryListener = {global, globalRemove};

static void ping(void* data, struct xdg_wm_base* wm, uint32_t serial)
{
    (void)data;
    // The serial must be echoed; a client that leaves pings unanswered may be treated as hung.
    xdg_wm_base_pong(wm, serial);
}
static const struct xdg_wm_base_listener wmListener = {ping};

// Shared memory of `size` bytes, every page touched, and its fd.
static void* touchedMemory(size_t size, int* fd)
{
    *fd = memfd_create("floorsniff", MFD_CLOEXEC);
    // A new memfd has length zero, and touching mapped pages beyond the end of a file raises
    // SIGBUS, so it is sized before it is mapped.
    if (*fd < 0 || ftruncate(*fd, (off_t)size) != 0)
        return NULL;
    void* memory = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, *fd, 0);
    // mmap reports failure as MAP_FAILED, which is not null; it is turned into the null that
    // makeBuffer tests for.
    if (memory == MAP_FAILED)
        return NULL;
    // Besides touching the pages, this is the window's paint: 0x80 in every byte is a mid grey in
    // XRGB8888.
    memset(memory, 0x80, size);
    return memory;
}

// Returns null if the memory could not be had. The size comes from the stride, not the width,
// because rows may be padded: 1080 rows at a stride of 7680 take 7680 * 1080 = 8294400 bytes. The
// caller keeps memory and size for the later munmap.
static struct wl_buffer* makeBuffer(struct Floor* f, uint32_t format, int width, int height,
                                    int stride, void** memory, size_t* size)
{
    int fd = -1;
    *size = (size_t)stride * (size_t)height;
    *memory = touchedMemory(*size, &fd);
    if (!*memory)
        return NULL;
    struct wl_shm_pool* pool = wl_shm_create_pool(f->shm, fd, (int32_t)*size);
    struct wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
    // The buffer keeps the pool's storage alive on the compositor's side, so the pool object is
    // not needed after this.
    wl_shm_pool_destroy(pool);
    // libwayland duplicated the descriptor when the request was queued, and the mapping does not
    // depend on it either, so our copy can go at once.
    close(fd);
    return buffer;
}

// --- screencopy: the probe learns the buffer; the click's copy fills it

static void frameBuffer(void* data, struct zwlr_screencopy_frame_v1* frame, uint32_t format,
                        uint32_t width, uint32_t height, uint32_t stride)
{
    struct Overlay* o = data;
    // Both captures arrive here. With no buffer yet, the event is used only for its format and
    // dimensions, and the frame is dropped without a copy.
    if (!o->buffer) {
        o->buffer = makeBuffer(o->floor, format, (int)width, (int)height, (int)stride, &o->memory,
                               &o->size);
        o->width = (int)width;
        o->height = (int)height;
        zwlr_screencopy_frame_v1_destroy(frame);
        // Cleared so that the release's test for a capture in flight lets the real one start.
        o->frame = NULL;
        return;
    }
    // The request ends in either frameReady or frameFailed, and both destroy the frame.
    zwlr_screencopy_frame_v1_copy(frame, o->buffer);
}
static void frameFlags(void* data, struct zwlr_screencopy_frame_v1* frame, uint32_t flags)
{
    (void)data, (void)frame, (void)flags;
}
static void frameReady(void* data, struct zwlr_screencopy_frame_v1* frame, uint32_t hi, uint32_t lo,
                       uint32_t ns)
{
    struct Overlay* o = data;
    (void)hi, (void)lo, (void)ns;
    zwlr_screencopy_frame_v1_destroy(frame);
    o->frame = NULL;
    // The copy is the overlay's first frame, as it is.
    wl_surface_attach(o->surface, o->buffer, 0, 0);
    // Damage is in surface coordinates; at the default buffer scale of 1 these equal the buffer's
    // pixels, so this covers the whole picture.
    wl_surface_damage(o->surface, 0, 0, o->width, o->height);
    wl_surface_commit(o->surface);
    // Sends the commit now, before any other event already queued is handled, such as another
    // output's ready.
    wl_display_flush(o->floor->display);
    o->shown = 1;
}
// The buffer stays and shown remains 0, so another release in the window tries this output again.
static void frameFailed(void* data, struct zwlr_screencopy_frame_v1* frame)
{
    struct Overlay* o = data;
    zwlr_screencopy_frame_v1_destroy(frame);
    o->frame = NULL;
    fprintf(stderr, "floorsniff: a copy failed\n");
}
static const struct zwlr_screencopy_frame_v1_listener frameListener = {frameBuffer, frameFlags,
                                                                       frameReady, frameFailed};

static void capture(struct Overlay* o)
{
    // The 0 leaves the pointer's image out of the captured picture.
    o->frame = zwlr_screencopy_manager_v1_capture_output(o->floor->manager, 0, o->output);
    zwlr_screencopy_frame_v1_add_listener(o->frame, &frameListener, o);
}

// --- the overlays: configured full screen ahead, mapped by the copy

static void overlayConfigure(void* data, struct xdg_surface* xdg, uint32_t serial)
{
    struct Overlay* o = data;
    // xdg-shell forbids attaching a buffer before the first configure has been acknowledged, so
    // frameReady's attach depends on this having run.
    xdg_surface_ack_configure(xdg, serial);
    o->configured = 1;
}
static const struct xdg_surface_listener overlayXdgListener = {overlayConfigure};

// The size is ignored because the overlay's buffer already has the dimensions that screencopy gave
// for the output.
static void toplevelConfigure(void* data, struct xdg_toplevel* toplevel, int32_t width,
                              int32_t height, struct wl_array* states)
{
    (void)data, (void)toplevel, (void)width, (void)height, (void)states;
}
// Serves both the overlays and the window. A close request changes nothing: overlays go by a
// release, the window with the process.
static void toplevelClose(void* data, struct xdg_toplevel* toplevel)
{
    (void)data, (void)toplevel;
}
static const struct xdg_toplevel_listener toplevelListener = {.configure = toplevelConfigure,
                                                              .close = toplevelClose};

// Sends requests only; the configure that answers them arrives in a later dispatch.
static void makeOverlay(struct Overlay* o)
{
    struct Floor* f = o->floor;
    o->surface = wl_compositor_create_surface(f->compositor);
    o->xdg = xdg_wm_base_get_xdg_surface(f->wm, o->surface);
    xdg_surface_add_listener(o->xdg, &overlayXdgListener, o);
    o->toplevel = xdg_surface_get_toplevel(o->xdg);
    xdg_toplevel_add_listener(o->toplevel, &toplevelListener, o);
    xdg_toplevel_set_app_id(o->toplevel, "huelark-floorsniff-overlay");
    xdg_toplevel_set_fullscreen(o->toplevel, o->output);
    o->configured = 0;
    o->shown = 0;
    // A commit with no buffer attached is what asks for the first configure, and it leaves the
    // surface unmapped.
    wl_surface_commit(o->surface);
}

static void dropOverlay(struct Overlay* o)
{
    // The order is the protocol's: the role object goes before its xdg_surface, and that before
    // the wl_surface.
    xdg_toplevel_destroy(o->toplevel);
    xdg_surface_destroy(o->xdg);
    wl_surface_destroy(o->surface);
    o->toplevel = NULL;
    o->xdg = NULL;
    o->surface = NULL;
    // The probe may not have produced a buffer, in which case there is nothing to unmap.
    if (o->buffer) {
        wl_buffer_destroy(o->buffer);
        munmap(o->memory, o->size);
        // Null again, so the next capture of this output is a probe and learns its dimensions
        // afresh.
        o->buffer = NULL;
    }
}

// --- the window that is clicked

// Painted at the size sway tiles it to: sway centres a smaller surface in
// its tile, away from where the benchmark clicks.
static void windowConfigure(void* data, struct xdg_surface* xdg, uint32_t serial)
{
    struct Floor* f = data;
    xdg_surface_ack_configure(xdg, serial);
    // A configure may change only states such as focus; with the size unchanged, the picture
    // already attached stays.
    if (f->windowBuffer && f->windowBufferWidth == f->windowWidth &&
        f->windowBufferHeight == f->windowHeight)
        return;
    if (f->windowBuffer) {
        wl_buffer_destroy(f->windowBuffer);
        munmap(f->windowMemory, f->windowSize);
    }
    // Four bytes a pixel without padding: the starting 640 by 480 gives a stride of 2560 and
    // 1228800 bytes.
    f->windowBuffer = makeBuffer(f, WL_SHM_FORMAT_XRGB8888, f->windowWidth, f->windowHeight,
                                 f->windowWidth * 4, &f->windowMemory, &f->windowSize);
    f->windowBufferWidth = f->windowWidth;
    f->windowBufferHeight = f->windowHeight;
    wl_surface_attach(f->window, f->windowBuffer, 0, 0);
    wl_surface_damage(f->window, 0, 0, f->windowWidth, f->windowHeight);
    wl_surface_commit(f->window);
}
static const struct xdg_surface_listener windowXdgListener = {windowConfigure};

// Only records the size. The xdg_surface configure that closes the same sequence follows it, and
// windowConfigure does the painting there.
static void windowToplevelConfigure(void* data, struct xdg_toplevel* toplevel, int32_t width,
                                    int32_t height, struct wl_array* states)
{
    struct Floor* f = data;
    (void)toplevel, (void)states;
    // Zero means the client may choose, so the previous size is kept, which at first is main's 640
    // by 480.
    if (width > 0 && height > 0) {
        f->windowWidth = width;
        f->windowHeight = height;
    }
}
static const struct xdg_toplevel_listener windowToplevelListener = {
    .configure = windowToplevelConfigure, .close = toplevelClose};

static void pointerEnter(void* data, struct wl_pointer* pointer, uint32_t serial,
                         struct wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
{
    struct Floor* f = data;
    (void)pointer, (void)serial, (void)x, (void)y;
    f->entered = surface;
    // The pointer's arrival is the hint, as it is the program's.
    if (surface == f->window && !f->prepared) {
        f->prepared = 1;
        // Nothing waits here: the probe's answer and the overlay's configure come back through the
        // loop, one pair per output.
        for (int i = 0; i < f->outputs; ++i) {
            capture(&f->overlays[i]);
            makeOverlay(&f->overlays[i]);
        }
    }
}
static void pointerLeave(void* data, struct wl_pointer* pointer, uint32_t serial,
                         struct wl_surface* surface)
{
    struct Floor* f = data;
    (void)pointer, (void)serial, (void)surface;
    f->entered = NULL;
}
static void pointerMotion(void* data, struct wl_pointer* pointer, uint32_t time, wl_fixed_t x,
                          wl_fixed_t y)
{
    (void)data, (void)pointer, (void)time, (void)x, (void)y;
}
static void pointerButton(void* data, struct wl_pointer* pointer, uint32_t serial, uint32_t time,
                          uint32_t button, uint32_t state)
{
    struct Floor* f = data;
    (void)pointer, (void)serial, (void)time, (void)button;
    // Presses are ignored, and a release of any button counts, since the button's number is not
    // looked at.
    if (state != WL_POINTER_BUTTON_STATE_RELEASED || !f->entered)
        return;
    // An output takes part only if its probe has left a buffer, it is not yet shown and no capture
    // of it is running. A second release during the copy therefore starts nothing.
    if (f->entered == f->window) {
        for (int i = 0; i < f->outputs; ++i)
            if (f->overlays[i].buffer && !f->overlays[i].shown && !f->overlays[i].frame)
                capture(&f->overlays[i]);
        wl_display_flush(f->display);
        return;
    }
    // A release on an overlay ends the sniff and gives everything back.
    for (int i = 0; i < f->outputs; ++i)
        dropOverlay(&f->overlays[i]);
    // Lets the pointer's next entry into the window prepare a new set.
    f->prepared = 0;
    // The surface it named has just been destroyed, so it must not be compared or used again.
    f->entered = NULL;
    wl_display_flush(f->display);
}
static void pointerAxis(void* data, struct wl_pointer* pointer, uint32_t time, uint32_t axis,
                        wl_fixed_t value)
{
    (void)data, (void)pointer, (void)time, (void)axis, (void)value;
}
static const struct wl_pointer_listener pointerListener = {.enter = pointerEnter,
                                                           .leave = pointerLeave,
                                                           .motion = pointerMotion,
                                                           .button = pointerButton,
                                                           .axis = pointerAxis};

// The benchmark's pointer comes and goes with each of its runs.
static void seatCapabilities(void* data, struct wl_seat* seat, uint32_t capabilities)
{
    struct Floor* f = data;
    // Capabilities are sent as a full set at each change, so a pointer already held is not fetched
    // twice.
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !f->pointer) {
        f->pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(f->pointer, &pointerListener, f);
    } else if (!(capabilities & WL_SEAT_CAPABILITY_POINTER) && f->pointer) {
        wl_pointer_destroy(f->pointer);
        f->pointer = NULL;
        // A destroyed pointer delivers no leave event, so the surface is forgotten here instead.
        f->entered = NULL;
    }
}
static const struct wl_seat_listener seatListener = {.capabilities = seatCapabilities};

int main(void)
{
    struct Floor f;
    // The callbacks read null and zero as "not there yet", so everything has to start cleared.
    memset(&f, 0, sizeof f);
    f.windowWidth = 640;
    f.windowHeight = 480;
    f.display = wl_display_connect(NULL);
    if (!f.display) {
        fprintf(stderr, "floorsniff: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(f.display);
    wl_registry_add_listener(registry, &registryListener, &f);
    // The compositor answers the sync after announcing its existing globals, so the check below
    // sees what global has bound.
    wl_display_roundtrip(f.display);
    if (!f.compositor || !f.shm || !f.wm || !f.seat || !f.manager || f.outputs == 0) {
        fprintf(stderr, "floorsniff: the compositor lacks what the floor needs\n");
        return 1;
    }
    xdg_wm_base_add_listener(f.wm, &wmListener, &f);
    wl_seat_add_listener(f.seat, &seatListener, &f);

    f.window = wl_compositor_create_surface(f.compositor);
    f.windowXdg = xdg_wm_base_get_xdg_surface(f.wm, f.window);
    xdg_surface_add_listener(f.windowXdg, &windowXdgListener, &f);
    f.windowToplevel = xdg_surface_get_toplevel(f.windowXdg);
    xdg_toplevel_add_listener(f.windowToplevel, &windowToplevelListener, &f);
    xdg_toplevel_set_app_id(f.windowToplevel, "huelark-floorsniff");
    xdg_toplevel_set_title(f.windowToplevel, "Floor sniff");
    // As with the overlays, the empty commit asks for a configure; windowConfigure attaches the
    // first buffer.
    wl_surface_commit(f.window);

    // Each call also sends the requests queued by the callbacks before it waits. It returns -1
    // once the connection is lost, which ends the program.
    while (wl_display_dispatch(f.display) >= 0) {
    }
    return 0;
}
