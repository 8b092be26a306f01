// SPDX-License-Identifier: MIT
#include "services.h"

#include "capturebackend.h"
#include "dialogs.h"
#include "urlopener.h"

Services& services()
{
    static QtDialogService dialogs;
    static DesktopUrlOpener urls;
    static Services current{&dialogs, &urls, chooseScreenCapture()};
    return current;
}
