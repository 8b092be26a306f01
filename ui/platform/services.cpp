// SPDX-License-Identifier: MIT
#include "platform/services.h"

#include "platform/capturebackend.h"
#include "platform/desktopabilities.h"
#include "platform/dialogs.h"
#include "platform/sessioninfo.h"
#include "platform/urlopener.h"

// Builds the services on the first call, which needs the application object for the session
// reading, and returns the same changeable struct each time, so replaced pointers stay in force.
Services& services()
{
    static QtDialogService dialogs;
    static DesktopUrlOpener urls;
    static const SessionInfo session = SessionInfo::current();
    static Services current{&dialogs, &urls, chooseScreenCapture(session),
                            chooseOverlaySurface(session), desktopAbilities(session)};
    return current;
}
