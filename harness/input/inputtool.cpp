// SPDX-License-Identifier: MIT
#include "inputtool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

// Drives a Wayland input device from text commands on stdin. The registry's globals are gathered
// first, the caller's factory builds a device from them, and each line then becomes one device
// call, a frame and a round trip before its answer is printed. Device, globals and display share
// one connection, so they are torn down in that order.
const wl_registry_listener WaylandGlobals::kListener = {announced, removed};

WaylandGlobals::WaylandGlobals(wl_display* display) : m_registry(wl_display_get_registry(display))
{
    wl_registry_add_listener(m_registry, &kListener, this);
    // Announcements arrive as events, so the listener has to be in place before this round trip,
    // which fills m_globals before the constructor returns.
    wl_display_roundtrip(display);
}

WaylandGlobals::~WaylandGlobals()
{
    wl_registry_destroy(m_registry);
}

void WaylandGlobals::announced(void* data, wl_registry*, uint32_t name, const char* interface,
                               uint32_t version)
{
    static_cast<WaylandGlobals*>(data)->m_globals.push_back({name, interface, version});
}

void* WaylandGlobals::bindFirst(const wl_interface& interface, uint32_t version) const
{
    // A newer global is bound at the version asked for: a request for 4 skips a global at 3 and
    // binds one at 6 as 4.
    for (const Global& global : m_globals)
        if (global.interface == interface.name && global.version >= version)
            return wl_registry_bind(m_registry, global.name, &interface, version);
    return nullptr;
}

namespace {

struct DisplayCloser {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};

int fail(const char* name, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", name, what.c_str());
    return 1;
}

} // namespace

int runInputTool(const char* name, int argc, char** argv, const MakeInputDevice& make)
{
    if (argc != 5)
        return fail(name, std::string("usage: ") + name + " LEFT TOP WIDTH HEIGHT");
    LayoutBox box;
    box.left = std::strtol(argv[1], nullptr, 10);
    box.top = std::strtol(argv[2], nullptr, 10);
    box.width = std::strtol(argv[3], nullptr, 10);
    box.height = std::strtol(argv[4], nullptr, 10);
    // strtol gives 0 for text without a number, so a width of "abc" ends here too.
    if (box.width <= 0 || box.height <= 0)
        return fail(name, "the layout box must not be empty");

    // Declared before globals and device, so that every early return disconnects last.
    const std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
    if (!display)
        return fail(name, "cannot connect to the Wayland compositor");
    auto globals = std::make_unique<WaylandGlobals>(display.get());
    std::string error;
    std::unique_ptr<InputDevice> device = make(*globals, box, error);
    if (!device)
        return fail(name, error);
    // Requests are only queued until now; a protocol error they cause shows up as a negative
    // result.
    if (wl_display_roundtrip(display.get()) < 0)
        return fail(name, "the compositor refused the input device");

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "move") {
            double x = 0, y = 0;
            // The box's edges count as inside: with 0 0 1920 1080, "move 1920 1080" passes.
            if (!(words >> x >> y) || !box.contains(x, y)) {
                std::cout << "error: move needs X Y inside the layout" << std::endl;
                continue;
            }
            device->move(x, y);
        } else if (command == "press" || command == "release") {
            device->button(command == "press");
        } else if (command == "key") {
            uint32_t code = 0;
            if (!(words >> code)) {
                std::cout << "error: key needs an evdev key code" << std::endl;
                continue;
            }
            if (!device->key(code)) {
                std::cout << "error: unknown command " << command << std::endl;
                continue;
            }
        } else {
            std::cout << "error: unknown command " << command << std::endl;
            continue;
        }
        // Rejected commands have already continued, so they send neither a frame nor a round trip.
        device->frame();
        // The answer waits until the compositor has handled the request.
        if (wl_display_roundtrip(display.get()) < 0)
            return fail(name, "lost the compositor");
        // endl flushes, so a caller reading through a pipe gets the answer at once.
        std::cout << "ok" << std::endl;
    }
    // At end of input, the destructors' requests need the live connection, and the round trip
    // delivers them before it closes.
    device.reset();
    globals.reset();
    wl_display_roundtrip(display.get());
    return 0;
}
