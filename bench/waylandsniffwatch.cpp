// SPDX-License-Identifier: MIT
// An outside Wayland client for the Wayland sniff benchmark, on sway: it
// clicks as a user does and sees the overlay as the compositor does.
//
//   huelark_waylandsniffwatch WIDTH HEIGHT X Y HOLD APPROACH [WINDOWS]
//   huelark_waylandsniffwatch move WIDTH HEIGHT X Y
//
// Moves the pointer of a virtual pointer device (the layout is WIDTH x
// HEIGHT) to X,Y, waits APPROACH ms as a hand arrives, and clicks there,
// the button held HOLD ms (0: press and release together, as a quick click
// reaches the compositor). Prints the ms from the release to sway's
// "new window" event, which sway sends when it maps a window, that is when
// the window has committed its first frame; the frame is on the output at
// the output's next refresh after that; with WINDOWS (1 unless given), to
// the last of that many, one overlay per output. Then clicks again, which takes a
// colour and ends the sniff, and waits for the overlay to close. Prints
// "timeout" where no window comes within 10 s. Needs WAYLAND_DISPLAY and
// SWAYSOCK. The second form only moves the pointer.
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kLeftButton = 0x110; // BTN_LEFT

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g->seat)
        g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{global, globalRemove};

uint32_t millis()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(Clock::now().time_since_epoch()).count());
}

// sway's IPC: "i3-ipc", the payload's length and type, the payload.
class SwayIpc {
public:
    bool open(const char* path)
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path);
        return m_fd >= 0 &&
               connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SwayIpc()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool send(uint32_t type, const std::string& payload)
    {
        std::string message("i3-ipc");
        const uint32_t header[2]{uint32_t(payload.size()), type};
        message.append(reinterpret_cast<const char*>(header), sizeof header);
        message += payload;
        return write(m_fd, message.data(), message.size()) == ssize_t(message.size());
    }
    // The next message's payload, or nothing by the deadline.
    bool receive(std::string& payload, Clock::time_point deadline)
    {
        char header[14];
        if (!readAll(header, sizeof header, deadline))
            return false;
        uint32_t length = 0;
        std::memcpy(&length, header + 6, 4);
        payload.assign(length, '\0');
        return readAll(payload.data(), length, deadline);
    }

private:
    bool readAll(char* into, std::size_t size, Clock::time_point deadline)
    {
        while (size > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd fd{m_fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&fd, 1, int(left.count())) <= 0)
                return false;
            const ssize_t got = read(m_fd, into, size);
            if (got <= 0)
                return false;
            into += got;
            size -= std::size_t(got);
        }
        return true;
    }
    int m_fd = -1;
};

// The value of a window event's "change", which sway's JSON may write with
// or without spaces.
std::string changeOf(const std::string& event)
{
    const std::size_t key = event.find("\"change\"");
    if (key == std::string::npos)
        return {};
    const std::size_t open = event.find('"', event.find(':', key) + 1);
    const std::size_t end = event.find('"', open + 1);
    return open == std::string::npos || end == std::string::npos
               ? std::string()
               : event.substr(open + 1, end - open - 1);
}

bool waitForChange(SwayIpc& ipc, const char* change, Clock::time_point deadline)
{
    std::string event;
    while (ipc.receive(event, deadline))
        if (changeOf(event) == change)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // "move WIDTH HEIGHT X Y" only moves the pointer there.
    const bool moveOnly = argc == 6 && std::strcmp(argv[1], "move") == 0;
    if (moveOnly) {
        ++argv;
        --argc;
    } else if (argc != 7 && argc != 8) {
        std::fprintf(stderr, "usage: %s [move] WIDTH HEIGHT X Y [HOLD APPROACH [WINDOWS]]\n",
                     argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    const int hold = moveOnly ? 0 : std::atoi(argv[5]);
    const int approach = moveOnly ? 0 : std::atoi(argv[6]);
    const int windows = argc == 8 ? std::max(1, std::atoi(argv[7])) : 1;
    const char* swaysock = std::getenv("SWAYSOCK");

    wl_display* display = wl_display_connect(nullptr);
    if (!display || !swaysock) {
        std::fprintf(stderr, "needs WAYLAND_DISPLAY and SWAYSOCK\n");
        return 1;
    }
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &g);
    wl_display_roundtrip(display);
    if (!g.seat || !g.manager) {
        std::fprintf(stderr, "the compositor offers no virtual pointer\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.manager, g.seat);
    const auto click = [&](int holdMs) {
        zwlr_virtual_pointer_v1_button(pointer, millis(), kLeftButton,
                                       WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_flush(display);
        if (holdMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        zwlr_virtual_pointer_v1_button(pointer, millis(), kLeftButton,
                                       WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_flush(display);
    };

    if (moveOnly) {
        zwlr_virtual_pointer_v1_motion_absolute(pointer, millis(), uint32_t(x), uint32_t(y),
                                                uint32_t(width), uint32_t(height));
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
        return 0;
    }

    SwayIpc ipc;
    std::string reply;
    constexpr uint32_t kSubscribe = 2;
    if (!ipc.open(swaysock) || !ipc.send(kSubscribe, "[\"window\"]") ||
        !ipc.receive(reply, Clock::now() + std::chrono::seconds(5))) {
        std::fprintf(stderr, "sway's IPC does not answer\n");
        return 1;
    }

    zwlr_virtual_pointer_v1_motion_absolute(pointer, millis(), uint32_t(x), uint32_t(y),
                                            uint32_t(width), uint32_t(height));
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(approach));

    click(hold);
    const Clock::time_point released = Clock::now();
    for (int window = 0; window < windows; ++window)
        if (!waitForChange(ipc, "new", released + std::chrono::seconds(10))) {
            std::printf("timeout\n");
            return 1;
        }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - released).count();
    // The overlay takes a moment to take the pointer; the click that ends
    // the sniff waits for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    click(0);
    bool closed = true;
    for (int window = 0; window < windows && closed; ++window)
        closed = waitForChange(ipc, "close", Clock::now() + std::chrono::seconds(10));
    std::printf("%.2f%s\n", ms, closed ? "" : " (overlay left up)");
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_disconnect(display);
    return closed ? 0 : 1;
}
