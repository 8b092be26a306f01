// SPDX-License-Identifier: MIT
#include "platform/desktopabilities.h"

#include "platform/sessioninfo.h"

DesktopAbilities desktopAbilities(const SessionInfo& session)
{
    const bool wayland = session.waylandClient();
    const bool x11 = session.platformName() == QLatin1String("xcb");
    return {.pointerKnownBeforeMove = !wayland,
            .cursorHotspotInDevicePixels = x11,
            .windowPositionReported = session.reportsWindowPosition(),
            .farthestWindowPosition = x11 ? 32767 : std::numeric_limits<int>::max(),
            .displayTeardownSafe = !wayland};
}
