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

#include <functional>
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

// What a grab gives: a picture of each screen, or a failure in the words
// the user is told.
struct ScreenGrab {
    // One for each screen asked for, in order; a null image stands for a
    // screen that could not be had.
    QList<QImage> pictures;
    // Empty when the first screen's picture came; else why it did not.
    QString failure;

    bool failed() const { return !failure.isEmpty(); }
};

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // The grab of a sniff: the pictures of `screens`, or the failure with
    // the capture's own words where it has them, else "Failed to get raw
    // image from device". `waiting`, if given, is called when the capture
    // finds only while it grabs that it waits for the desktop (a fallback
    // to the portal), before it waits; the caller shows it.
    ScreenGrab grab(const QList<QScreen*>& screens, std::function<void()> waiting = {});

    // One picture of each screen, in the order given, each at that screen's
    // own device pixels and all taken at one moment; a null image stands
    // for a screen that could not be had. What the back end does for grab.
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
    // capture knows better than that the screen could not be copied. Part
    // of grab's answer.
    virtual QString failureText() const { return {}; }

    // The primary screen alone through grabScreens, or a null image.
    QImage grabPrimaryScreen();

protected:
    // What a grab hands its pictures to, once.
    using PicturesTaken = std::function<void(QList<QImage>)>;

    // Starts a grab of `screens` whose pictures go to `taken`, at once or
    // later from the event loop. A capture that waits for the desktop
    // begins its request here and returns, so that a capture falling back
    // to it goes on within the wait it began; by default grabScreens, at
    // once. One grab at a time.
    virtual void beginGrab(const QList<QScreen*>& screens, PicturesTaken taken);
    // Gives up the grab begun, whose pictures then never go anywhere: its
    // wait ended before them (the program quits). What the grab set up
    // is undone as at its end.
    virtual void abandonGrab() {}

    // beginGrab, waited for in one event loop: grab's own wait, and
    // grabScreens of a capture that begins its grabs.
    QList<QImage> waitForGrab(const QList<QScreen*>& screens);
    // Runs `begin`, which hands pictures to the function it is given once,
    // at once or from the event loop, and waits for them in one event
    // loop that leaves out user input. Where the loop ends before (the
    // program quits), `abandon` gives up what was begun, and none come.
    static QList<QImage> waitForPictures(const std::function<void(PicturesTaken)>& begin,
                                         const std::function<void()>& abandon);

    // Tells the caller of grab that the capture waits for the desktop
    // from now on; nothing outside grab.
    void waitingFromNow();
    // The grab of a capture that this one falls back to, whose finding
    // that it waits is told on to this grab's caller.
    QList<QImage> grabThrough(ScreenCapture& fallback, const QList<QScreen*>& screens);
    // The same begun within this capture's wait, which goes on until the
    // fallback hands its pictures to `taken`; abandonThrough gives it up.
    void beginThrough(ScreenCapture& fallback, const QList<QScreen*>& screens, PicturesTaken taken);
    static void abandonThrough(ScreenCapture& fallback);

private:
    std::function<void()> m_waiting;
    bool m_grabbing = false;
};
