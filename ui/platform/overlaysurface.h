// SPDX-License-Identifier: MIT
// How the sniff's covering windows come onto the screens, behind one face
// so that the sniff never asks which window system it runs on. Where the
// program places its windows, each is laid on its screen's device pixels
// and shown through a stage that compositors do not fade in; where the
// compositor alone places them, it is handed the window to cover a screen
// with; and for debugging the overlay is an ordinary window. The face is
// chosen with the capture back end (capturebackend.h).
#pragma once

#include "platform/screencapture.h"

#include <Qt>

#include <memory>
#include <vector>

class QImage;
class QScreen;
class QWidget;
class QWindow;

// A covering window as the surface sees it.
class CoveringWindow {
public:
    virtual QWidget& widget() = 0;
    // The native window, made now if it is not yet, still hidden.
    virtual QWindow& nativeWindow() = 0;

protected:
    ~CoveringWindow() = default;
};

// How a covering window is shown.
enum class OverlayShow {
    // Before the last one: the sniff is on the screen with the last.
    BeforeLast,
    // The last, over a still image that it paints itself.
    Last,
    // The last, whose still image the window system shows as its
    // background: nothing of it waits for the program.
    LastOverStill,
};

class OverlaySurface {
public:
    virtual ~OverlaySurface() = default;

    // The flags a covering window is made with.
    virtual Qt::WindowFlags windowFlags() const = 0;
    // Whether a covering window and its backing store can be made before
    // the capture, unmapped so that the capture cannot see them.
    virtual bool madeBeforeCapture() const = 0;

    // Once, when the program's first window is made: whatever a compositor
    // does with a new window is then over before the first sniff.
    virtual void prepare() {}
    // Lays a covering window just made for `screen`, still hidden, on
    // exactly that screen's device pixels, so that it covers no pixel of a
    // neighbour; nothing where the program cannot place its windows.
    virtual void place(CoveringWindow& overlay, const QScreen& screen) = 0;
    // Asks the window system now, before the click, what showing `overlay`
    // will need; forgetExpected drops the answers that no sniff took.
    virtual void expect(CoveringWindow& overlay) = 0;
    virtual void forgetExpected() {}
    // Shows `overlay` over `screen`.
    virtual void show(CoveringWindow& overlay, QScreen& screen, OverlayShow how) = 0;
    // Where the window system shows each of `overlays`' still images as
    // its background, puts them all onto their screens at once, ahead of
    // their show, which then waits for nothing; nothing elsewhere.
    virtual void showOverStills(const std::vector<CoveringWindow*>& overlays) { (void)overlays; }
    // After show: where the window's own paint of `still` (its pixels per
    // logical pixel as its device pixel ratio) would not reach the screen
    // one to one, a surface of the program's own over the window that
    // shows it so, onto which the preview is drawn; null where the paint
    // does.
    virtual std::unique_ptr<StillBackground> coverStill(CoveringWindow& overlay,
                                                        const QImage& still)
    {
        (void)overlay;
        (void)still;
        return nullptr;
    }
    // Whether coverStill will show `still` above the window whatever the
    // window paints, so that the window need paint nothing of it.
    virtual bool showsStillAbove(const QImage& still) const
    {
        (void)still;
        return false;
    }
    // Takes what show put on the screen for `overlay` off it again, as the
    // overlay goes.
    virtual void hide(CoveringWindow& overlay) = 0;
    // Settles `widget`'s last paint with the window system now, so that its
    // next paint (the Sniff button's, on the click) need not wait for it.
    virtual void settlePaint(QWidget& widget) = 0;
};
