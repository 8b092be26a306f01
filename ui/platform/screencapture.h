// SPDX-License-Identifier: MIT
// Copying the screen into a still image, behind one small interface so
// that tests can hand the sniffer a known picture and other back ends can
// be added.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class QScreen;
class QWindow;

// A still image that the window system shows by itself as the background
// of a window, so that the program never sends the whole picture again;
// the program draws only small patches over it.
class StillBackground {
public:
    virtual ~StillBackground() = default;
    // Gives the area `previous` (device pixels of the window; may be empty)
    // back to the still image, then draws `patch` with its top-left corner
    // at `at`. The window system shows the result at once.
    virtual void showPatch(const QRect& previous, const QImage& patch, QPoint at) = 0;
};

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // The primary screen at device pixels, or a null image when no picture
    // can be had.
    virtual QImage grabPrimaryScreen() = 0;

    // The user is about to ask for a grab (the Sniff button is down, and
    // the click comes with its release): a capture may get its memory
    // ready meanwhile. dropPrepared gives back whatever no grab has taken.
    virtual void prepare() {}
    virtual void dropPrepared() {}

    // Whether stillBackground can be expected to succeed for the next
    // grab: then the overlay needs no screen-sized buffer of its own.
    virtual bool showsStillImages() { return false; }

    // Makes `still`, an image this capture returned and that is still
    // alive, the background of `window`, a native window that is not yet
    // shown and covers the still image's area one to one. Null when this
    // platform cannot; the program then draws the picture itself.
    virtual std::unique_ptr<StillBackground> stillBackground(const QImage& still, QWindow* window)
    {
        (void)still;
        (void)window;
        return nullptr;
    }

    // One picture of each screen, in the order given, each at that screen's
    // own device pixels and all taken at one moment; a null image stands
    // for a screen that could not be had. The default has the primary
    // screen alone.
    virtual QList<QImage> grabScreens(const QList<QScreen*>& screens);

    // After a grab that gave no picture: what to tell the user, where the
    // capture knows better than that the screen could not be copied.
    virtual QString failureText() const { return {}; }
};

// Qt's grab of the screen, for X11 desktops. Which back end a desktop gets
// is decided in capturebackend.h.
ScreenCapture* qtScreenGrab();

// The X11 root window through shared memory where the X server offers it,
// otherwise Qt's grab, with the same pixels either way.
ScreenCapture* x11ScreenCapture();
