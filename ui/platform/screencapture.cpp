// SPDX-License-Identifier: MIT
#include "screencapture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {

// X11: Qt copies the primary screen's part of the root window, at device
// pixels, windows of every client included.
class QtScreenGrab final : public ScreenCapture {
public:
    QImage grabPrimaryScreen() override
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return {};
        return screen->grabWindow(0).toImage();
    }
};

// A desktop that lets no client read the screen directly.
class NoScreenCapture final : public ScreenCapture {
public:
    QImage grabPrimaryScreen() override { return {}; }
};

} // namespace

ScreenCapture* defaultScreenCapture()
{
    static QtScreenGrab qtGrab;
    static NoScreenCapture none;
    // A Wayland compositor hands out screen contents only through the desktop
    // portal; that back end belongs here. Until then a sniff there reports
    // that it has no image.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        return &none;
    return &qtGrab;
}
