// SPDX-License-Identifier: MIT
#include "platform/desktopabilities.h"

#include "platform/sessioninfo.h"

DesktopAbilities desktopAbilities(const SessionInfo& session)
{
    const bool wayland = session.waylandClient();
    return {.overlayBeforeCapture = !wayland,
            .pointerKnownBeforeMove = !wayland,
            .overlayFullScreen = wayland,
            .windowPositionReported = session.reportsWindowPosition(),
            .displayTeardownSafe = !wayland};
}
