// SPDX-License-Identifier: MIT
// huelark_virtualpointer LEFT TOP WIDTH HEIGHT: a pointer moved and
// clicked through the Wayland compositor ($WAYLAND_DISPLAY), for tests on
// a compositor with no pointer device of its own. LEFT TOP WIDTH HEIGHT is
// the box of the whole output layout in the compositor's logical
// coordinates. Reads one command a line from stdin:
//   move X Y   puts the hotspot at X, Y of the layout (fractions allowed;
//              quarter pixels are kept exactly)
//   press      presses the left button where the pointer is
//   release    releases it
// and answers each with "ok" once the compositor has handled it, or with
// "error: ..." on a line of its own.
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// linux/input-event-codes.h
constexpr uint32_t kLeftButton = 0x110;
// Absolute moves are told as fractions x / extent of the layout: four
// steps a logical pixel keep every quarter pixel exact, which is the
// centre of every device pixel at scales 1 and 2.
constexpr int kStepsPerPixel = 4;

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version)
{
    auto* globals = static_cast<Globals*>(data);
    (void)version;
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void globalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {global, globalRemove};

uint32_t now()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct DisplayCloser {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};

int fail(const char* what)
{
    std::fprintf(stderr, "huelark_virtualpointer: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return fail("usage: huelark_virtualpointer LEFT TOP WIDTH HEIGHT");
    const long left = std::strtol(argv[1], nullptr, 10);
    const long top = std::strtol(argv[2], nullptr, 10);
    const long width = std::strtol(argv[3], nullptr, 10);
    const long height = std::strtol(argv[4], nullptr, 10);
    if (width <= 0 || height <= 0)
        return fail("the layout box must not be empty");

    const std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
    if (!display)
        return fail("cannot connect to the Wayland compositor");
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display.get());
    if (!globals.seat || !globals.manager)
        return fail("the compositor offers no seat or no zwlr_virtual_pointer_manager_v1");
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    if (wl_display_roundtrip(display.get()) < 0)
        return fail("the compositor refused the virtual pointer");

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "move") {
            double x = 0, y = 0;
            if (!(words >> x >> y) || x < left || y < top || x > left + width || y > top + height) {
                std::cout << "error: move needs X Y inside the layout" << std::endl;
                continue;
            }
            zwlr_virtual_pointer_v1_motion_absolute(
                pointer, now(), uint32_t(std::lround((x - left) * kStepsPerPixel)),
                uint32_t(std::lround((y - top) * kStepsPerPixel)), uint32_t(width * kStepsPerPixel),
                uint32_t(height * kStepsPerPixel));
        } else if (command == "press" || command == "release") {
            zwlr_virtual_pointer_v1_button(pointer, now(), kLeftButton,
                                           command == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                              : WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            std::cout << "error: unknown command " << command << std::endl;
            continue;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        // The answer waits until the compositor has handled the request.
        if (wl_display_roundtrip(display.get()) < 0)
            return fail("lost the compositor");
        std::cout << "ok" << std::endl;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
    wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display.get());
    return 0;
}
