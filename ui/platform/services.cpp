// SPDX-License-Identifier: MIT
#include "services.h"

#include "dialogs.h"
#include "screencapture.h"
#include "urlopener.h"

Services& services()
{
    static QtDialogService dialogs;
    static DesktopUrlOpener urls;
    static Services current{&dialogs, &urls, defaultScreenCapture()};
    return current;
}
