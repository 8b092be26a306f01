// SPDX-License-Identifier: MIT
// The sniff overlay: a borderless, always-on-top window over one screen
// that shows that screen's still image under the eyedropper cursor. Both
// classes live for one sniff only.
#pragma once

#include "colorcodes.h"
#include "pickgeometry.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <thread>

class QEventLoop;
class QScreen;

// Shows a picture one to one on the screen's device pixels and reports the
// pointer at its global position, which may lie on another screen while a
// button is held. Pressing a button does nothing.
class TPickImage : public QWidget {
    Q_OBJECT
public:
    explicit TPickImage(QWidget* parent = nullptr);

    // Shares the picture's pixels; its device pixel ratio should be the
    // screen's, so that it covers the control exactly.
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return m_picture; }

    // Puts the preview beside device pixel (x, y) with its fill in colour.
    // Only the squares that the preview leaves and enters are repainted.
    void ShowPreview(int x, int y, TColor colour);
    // Takes the preview away, when the pointer has gone to another screen.
    void HidePreview();

    // The device pixel of the picture under a position of this control,
    // clamped to the picture.
    QPoint DevicePixelAt(QPointF position) const;

signals:
    // The position over this control, or nothing for one beyond it, and
    // the global position.
    void mouseMove(Qt::KeyboardModifiers modifiers, std::optional<QPointF> local, QPointF global);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                 std::optional<QPointF> local, QPointF global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateDevicePixels(const PickRect& device);
    std::optional<QPointF> localPosition(const QMouseEvent& event) const;

    QImage m_picture;
    // The preview as it is drawn, picture pixels beneath included, and
    // where it goes in device pixels; empty until the first move.
    QImage m_preview;
    PickRect m_previewRect;
};

// The covering window of one screen. The first is shown modally with its
// own event loop, which ends when the window closes, whichever way it is
// closed; those of the other screens are owned by it, so that its modality
// does not block them, and closing one of them closes it.
class TFrmPick : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPick(QWidget* owner);
    ~TFrmPick() override;

    TPickImage* ImgPick = nullptr;

    // Creates the native window, still hidden, with its backing store at
    // the window's size, and starts a thread that brings the backing
    // store's memory in meanwhile. Set the geometry first; call
    // WaitPrepared before the window is shown.
    void PrepareHidden();
    void WaitPrepared();

    // Shows the window over its screen.
    void ShowOver(QScreen* screen);
    // Shows the window modally over its screen and returns when it has
    // closed.
    void ShowModal(QScreen* screen);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deliverExpose();

    QEventLoop* m_loop = nullptr;
    std::thread m_toucher; // brings the backing store's memory in
    bool m_exposePending = false;
    bool m_deliveringExpose = false;
};
