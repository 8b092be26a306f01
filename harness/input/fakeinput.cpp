// SPDX-License-Identifier: MIT
// huelark_fakeinput LEFT TOP WIDTH HEIGHT: the pointer and keyboard of a
// KWin session moved, clicked and typed through KWin's fake input protocol
// (org_kde_kwin_fake_input), for tests on a compositor with no input
// device of its own. It speaks as huelark_virtualpointer does (see
// inputtool.h), keys included. KWin lets only trusted clients use the
// protocol; a test session trusts every client
// (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
#include "fake-input-client-protocol.h"
#include "inputtool.h"

namespace {

constexpr uint32_t kPressed = 1;
constexpr uint32_t kReleased = 0;
// pointer_motion_absolute and keyboard_key
constexpr uint32_t kVersion = 4;

class FakeInput final : public InputDevice {
public:
    explicit FakeInput(org_kde_kwin_fake_input* input) : m_input(input)
    {
        org_kde_kwin_fake_input_authenticate(m_input, "huelark tests", "real input for tests");
    }
    ~FakeInput() override { org_kde_kwin_fake_input_destroy(m_input); }

    void move(double x, double y) override
    {
        // wl_fixed_t keeps 1/256 of a pixel, so quarters stay exact.
        org_kde_kwin_fake_input_pointer_motion_absolute(m_input, wl_fixed_from_double(x),
                                                        wl_fixed_from_double(y));
    }
    void button(bool pressed) override
    {
        org_kde_kwin_fake_input_button(m_input, kLeftButton, pressed ? kPressed : kReleased);
    }
    bool key(uint32_t code) override
    {
        org_kde_kwin_fake_input_keyboard_key(m_input, code, kPressed);
        org_kde_kwin_fake_input_keyboard_key(m_input, code, kReleased);
        return true;
    }

private:
    org_kde_kwin_fake_input* m_input;
};

} // namespace

int main(int argc, char** argv)
{
    return runInputTool("huelark_fakeinput", argc, argv,
                        [](const WaylandGlobals& globals, const LayoutBox&,
                           std::string& error) -> std::unique_ptr<InputDevice> {
                            auto* input = globals.bind<org_kde_kwin_fake_input>(
                                org_kde_kwin_fake_input_interface, kVersion);
                            if (!input) {
                                error =
                                    "the compositor offers no org_kde_kwin_fake_input of version 4";
                                return nullptr;
                            }
                            return std::make_unique<FakeInput>(input);
                        });
}
