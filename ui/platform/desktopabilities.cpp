// SPDX-License-Identifier: MIT
#include "platform/desktopabilities.h"

#include "platform/sessioninfo.h"

// Being a Wayland client sets four of the flags together, and the session itself says whether
// window positions are reported. The xcb platform gets the 16-bit limit, others the int maximum.
DesktopAbilities desktopAbilities(const SessionInfo& session)
{
    const bool wayland = session.waylandClient();
    return {.overlayBeforeCapture = !wayland,
            .pointerKnownBeforeMove = !wayland,
            .overlayFullScreen = wayland,
            .windowPositionReported = session.reportsWindowPosition(),
            .farthestWindowPosition = session.platformName() == QLatin1String("xcb")
                                          ? 32767
                                          : std::numeric_limits<int>::max(),
            .displayTeardownSafe = !wayland};
}
