// SPDX-License-Identifier: MIT
// The platform services the windows use, chosen in one place from the one
// reading of the session. Tests put fakes in before they create a window.
#pragma once

#include "platform/desktopabilities.h"

class DialogService;
class OverlaySurface;
class UrlOpener;
class ScreenCapture;

struct Services {
    DialogService* dialogs;
    UrlOpener* urls;
    ScreenCapture* capture;
    OverlaySurface* overlay;
    DesktopAbilities desktop;
};

// The services in use; the desktop's own unless a test replaced them.
Services& services();
