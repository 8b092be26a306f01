// SPDX-License-Identifier: MIT
// Copying the screens into still images, behind one small interface so that
// tests can hand the sniffer known pictures and other back ends can be
// added. Which back end a desktop gets is decided in capturebackend.h.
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

// What a capture whose pictures live in the window system's memory can do
// beyond grabbing: show them as window backgrounds.
class ServerStillImages {
public:
    virtual ~ServerStillImages() = default;

    // Makes `still`, an image the capture returned and that is still
    // alive, the background of `window`, a native window that is not yet
    // shown and covers the still image's area one to one. Null when the
    // window system cannot; the program then draws the picture itself.
    virtual std::unique_ptr<StillBackground> stillBackground(const QImage& still,
                                                             QWindow* window) = 0;

    // After prepare: makes the prepared memory the background of `window`
    // now, as stillBackground would after the grab, so that the grab that
    // takes that memory has its background ready for that window. Where
    // the window system cannot show memory before its copy, nothing.
    virtual void prepareBackground(QWindow& window) { (void)window; }
};

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // One picture of each screen, in the order given, each at that screen's
    // own device pixels and all taken at one moment; a null image stands
    // for a screen that could not be had.
    virtual QList<QImage> grabScreens(const QList<QScreen*>& screens) = 0;

    // A grab is likely soon (the pointer is on the Sniff button, or the
    // keyboard brought the focus there): what the capture needs for it is
    // got ready meanwhile, so that the click costs less. dropPrepared
    // gives back whatever no grab has taken; the next grab takes it all.
    // Nothing where a capture has nothing to get ready.
    virtual void prepare() {}
    virtual void dropPrepared() {}

    // Whether the next grab waits for the desktop (a portal, which may
    // even ask the user first) rather than copying at once, so that the
    // sniff should show meanwhile that it is coming.
    virtual bool waitsForDesktop() const { return false; }

    // The server-side still images, where this capture offers them for
    // its next grabs (then an overlay needs no screen-sized buffer of its
    // own); null elsewhere. Not owned.
    virtual ServerStillImages* serverStillImages() { return nullptr; }

    // After a grab that gave no picture: what to tell the user, where the
    // capture knows better than that the screen could not be copied.
    virtual QString failureText() const { return {}; }

    // The primary screen alone through grabScreens, or a null image.
    QImage grabPrimaryScreen();
};
