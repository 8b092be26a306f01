// SPDX-License-Identifier: MIT
#include "platform/screencapture.h"

#include "platform/x11shmcapture.h"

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

    // Each screen's part of the root window, one after the other: the
    // server copies faster than anything on the screen changes.
    QList<QImage> grabScreens(const QList<QScreen*>& screens) override
    {
        QList<QImage> pictures;
        for (QScreen* screen : screens)
            pictures.append(screen->grabWindow(0).toImage());
        return pictures;
    }
};

} // namespace

QList<QImage> ScreenCapture::grabScreens(const QList<QScreen*>& screens)
{
    QList<QImage> pictures;
    for (QScreen* screen : screens)
        pictures.append(screen == QGuiApplication::primaryScreen() ? grabPrimaryScreen()
                                                                   : QImage());
    return pictures;
}

ScreenCapture* qtScreenGrab()
{
    static QtScreenGrab qtGrab;
    return &qtGrab;
}

ScreenCapture* x11ScreenCapture()
{
    static X11ShmCapture shm;
    return &shm;
}
