// SPDX-License-Identifier: MIT
#include "platform/screencapture.h"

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

} // namespace

ScreenCapture* qtScreenGrab()
{
    static QtScreenGrab qtGrab;
    return &qtGrab;
}
