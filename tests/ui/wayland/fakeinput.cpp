// SPDX-License-Identifier: MIT
// huelark_fakeinput LEFT TOP WIDTH HEIGHT: the pointer and keyboard of a
// KWin session moved, clicked and typed through KWin's fake input protocol
// (org_kde_kwin_fake_input), for tests on a compositor with no input
// device of its own. It speaks as huelark_virtualpointer does, so the same
// test code drives either: LEFT TOP WIDTH HEIGHT is the box of the whole
// output layout in the compositor's logical coordinates, and it reads one
// command a line from stdin:
//   move X Y   puts the hotspot at X, Y of the layout (fractions allowed;
//              quarter pixels are kept exactly)
//   press      presses the left button where the pointer is
//   release    releases it
//   key CODE   presses and releases the key of the evdev code CODE
// and answers each with "ok" once the compositor has handled it, or with
// "error: ..." on a line of its own. KWin lets only trusted clients use
// the protocol; a test session trusts every client
// (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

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
constexpr uint32_t kPressed = 1;
constexpr uint32_t kReleased = 0;
// pointer_motion_absolute and keyboard_key
constexpr uint32_t kVersion = 4;

struct Globals {
    org_kde_kwin_fake_input* input = nullptr;
    uint32_t version = 0;
};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && !globals->input) {
        globals->version = version;
        if (version >= kVersion)
            globals->input = static_cast<org_kde_kwin_fake_input*>(
                wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kVersion));
    }
}

void globalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {global, globalRemove};

struct DisplayCloser {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};

int fail(const char* what)
{
    std::fprintf(stderr, "huelark_fakeinput: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return fail("usage: huelark_fakeinput LEFT TOP WIDTH HEIGHT");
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
    if (!globals.input)
        return fail("the compositor offers no org_kde_kwin_fake_input of version 4");
    org_kde_kwin_fake_input_authenticate(globals.input, "huelark tests", "real input for tests");
    if (wl_display_roundtrip(display.get()) < 0)
        return fail("the compositor refused the fake input");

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
            // wl_fixed_t keeps 1/256 of a pixel, so quarters stay exact.
            org_kde_kwin_fake_input_pointer_motion_absolute(globals.input, wl_fixed_from_double(x),
                                                            wl_fixed_from_double(y));
        } else if (command == "press" || command == "release") {
            org_kde_kwin_fake_input_button(globals.input, kLeftButton,
                                           command == "press" ? kPressed : kReleased);
        } else if (command == "key") {
            uint32_t code = 0;
            if (!(words >> code)) {
                std::cout << "error: key needs an evdev key code" << std::endl;
                continue;
            }
            org_kde_kwin_fake_input_keyboard_key(globals.input, code, kPressed);
            org_kde_kwin_fake_input_keyboard_key(globals.input, code, kReleased);
        } else {
            std::cout << "error: unknown command " << command << std::endl;
            continue;
        }
        // The answer waits until the compositor has handled the request.
        if (wl_display_roundtrip(display.get()) < 0)
            return fail("lost the compositor");
        std::cout << "ok" << std::endl;
    }
    org_kde_kwin_fake_input_destroy(globals.input);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display.get());
    return 0;
}
