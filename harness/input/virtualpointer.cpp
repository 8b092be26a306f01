// SPDX-License-Identifier: MIT
// huelark_virtualpointer LEFT TOP WIDTH HEIGHT: a pointer moved and
// clicked through the Wayland compositor ($WAYLAND_DISPLAY) by the
// wlroots virtual pointer protocol, for tests on a compositor with no
// pointer device of its own. Its commands are in inputtool.h; it has no
// keyboard.
#include "inputtool.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <chrono>
#include <cmath>

namespace {

// Absolute moves are told as fractions x / extent of the layout: four
// steps a logical pixel keep every quarter pixel exact, which is the
// centre of every device pixel at scales 1 and 2.
constexpr int kStepsPerPixel = 4;

uint32_t now()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class VirtualPointer final : public InputDevice {
public:
    VirtualPointer(wl_seat* seat, zwlr_virtual_pointer_manager_v1* manager, const LayoutBox& box)
        : m_seat(seat), m_manager(manager),
          m_pointer(zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat)),
          m_box(box)
    {
    }
    ~VirtualPointer() override
    {
        zwlr_virtual_pointer_v1_destroy(m_pointer);
        zwlr_virtual_pointer_manager_v1_destroy(m_manager);
        wl_seat_destroy(m_seat);
    }

    void move(double x, double y) override
    {
        zwlr_virtual_pointer_v1_motion_absolute(
            m_pointer, now(), uint32_t(std::lround((x - m_box.left) * kStepsPerPixel)),
            uint32_t(std::lround((y - m_box.top) * kStepsPerPixel)),
            uint32_t(m_box.width * kStepsPerPixel), uint32_t(m_box.height * kStepsPerPixel));
    }
    void button(bool pressed) override
    {
        zwlr_virtual_pointer_v1_button(m_pointer, now(), kLeftButton,
                                       pressed ? WL_POINTER_BUTTON_STATE_PRESSED
                                               : WL_POINTER_BUTTON_STATE_RELEASED);
    }
    void frame() override { zwlr_virtual_pointer_v1_frame(m_pointer); }

private:
    wl_seat* m_seat;
    zwlr_virtual_pointer_manager_v1* m_manager;
    zwlr_virtual_pointer_v1* m_pointer;
    LayoutBox m_box;
};

} // namespace

int main(int argc, char** argv)
{
    return runInputTool(
        "huelark_virtualpointer", argc, argv,
        [](const WaylandGlobals& globals, const LayoutBox& box,
           std::string& error) -> std::unique_ptr<InputDevice> {
            auto* seat = globals.bind<wl_seat>(wl_seat_interface, 1);
            auto* manager = globals.bind<zwlr_virtual_pointer_manager_v1>(
                zwlr_virtual_pointer_manager_v1_interface, 1);
            if (!seat || !manager) {
                if (seat)
                    wl_seat_destroy(seat);
                if (manager)
                    zwlr_virtual_pointer_manager_v1_destroy(manager);
                error = "the compositor offers no seat or no zwlr_virtual_pointer_manager_v1";
                return nullptr;
            }
            return std::make_unique<VirtualPointer>(seat, manager, box);
        });
}
