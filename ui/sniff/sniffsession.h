// SPDX-License-Identifier: MIT
// One sniff from the click to the end: every screen frozen into a still
// image of its own, a covering window over each that shows it under the
// eyedropper, a live preview of the pixel under the pointer on the screen
// it is on, and the first button release taking it. The session owns each
// screen's overlay, still image and pixel reader, the start spot and the
// wiring; the main window sees the current screen's through its views.
#pragma once

#include "color/colorcodes.h"
#include "sniff/sniffscreen.h"
#include "sniff/sniffviews.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class PointerQuestion;
class QCursor;
class QScreen;
class QWidget;
class QWindow;
class ServerStillImages;
class SniffReadiness;
class WaitingPointer;

class SniffSession : public QObject {
    Q_OBJECT
public:
    // `owner` is the window the sniff starts from, which owns the first
    // overlay; `views` are kept on the current screen until the session
    // goes; `ready` holds what was got ready for it before the click, if
    // anything.
    SniffSession(QWidget& owner, SniffViews& views, SniffReadiness* ready = nullptr);
    ~SniffSession() override;
    SniffSession(const SniffSession&) = delete;
    SniffSession& operator=(const SniffSession&) = delete;

    // Grabs the screens, covers them and shows the overlays modally;
    // returns when the sniff has ended, with the colour taken, or nothing
    // when the overlay was closed by other means. Throws
    // std::runtime_error when the screens cannot be had: with the capture's
    // own words where it has them, else "Failed to get raw image from
    // device".
    std::optional<TColor> Run();

    // Ends a sniff that is on the screen without a colour, as closing its
    // overlay by other means does: Run then returns nothing, with every
    // overlay closed and the pointer restored. Whether there was one to
    // end.
    bool Abort();

    // Whether the overlays came up: then they took the keyboard focus.
    bool Shown() const { return m_shown; }

    // Every screen of the sniff, the primary one first, and the number of
    // the one under the pointer, whose objects the views show.
    const std::vector<SniffScreen>& Screens() const { return m_screens; }
    int Current() const { return m_current; }

    // The handlers attached to each overlay's ImgPick: the live preview,
    // and taking the colour, which ends the sniff.
    void ImgPickMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void ImgPickMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                        int Y);

private:
    // Grabs the screens and makes the sniff's screens of those that gave a
    // picture; `waiting` is made busy where the capture finds that it
    // waits.
    void makeScreens(WaitingPointer& waiting);
    // The overlays made before the capture, where the desktop allows it:
    // those got ready before the click, then new ones.
    std::vector<QPointer<TFrmPick>> prepareOverlays(const QList<QScreen*>& screens,
                                                    bool serverStill);
    // Asks where the pointer is of each overlay made, while the capture
    // copies.
    void askPointer(const std::vector<QPointer<TFrmPick>>& overlays);
    // A screen of the sniff: its picture, reader and overlay, whose
    // background the picture becomes where `stills` shows it.
    void addScreen(QScreen& screen, TFrmPick& overlay, QImage picture, ServerStillImages* stills);
    // The picture of screen number index follows the size the desktop
    // gives its overlay.
    void followSize(int index);
    // Where every screen's still image is shown by the window system, all
    // the overlays come onto the screens at once.
    void showAllOverStills();
    void startAt();
    // The pointer in an overlay's window: the answer to the question asked
    // before the copy, or a question asked now.
    std::optional<QPoint> pointerIn(TFrmPick* overlay, QWindow& window);
    void connectScreen(int index, const QCursor& picker);
    // The preview leaves the screen with the pointer; the views follow.
    void switchTo(int screen);
    void showViews();
    // Where a pointer event of screen number screen's overlay points.
    SniffSpot spotOf(int screen, std::optional<QPointF> local, QPointF global) const;
    // The screens have changed (`gone`, when one went): the sniff ends
    // without a colour.
    void endForScreens(QScreen* gone);

    QWidget& m_owner;
    SniffViews& m_views;
    SniffReadiness* m_ready;
    std::vector<SniffScreen> m_screens;
    int m_current = 0;
    bool m_shown = false;
    std::optional<TColor> m_taken;
    // Where the pointer is, asked of the overlays made before the click
    // while their screens are copied.
    std::vector<std::pair<QPointer<TFrmPick>, std::unique_ptr<PointerQuestion>>> m_pointerAsked;
};
