// SPDX-License-Identifier: MIT
#include "platform/services.h"

#include "platform/capturebackend.h"
#include "platform/dialogs.h"
#include "platform/urlopener.h"

Services& services()
{
    static QtDialogService dialogs;
    static DesktopUrlOpener urls;
    static Services current{&dialogs, &urls, chooseScreenCapture()};
    return current;
}
