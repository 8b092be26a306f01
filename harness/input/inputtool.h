// SPDX-License-Identifier: MIT
// What the input tools share (huelark_fakeinput on KWin,
// huelark_virtualpointer on wlroots), so that one caller drives either:
// TOOL LEFT TOP WIDTH HEIGHT, where LEFT TOP WIDTH HEIGHT is the box of the
// whole output layout in the compositor's logical coordinates, and one
// command a line from stdin:
//   move X Y   puts the hotspot at X, Y of the layout (fractions allowed;
//              quarter pixels are kept exactly)
//   press      presses the left button where the pointer is
//   release    releases it
//   key CODE   presses and releases the key of the evdev code CODE, where
//              the tool has a keyboard
// each answered with "ok" once the compositor has handled it, or with
// "error: ..." on a line of its own. A tool gives the device that turns
// the commands into its own protocol's requests.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// linux/input-event-codes.h
constexpr uint32_t kLeftButton = 0x110;

// The box of the whole output layout, in the compositor's logical
// coordinates.
struct LayoutBox {
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
    bool contains(double x, double y) const
    {
        return x >= left && y >= top && x <= left + width && y <= top + height;
    }
};

// The compositor's globals, as its registry announced them in one round
// trip.
class WaylandGlobals {
public:
    explicit WaylandGlobals(wl_display* display);
    ~WaylandGlobals();
    WaylandGlobals(const WaylandGlobals&) = delete;
    WaylandGlobals& operator=(const WaylandGlobals&) = delete;

    // The first global of the interface that offers at least the version,
    // bound at that version; nullptr where there is none.
    template <typename T> T* bind(const wl_interface& interface, uint32_t version) const
    {
        return static_cast<T*>(bindFirst(interface, version));
    }

private:
    struct Global {
        uint32_t name;
        std::string interface;
        uint32_t version;
    };
    static void announced(void* data, wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t version);
    static void removed(void*, wl_registry*, uint32_t) {}
    void* bindFirst(const wl_interface& interface, uint32_t version) const;

    static const wl_registry_listener kListener;
    wl_registry* m_registry;
    std::vector<Global> m_globals;
};

// A tool's input device: each command becomes its requests, which the
// tool then sends with a round trip.
class InputDevice {
public:
    virtual ~InputDevice() = default;
    // x, y inside the layout box.
    virtual void move(double x, double y) = 0;
    virtual void button(bool pressed) = 0;
    // False where the device has no keyboard: "key" is then unknown.
    virtual bool key(uint32_t code)
    {
        (void)code;
        return false;
    }
    // Closes the requests of one command, where the protocol groups them.
    virtual void frame() {}
};

// Makes the device from the compositor's globals, or sets error and
// gives nullptr.
using MakeInputDevice = std::function<std::unique_ptr<InputDevice>(
    const WaylandGlobals& globals, const LayoutBox& box, std::string& error)>;

// The whole tool named name: the command line, the connection, the device
// and the commands; returns main's status.
int runInputTool(const char* name, int argc, char** argv, const MakeInputDevice& make);
