// SPDX-License-Identifier: MIT
#include "sniff/sniffsession.h"

#include "platform/devicegeometry.h"
#include "platform/errorreport.h"
#include "platform/focusreturn.h"
#include "platform/overlaysurface.h"
#include "platform/pointerposition.h"
#include "platform/screencapture.h"
#include "platform/services.h"
#include "platform/waitingpointer.h"
#include "sniff/screenlayoutwatch.h"
#include "sniff/sniffoverlays.h"
#include "sniff/sniffreadiness.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>
#include <stdexcept>

namespace {

std::vector<SniffArea> areasOf(const std::vector<SniffScreen>& screens)
{
    std::vector<SniffArea> areas;
    for (const SniffScreen& s : screens)
        areas.push_back(s.area);
    return areas;
}

} // namespace

SniffSession::SniffSession(QWidget& owner, SniffViews& views, SniffReadiness* ready)
    : m_owner(owner), m_views(views), m_ready(ready)
{
}

SniffSession::~SniffSession()
{
    // The first overlay owns the others.
    if (!m_screens.empty())
        delete m_screens.front().overlay.data();
    // The pointer's last pixel stays as it was; the next sniff sets it.
    m_views.FrmPick = nullptr;
    m_views.BmpScreen = nullptr;
    m_views.ScreenPixels = nullptr;
}

std::optional<TColor> SniffSession::Run()
{
    // A desktop that hands the picture over slowly (a portal): the pointer
    // says meanwhile that the sniff is coming. The session alone sets it.
    WaitingPointer waiting(services().capture->waitsForDesktop());
    makeScreens(waiting);
    m_shown = true;
    // The sniff is made for the screens as they were copied: should they
    // change, it ends, and the next is made for them as they are then.
    ScreenLayoutWatch layout;
    connect(&layout, &ScreenLayoutWatch::changed, this, &SniffSession::endForScreens);
    startAt();
    for (int i = 0; i < int(m_screens.size()); ++i) {
        // Each screen's cursor is drawn for its own scale.
        const qreal ratio = m_screens[i].screen->devicePixelRatio();
        connectScreen(i, m_ready ? m_ready->PickerCursor(ratio) : sniffCursor(ratio));
    }
    // Where the keyboard focus goes back to when the overlays go.
    FocusReturn::remember();
    for (const SniffScreen& sniffed : m_screens)
        if (QWindow* window = sniffed.overlay->windowHandle())
            FocusReturn::holdsFocus(window->winId());
    showAllOverStills();
    for (int i = 1; i < int(m_screens.size()); ++i)
        m_screens[i].overlay->ShowOver(m_screens[i].screen);
    waiting.endWhenShown(*m_screens.front().overlay);
    m_screens.front().overlay->ShowModal(m_screens.front().screen);
    return m_taken;
}

bool SniffSession::Abort()
{
    if (m_screens.empty() || !m_screens.front().overlay)
        return false;
    // Closing the first overlay ends its modal loop and closes the others.
    m_screens.front().overlay->close();
    return true;
}

void SniffSession::showAllOverStills()
{
    // Where the window system shows every screen's still image, it shows
    // them all at once, before Qt shows any of them, which waits on the
    // window system for each.
    if (m_screens.size() < 2)
        return;
    std::vector<CoveringWindow*> overlays;
    for (const SniffScreen& s : m_screens) {
        if (!s.overlay->HasStillBackground())
            return;
        overlays.push_back(s.overlay.data());
    }
    services().overlay->showOverStills(overlays);
}

void SniffSession::makeScreens(WaitingPointer& waiting)
{
    const QList<QScreen*> screens = sniffedScreens();
    const bool serverStill = stillsShownByServer(screens);
    ServerStillImages* stills = serverStill ? services().capture->serverStillImages() : nullptr;
    // Until they are screens of the sniff, the overlays made early are
    // owned by the first of them, which goes with the session.
    std::vector<QPointer<TFrmPick>> prepared = prepareOverlays(screens, serverStill);
    const auto dropPrepared = qScopeGuard([&prepared] {
        if (!prepared.empty())
            delete prepared.front().data();
    });
    // A capture that waits for the desktop in an event loop of its own
    // (the portal) may outlive a screen that is unplugged meanwhile.
    const QList<QPointer<QScreen>> alive(screens.begin(), screens.end());
    askPointer(prepared);
    ScreenGrab grabbed = services().capture->grab(screens, [&waiting] { waiting.busyFromNow(); });
    for (const QPointer<TFrmPick>& overlay : prepared)
        overlay->WaitPrepared();
    if (grabbed.failed() || !alive.front())
        throw std::runtime_error(grabbed.failed() ? grabbed.failure.toStdString()
                                                  : "Failed to get raw image from device");

    // A screen that gave no picture is left uncovered: the pointer there
    // takes the nearest pixel of a covered screen.
    for (int i = 0; i < screens.size(); ++i) {
        TFrmPick* overlay = i < int(prepared.size()) ? prepared[i].data() : nullptr;
        QScreen* screen = alive[i];
        if (!screen || i >= grabbed.pictures.size() || grabbed.pictures[i].isNull()) {
            if (i > 0)
                delete overlay;
            continue;
        }
        if (!overlay)
            overlay = makeSniffOverlay(
                *screen, m_screens.empty() ? &m_owner : m_screens.front().overlay.data(), false);
        addScreen(*screen, *overlay, std::move(grabbed.pictures[i]), stills);
    }
    // The first overlay that became a screen of the sniff owns the others
    // now; those that did not were deleted above.
    prepared.clear();
}

std::vector<QPointer<TFrmPick>> SniffSession::prepareOverlays(const QList<QScreen*>& screens,
                                                              bool serverStill)
{
    // Where the desktop allows it, the overlays' windows and their
    // screen-sized backing stores are made before the capture, unmapped so
    // that the capture cannot see them, and the backing stores' memory
    // comes in while the screens are copied. Where the window system shows
    // the still images itself, the overlays need no screen-sized buffers
    // and only their windows are made early.
    std::vector<QPointer<TFrmPick>> prepared;
    if (!services().overlay->madeBeforeCapture())
        return prepared;
    // Made before the click where the sniff was seen coming.
    if (m_ready)
        prepared = m_ready->TakeOverlays(screens);
    for (int i = int(prepared.size()); i < screens.size(); ++i)
        prepared.push_back(makeSniffOverlay(
            *screens[i], prepared.empty() ? &m_owner : prepared.front().data(), !serverStill));
    return prepared;
}

void SniffSession::askPointer(const std::vector<QPointer<TFrmPick>>& overlays)
{
    for (const QPointer<TFrmPick>& overlay : overlays)
        if (QWindow* window = overlay->windowHandle())
            m_pointerAsked.emplace_back(overlay, std::make_unique<PointerQuestion>(*window));
}

void SniffSession::addScreen(QScreen& screen, TFrmPick& overlay, QImage picture,
                             ServerStillImages* stills)
{
    SniffScreen sniffed;
    sniffed.screen = &screen;
    sniffed.overlay = &overlay;
    sniffed.still = std::make_unique<QImage>(std::move(picture));
    const double scale =
        pictureScale(screen.geometry().size(), screen.devicePixelRatio(), sniffed.still->size());
    sniffed.still->setDevicePixelRatio(scale);
    sniffed.pixels = std::make_unique<PixelReader>(*sniffed.still);
    sniffed.area = {screen.geometry(), scale, sniffed.still->size()};
    QWindow* window = overlay.windowHandle();
    if (stills && window)
        overlay.SetStillBackground(stills->stillBackground(*sniffed.still, window));
    PickImage* image = overlay.ImgPick;
    image->setGeometry(QRect(QPoint(0, 0), coveringLogicalGeometry(screen).size()));
    image->SetPicture(*sniffed.still);
    m_screens.push_back(std::move(sniffed));
    followSize(int(m_screens.size()) - 1);
}

void SniffSession::followSize(int index)
{
    // A Wayland compositor sizes a full-screen window itself, and not
    // always as Qt reports the screen: mutter, which lays its screens out
    // in device pixels, reports a screen of scale 2 at its device size and
    // makes the window half of that. The picture is spread over the window
    // as it really is, and pointer positions map by it.
    connect(m_screens[index].overlay, &TFrmPick::Resized, this, [this, index](QSize size) {
        // A screen that has gone is read no more (endForScreens).
        if (index >= int(m_screens.size()) || size.isEmpty() || !m_screens[index].screen)
            return;
        SniffScreen& fitted = m_screens[index];
        const double ratio =
            pictureScale(size, fitted.screen->devicePixelRatio(), fitted.area.device);
        if (ratio == fitted.area.ratio && size == fitted.area.geometry.size())
            return;
        fitted.area.geometry.setSize(size);
        fitted.area.ratio = ratio;
        PickImage* picture = fitted.overlay->ImgPick;
        QImage spread = picture->Picture();
        spread.setDevicePixelRatio(ratio);
        picture->SetPicture(spread);
    });
}

void SniffSession::startAt()
{
    // Where the pointer is known only once it enters one of the program's
    // windows, the sniff starts at the centre of the primary screen until
    // the first move. On X11 the server tells the device pixel, which
    // QCursor::pos would round to whole logical pixels; it tells it
    // relative to any window, so the screen is the one whose picture holds
    // it.
    std::optional<SniffSpot> start;
    for (int i = 0; i < int(m_screens.size()) && !start; ++i) {
        if (QWindow* window = m_screens[i].overlay->windowHandle()) {
            const std::optional<QPoint> device = pointerIn(m_screens[i].overlay, *window);
            if (device && m_screens[i].still->rect().contains(*device))
                start = SniffSpot{i, *device};
        }
    }
    if (!start) {
        const QRect primary = m_screens.front().area.geometry;
        start =
            sniffSpotAt(areasOf(m_screens), services().desktop.pointerKnownBeforeMove
                                                ? QPointF(QCursor::pos())
                                                : QPointF(primary.left() + primary.width() / 2.0,
                                                          primary.top() + primary.height() / 2.0));
    }
    m_pointerAsked.clear();
    m_current = start->screen;
    showViews();
    m_views.PickX = start->pixel.x();
    m_views.PickY = start->pixel.y();
}

std::optional<QPoint> SniffSession::pointerIn(TFrmPick* overlay, QWindow& window)
{
    for (auto& [asked, question] : m_pointerAsked)
        if (asked == overlay)
            return question->answer();
    return pointerInWindow(window);
}

void SniffSession::connectScreen(int i, const QCursor& picker)
{
    TFrmPick* overlay = m_screens[i].overlay;
    PickImage* image = overlay->ImgPick;
    overlay->setCursor(picker);
    image->setCursor(picker);
    // An entry is a move when it tells of another pixel than the one the
    // sniff is at: a pointer come from another screen, or one whose place
    // was not known at the start. Where the start was known, the entry as
    // the overlay appears changes nothing.
    const auto pointerAt = [this, i](bool entry) {
        return [this, i, entry](Qt::KeyboardModifiers modifiers, std::optional<QPointF> local,
                                QPointF global) {
            Guarded([&] {
                const SniffSpot spot = spotOf(i, local, global);
                if (entry && spot == SniffSpot{m_current, QPoint(m_views.PickX, m_views.PickY)})
                    return;
                switchTo(spot.screen);
                ImgPickMouseMove(m_views.FrmPick->ImgPick, modifiers, spot.pixel.x(),
                                 spot.pixel.y());
            });
        };
    };
    connect(image, &PickImage::mouseMove, this, pointerAt(false));
    connect(image, &PickImage::pointerEnter, this, pointerAt(true));
    connect(image, &PickImage::mouseUp, this,
            [this, i](Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                      std::optional<QPointF> local, QPointF global) {
                Guarded([&] {
                    const SniffSpot spot = spotOf(i, local, global);
                    ImgPickMouseUp(m_views.FrmPick->ImgPick, button, modifiers, spot.pixel.x(),
                                   spot.pixel.y());
                });
            });
}

SniffSpot SniffSession::spotOf(int screen, std::optional<QPointF> local, QPointF global) const
{
    if (!local)
        return sniffSpotAt(areasOf(m_screens), global);
    return {screen, devicePixelOf(m_screens[screen].area, *local)};
}

void SniffSession::switchTo(int screen)
{
    if (screen == m_current)
        return;
    m_views.FrmPick->ImgPick->HidePreview();
    m_current = screen;
    showViews();
}

void SniffSession::showViews()
{
    const SniffScreen& current = m_screens[m_current];
    m_views.FrmPick = current.overlay;
    m_views.BmpScreen = current.still.get();
    m_views.ScreenPixels = current.pixels.get();
}

void SniffSession::ImgPickMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y)
{
    m_views.PickX = X;
    m_views.PickY = Y;
    // The fill comes from the still image, never from what the window
    // shows, so the preview cannot feed back into what is sampled.
    m_views.FrmPick->ImgPick->ShowPreview(X, Y, m_views.ScreenPixels->Pixel(X, Y));
}

void SniffSession::ImgPickMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    m_taken = m_views.ScreenPixels->Pixel(m_views.PickX, m_views.PickY);
    // Only the first release takes a colour: whatever arrives after it
    // must not read the still images, which go when the sniff ends.
    for (const SniffScreen& screen : m_screens)
        screen.overlay->ImgPick->disconnect(this);
    m_screens.front().overlay->close();
}

void SniffSession::endForScreens(QScreen* gone)
{
    // Nothing reads through a screen that has gone, nor any still image
    // once the sniff is over.
    for (SniffScreen& screen : m_screens) {
        if (gone && screen.screen == gone)
            screen.screen = nullptr;
        if (screen.overlay)
            screen.overlay->ImgPick->disconnect(this);
    }
    if (!m_screens.empty() && m_screens.front().overlay)
        m_screens.front().overlay->close();
}
