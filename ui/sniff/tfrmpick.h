// SPDX-License-Identifier: MIT
// The sniff overlay: a borderless, always-on-top window over one screen
// that shows that screen's still image under the eyedropper cursor. Both
// classes live for one sniff only.
#pragma once

#include "color/colorcodes.h"
#include "platform/backingstorewarmup.h"
#include "platform/overlaysurface.h"
#include "sniff/exposecoalescing.h"
#include "sniff/modalloop.h"
#include "sniff/sniffgeometry.h"

#include <QImage>
#include <QWidget>
#include <optional>

#include <memory>

class QScreen;
class QWindow;
class StillBackground;

// Shows a picture one to one on the screen's device pixels and reports the
// pointer: its position over this control, and its global position, which
// with a button held may lie on another screen. Pressing a button does
// nothing.
// The pointer is read from the events of the covering window, where Qt
// still keeps the fractional logical position of each device pixel; the
// copy that reaches a widget is rounded to whole logical pixels, which on
// a scaled screen lies on the next device pixel or beyond the control.
class PickImage : public QWidget {
    Q_OBJECT
public:
    explicit PickImage(QWidget* parent = nullptr);

    // Shares the picture's pixels; its device pixel ratio should be the
    // number of its pixels per logical pixel of the screen, so that it
    // covers the control exactly. That is the screen's device pixel ratio
    // except on a Wayland output of fractional scale, which Qt draws at a
    // higher ratio.
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return m_picture; }

    // Puts the preview beside device pixel (x, y) with its fill in colour.
    // Only the squares that the preview leaves and enters are repainted.
    void ShowPreview(int x, int y, TColor colour);
    // Takes the preview away, when the pointer has gone to another screen.
    void HidePreview();

    // Takes the pointer events of the window that this control lies in,
    // in which the control lies at a whole logical position.
    void WatchPointerOf(QWindow* window);

    // Where the window system shows the picture by itself, the preview is
    // drawn straight over it and this control paints nothing. Not owned.
    void SetBackground(StillBackground* background) { m_background = background; }
    // Whether a surface above this control shows the picture and the
    // preview, so that its paint need draw neither.
    void SetShownAbove(bool above) { m_shownAbove = above; }
    // Draws the preview again where the window system has shown the
    // picture over it.
    void RestorePreview();

signals:
    // The position over this control, or nothing for one beyond it, and
    // the global position.
    void mouseMove(Qt::KeyboardModifiers modifiers, std::optional<QPointF> local, QPointF global);
    // The pointer has come onto the window, at that position. A Wayland
    // compositor tells a pointer that jumps onto a window, from one
    // screen's window to another's for one, with the entry alone.
    void pointerEnter(Qt::KeyboardModifiers modifiers, std::optional<QPointF> local,
                      QPointF global);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                 std::optional<QPointF> local, QPointF global);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateDevicePixels(const QRect& device);
    // Pixels of the picture per logical pixel of this control.
    double pictureRatio() const;
    // A position in the window relative to this control, or nothing for
    // one beyond it.
    std::optional<QPointF> localOf(QPointF inWindow) const;

    QImage m_picture;
    // The preview as it is drawn, picture pixels beneath included, and
    // where it goes in device pixels; empty until the first move.
    QImage m_preview;
    QRect m_previewRect;
    StillBackground* m_background = nullptr;
    bool m_shownAbove = false;
};

// The covering window of one screen. The first is shown modally with its
// own event loop, which ends when the window closes, whichever way it is
// closed; those of the other screens are owned by it, so that its modality
// does not block them, and closing one of them closes it.
class TFrmPick : public QWidget, public CoveringWindow {
    Q_OBJECT
public:
    explicit TFrmPick(QWidget* owner);
    ~TFrmPick() override;

    PickImage* ImgPick = nullptr;

    QWidget& widget() override { return *this; }
    // Unlike asking for its id, making the native window this way leaves
    // the owner's widgets alone: a window marked native makes Qt give every
    // child of its owner, the main window, a native window too, and each of
    // the main window's paints is then put to the server twice.
    QWindow& nativeWindow() override;
    // Creates the native window, still hidden, with its backing store at
    // the window's size, and brings the backing store's memory in
    // meanwhile (BackingStoreWarmUp). Set the geometry first; call
    // WaitPrepared before the window is shown.
    void PrepareHidden();
    void WaitPrepared();

    // Lets the window system show the still image as the window's
    // background (see ScreenCapture::stillBackground); null leaves the
    // painting to the window.
    void SetStillBackground(std::unique_ptr<StillBackground> background);
    bool HasStillBackground() const { return m_background != nullptr; }

    // Asks the window system now, for a window not yet shown, what
    // showing it over its screen will need to know (OverlaySurface::expect).
    void ExpectShow();
    // Shows the window over its screen.
    void ShowOver(QScreen* screen);
    // Shows the window modally over its screen and returns when it has
    // closed.
    void ShowModal(QScreen* screen);

signals:
    // The window has the size it really has on the screen, in logical
    // pixels, which the desktop may have decided; the picture covers it.
    void Resized(QSize size);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // After the window is shown: its exposes and pointer events are
    // watched, and where the window's paint would not show the picture
    // one to one, a surface of the program's own shows it over the window
    // (OverlaySurface::coverStill).
    void watchShown();
    // Shows the window through the overlay surface, then watchShown.
    void showAs(QScreen& screen, OverlayShow how);

    std::unique_ptr<StillBackground> m_background;
    // The still shown over the window, which then paints beneath it as
    // ever, unseen.
    std::unique_ptr<StillBackground> m_cover;
    // While the cover's own expose is delivered.
    bool m_exposingCover = false;
    ModalLoop m_modal;
    BackingStoreWarmUp m_warmUp;
    ExposeCoalescing m_exposes;
};
