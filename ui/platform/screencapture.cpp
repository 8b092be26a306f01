// SPDX-License-Identifier: MIT
#include "screencapture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {
// X11: Qt grabs the root window at device pixels.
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
} // namespace

ScreenCapture* defaultScreenCapture()
{
    static QtScreenGrab grab;
    return &grab;
}
