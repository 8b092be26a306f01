// SPDX-License-Identifier: MIT
// Screen colour sniffing: the primary screen frozen into a still image, a
// covering window that shows it under the eyedropper, a live preview of
// the pixel under the pointer and the first button release taking it.
#include "controls/pickercursor.h"
#include "platform/errorreport.h"
#include "platform/pointerposition.h"
#include "platform/screencapture.h"
#include "platform/services.h"
#include "ufrmmain/pickgeometry.h"
#include "ufrmmain/pixelreader.h"
#include "ufrmmain/tfrmpick.h"
#include "ufrmmain/ufrmmain.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>
#include <optional>
#include <stdexcept>

namespace {

// The primary screen's logical area, widened where Qt's rounding would
// leave the last device column or row of the screen uncovered.
QRect overlayGeometry(const QScreen& screen)
{
    const QRect area = screen.geometry();
    const double ratio = screen.devicePixelRatio();
    return {area.topLeft(), QSize(coveringWindowLength(area.width(), ratio),
                                  coveringWindowLength(area.height(), ratio))};
}

} // namespace

void TFrmMain::BtnPickClick(QObject*)
{
    // However the sniff ends, normally, closed by other means or by an
    // error, its objects go with it. The overlay takes the keyboard focus
    // while it is up, and on X11 that focus falls back to the desktop when
    // it goes, so the main window, where the sniff began, takes it back.
    bool overlayShown = false;
    const auto release = qScopeGuard([this, &overlayShown] {
        delete FrmPick.data();
        ScreenPixels.reset();
        BmpScreen.reset();
        if (overlayShown)
            activateWindow();
    });

    // Where the desktop allows it, the overlay's window and its
    // screen-sized backing store are made before the capture, unmapped so
    // that the capture cannot see them, and the backing store's memory
    // comes in while the screen is copied.
    const DesktopAbilities& desktop = services().desktop;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && desktop.overlayBeforeCapture) {
        FrmPick = new TFrmPick(this);
        FrmPick->setGeometry(overlayGeometry(*screen));
        FrmPick->PrepareHidden();
    }
    BmpScreen =
        std::make_unique<QImage>(screen ? services().capture->grabPrimaryScreen() : QImage());
    if (FrmPick)
        FrmPick->WaitPrepared();
    if (BmpScreen->isNull())
        throw std::runtime_error("Failed to get raw image from device");
    BmpScreen->setDevicePixelRatio(screen->devicePixelRatio());
    ScreenPixels = std::make_unique<TPixelReader>(*BmpScreen);

    if (!FrmPick) {
        FrmPick = new TFrmPick(this);
        FrmPick->setGeometry(overlayGeometry(*screen));
    }
    overlayShown = true;
    TPickImage* image = FrmPick->ImgPick;
    image->setGeometry(QRect(QPoint(0, 0), overlayGeometry(*screen).size()));
    image->SetPicture(*BmpScreen);

    // Where the pointer is known only once it enters one of the program's
    // windows, the sniff starts at the centre until the first move. On X11
    // the server tells the device pixel, which QCursor::pos would round to
    // whole logical pixels.
    const QRect area = screen->geometry();
    std::optional<QPoint> device;
    if (QWindow* window = FrmPick->windowHandle())
        device = pointerInWindow(*window);
    const QPoint start =
        device ? image->ClampToPicture(*device)
               : image->DevicePixelAt(desktop.pointerKnownBeforeMove
                                          ? QPointF(QCursor::pos(screen) - area.topLeft())
                                          : QPointF(area.width() / 2.0, area.height() / 2.0));
    PickX = start.x();
    PickY = start.y();

    const QCursor picker = loadPickerCursor();
    FrmPick->setCursor(picker);
    image->setCursor(picker);

    connect(image, &TPickImage::mouseMove, this,
            [this, image](Qt::KeyboardModifiers modifiers, QPoint pixel) {
                Guarded([&] { ImgPickMouseMove(image, modifiers, pixel.x(), pixel.y()); });
            });
    connect(image, &TPickImage::mouseUp, this,
            [this, image](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pixel) {
                Guarded([&] { ImgPickMouseUp(image, button, modifiers, pixel.x(), pixel.y()); });
            });

    FrmPick->ShowModal();
}

void TFrmMain::ImgPickMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y)
{
    PickX = X;
    PickY = Y;
    // The fill comes from the still image, never from what the window
    // shows, so the preview cannot feed back into what is sampled.
    FrmPick->ImgPick->ShowPreview(X, Y, ScreenPixels->Pixel(X, Y));
}

void TFrmMain::ImgPickMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    const TColor colour = ScreenPixels->Pixel(PickX, PickY);
    // Only the first release takes a colour: whatever arrives after it
    // must not read the still image, which goes when the sniff ends.
    FrmPick->ImgPick->disconnect(this);
    ApplyCurrentColor(colour, TColorSource::None);
    FrmPick->close();
}
