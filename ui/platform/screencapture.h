// SPDX-License-Identifier: MIT
// Copying the screen into a still image, behind one small interface so
// that tests can hand the sniffer a known picture and other back ends can
// be added.
#pragma once

#include <QImage>
#include <QList>

class QScreen;

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // The primary screen at device pixels, or a null image when no picture
    // can be had.
    virtual QImage grabPrimaryScreen() = 0;
    // One picture of each screen, in the order given, each at that screen's
    // own device pixels and all taken at one moment; a null image stands
    // for a screen that could not be had. The default has the primary
    // screen alone.
    virtual QList<QImage> grabScreens(const QList<QScreen*>& screens);
};

// Qt's grab of the screen, for X11 desktops. Which back end a desktop gets
// is decided in capturebackend.h.
ScreenCapture* qtScreenGrab();
