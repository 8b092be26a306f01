// SPDX-License-Identifier: MIT
// Screen colour sniffing: every screen frozen into a still image of its
// own, a covering window over each that shows it under the eyedropper, a
// live preview of the pixel under the pointer on the screen it is on, and
// the first button release taking it.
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

// A screen's logical area, widened where Qt's rounding would leave the
// last device column or row of the screen uncovered.
QRect overlayGeometry(const QScreen& screen)
{
    const QRect area = screen.geometry();
    const double ratio = screen.devicePixelRatio();
    return {area.topLeft(), QSize(coveringWindowLength(area.width(), ratio),
                                  coveringWindowLength(area.height(), ratio))};
}

// The primary screen first: its overlay is the modal one.
QList<QScreen*> sniffedScreens()
{
    QList<QScreen*> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.append(primary);
    for (QScreen* screen : QGuiApplication::screens())
        if (!screens.contains(screen))
            screens.append(screen);
    return screens;
}

std::vector<PickArea> areasOf(const std::vector<TSniffScreen>& screens)
{
    std::vector<PickArea> areas;
    for (const TSniffScreen& s : screens)
        areas.push_back(s.area);
    return areas;
}

TFrmPick* makeOverlay(QScreen& screen, QWidget* owner)
{
    auto* overlay = new TFrmPick(owner);
    overlay->setGeometry(overlayGeometry(screen));
    return overlay;
}

} // namespace

void TFrmMain::BtnPickClick(QObject*)
{
    // However the sniff ends, normally, closed by other means or by an
    // error, its objects go with it. The overlay takes the keyboard focus
    // while it is up, and on X11 that focus falls back to the desktop when
    // it goes, so the main window, where the sniff began, takes it back.
    bool overlayShown = false;
    std::vector<QPointer<TFrmPick>> prepared;
    const auto release = qScopeGuard([this, &overlayShown, &prepared] {
        // The first overlay owns the others.
        if (!prepared.empty())
            delete prepared.front().data();
        if (!SniffScreens.empty())
            delete SniffScreens.front().overlay.data();
        delete FrmPick.data();
        SniffScreens.clear();
        PickScreen = 0;
        ScreenPixels.reset();
        BmpScreen.reset();
        if (overlayShown)
            activateWindow();
    });

    // Where the desktop allows it, the overlays' windows and their
    // screen-sized backing stores are made before the capture, unmapped so
    // that the capture cannot see them, and the backing stores' memory
    // comes in while the screens are copied. Where the window system shows
    // the still images itself, the overlays need no screen-sized buffers
    // and only their windows are made early.
    const DesktopAbilities& desktop = services().desktop;
    ScreenCapture* capture = services().capture;
    const QList<QScreen*> screens = sniffedScreens();
    // The server shows one screen's still image as its overlay's background;
    // over several screens the overlays paint their images themselves.
    ServerStillImages* stills = capture->serverStillImages();
    const bool serverStill = screens.size() == 1 && stills;
    if (desktop.overlayBeforeCapture) {
        for (QScreen* screen : screens) {
            TFrmPick* overlay = makeOverlay(*screen, prepared.empty() ? static_cast<QWidget*>(this)
                                                                      : prepared.front().data());
            if (serverStill)
                overlay->winId();
            else
                overlay->PrepareHidden();
            prepared.push_back(overlay);
        }
    }
    // A capture that waits for the desktop in an event loop of its own
    // (the portal) may outlive a screen that is unplugged meanwhile.
    const QList<QPointer<QScreen>> alive(screens.begin(), screens.end());
    QList<QImage> pictures = screens.isEmpty() ? QList<QImage>() : capture->grabScreens(screens);
    for (const QPointer<TFrmPick>& overlay : prepared)
        overlay->WaitPrepared();
    if (pictures.isEmpty() || pictures.front().isNull() || !alive.front()) {
        const QString why = capture->failureText();
        throw std::runtime_error(why.isEmpty() ? "Failed to get raw image from device"
                                               : why.toStdString());
    }

    // A screen that gave no picture is left uncovered: the pointer there
    // takes the nearest pixel of a covered screen.
    for (int i = 0; i < screens.size(); ++i) {
        TFrmPick* overlay = i < int(prepared.size()) ? prepared[i].data() : nullptr;
        QScreen* screen = alive[i];
        if (!screen || i >= pictures.size() || pictures[i].isNull()) {
            if (i > 0)
                delete overlay;
            continue;
        }
        if (!overlay)
            overlay =
                makeOverlay(*screen, SniffScreens.empty() ? static_cast<QWidget*>(this)
                                                          : SniffScreens.front().overlay.data());
        TSniffScreen sniffed;
        sniffed.screen = screen;
        sniffed.overlay = overlay;
        sniffed.still = std::make_unique<QImage>(std::move(pictures[i]));
        const double scale = pictureScale(screen->geometry().size(), screen->devicePixelRatio(),
                                          sniffed.still->size());
        sniffed.still->setDevicePixelRatio(scale);
        sniffed.pixels = std::make_unique<TPixelReader>(*sniffed.still);
        sniffed.area = {screen->geometry(), scale, sniffed.still->size()};
        QWindow* window = overlay->windowHandle();
        if (serverStill && window)
            overlay->SetStillBackground(stills->stillBackground(*sniffed.still, window));
        TPickImage* image = overlay->ImgPick;
        image->setGeometry(QRect(QPoint(0, 0), overlayGeometry(*screen).size()));
        image->SetPicture(*sniffed.still);
        SniffScreens.push_back(std::move(sniffed));
        // A Wayland compositor sizes a full-screen window itself, and not
        // always as Qt reports the screen: mutter, which lays its screens
        // out in device pixels, reports a screen of scale 2 at its device
        // size and makes the window half of that. The picture is spread
        // over the window as it really is, and pointer positions map by it.
        const int index = int(SniffScreens.size()) - 1;
        connect(overlay, &TFrmPick::Resized, this, [this, index](QSize size) {
            if (index >= int(SniffScreens.size()) || size.isEmpty())
                return;
            TSniffScreen& sniffed = SniffScreens[index];
            const double scale =
                pictureScale(size, sniffed.screen->devicePixelRatio(), sniffed.area.device);
            if (scale == sniffed.area.ratio && size == sniffed.area.geometry.size())
                return;
            sniffed.area.geometry.setSize(size);
            sniffed.area.ratio = scale;
            TPickImage* picture = sniffed.overlay->ImgPick;
            QImage spread = picture->Picture();
            spread.setDevicePixelRatio(scale);
            picture->SetPicture(spread);
        });
    }
    prepared.clear();
    pictures.clear();
    overlayShown = true;

    // Where the pointer is known only once it enters one of the program's
    // windows, the sniff starts at the centre of the primary screen until
    // the first move. On X11 the server tells the device pixel, which
    // QCursor::pos would round to whole logical pixels; it tells it
    // relative to any window, so the screen is the one whose picture holds
    // it.
    std::optional<PickSpot> start;
    for (int i = 0; i < int(SniffScreens.size()) && !start; ++i) {
        if (QWindow* window = SniffScreens[i].overlay->windowHandle()) {
            const std::optional<QPoint> device = pointerInWindow(*window);
            if (device && SniffScreens[i].still->rect().contains(*device))
                start = PickSpot{i, *device};
        }
    }
    if (!start) {
        const QRect primary = SniffScreens.front().area.geometry;
        start = pickSpotAt(areasOf(SniffScreens),
                           desktop.pointerKnownBeforeMove
                               ? QPointF(QCursor::pos())
                               : QPointF(primary.left() + primary.width() / 2.0,
                                         primary.top() + primary.height() / 2.0));
    }
    PickScreen = start->screen;
    FrmPick = SniffScreens[PickScreen].overlay;
    BmpScreen = std::move(SniffScreens[PickScreen].still);
    ScreenPixels = std::move(SniffScreens[PickScreen].pixels);
    PickX = start->pixel.x();
    PickY = start->pixel.y();

    const QCursor picker = loadPickerCursor();
    for (int i = 0; i < int(SniffScreens.size()); ++i) {
        TFrmPick* overlay = SniffScreens[i].overlay;
        TPickImage* image = overlay->ImgPick;
        overlay->setCursor(picker);
        image->setCursor(picker);
        // An entry is a move when it tells of another pixel than the one
        // the sniff is at: a pointer come from another screen, or one
        // whose place was not known at the start. Where the start was
        // known, the entry as the overlay appears changes nothing.
        const auto pointerAt = [this, i](bool entry) {
            return [this, i, entry](Qt::KeyboardModifiers modifiers, std::optional<QPointF> local,
                                    QPointF global) {
                Guarded([&] {
                    const PickSpot spot = SpotOf(i, local, global);
                    if (entry && spot == PickSpot{PickScreen, QPoint(PickX, PickY)})
                        return;
                    SwitchPickScreen(spot.screen);
                    ImgPickMouseMove(FrmPick->ImgPick, modifiers, spot.pixel.x(), spot.pixel.y());
                });
            };
        };
        connect(image, &TPickImage::mouseMove, this, pointerAt(false));
        connect(image, &TPickImage::pointerEnter, this, pointerAt(true));
        connect(image, &TPickImage::mouseUp, this,
                [this, i](Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                          std::optional<QPointF> local, QPointF global) {
                    Guarded([&] {
                        const PickSpot spot = SpotOf(i, local, global);
                        ImgPickMouseUp(FrmPick->ImgPick, button, modifiers, spot.pixel.x(),
                                       spot.pixel.y());
                    });
                });
    }

    for (int i = 1; i < int(SniffScreens.size()); ++i)
        SniffScreens[i].overlay->ShowOver(SniffScreens[i].screen);
    SniffScreens.front().overlay->ShowModal(SniffScreens.front().screen);
}

PickSpot TFrmMain::SpotOf(int screen, std::optional<QPointF> local, QPointF global) const
{
    if (!local)
        return pickSpotAt(areasOf(SniffScreens), global);
    return {screen, devicePixelOf(SniffScreens[screen].area, *local)};
}

void TFrmMain::SwitchPickScreen(int screen)
{
    if (screen == PickScreen)
        return;
    // The preview leaves the screen with the pointer, and the screen's still
    // image and reader go back to it.
    FrmPick->ImgPick->HidePreview();
    TSniffScreen& from = SniffScreens[PickScreen];
    from.still = std::move(BmpScreen);
    from.pixels = std::move(ScreenPixels);
    TSniffScreen& to = SniffScreens[screen];
    BmpScreen = std::move(to.still);
    ScreenPixels = std::move(to.pixels);
    FrmPick = to.overlay;
    PickScreen = screen;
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
    // must not read the still images, which go when the sniff ends.
    for (const TSniffScreen& screen : SniffScreens)
        screen.overlay->ImgPick->disconnect(this);
    ApplyCurrentColor(colour, TColorSource::None);
    SniffScreens.front().overlay->close();
}
