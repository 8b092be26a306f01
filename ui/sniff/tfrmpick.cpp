// SPDX-License-Identifier: MIT
#include "sniff/tfrmpick.h"

#include "platform/overlaystage.h"
#include "platform/screencapture.h"
#include "platform/services.h"

#include <QCloseEvent>
#include <QEnterEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWindow>

namespace {

#ifdef HUELARK_OVERLAY_WINDOWED
// An ordinary window that a debugger can sit beside.
constexpr Qt::WindowFlags kOverlayFlags = Qt::Window;
constexpr bool kOverlayWindowed = true;
#else
// On X11 bypassing the window manager is what keeps panels and docks from
// staying above the overlay; as a tool window it stays out of the task bar.
constexpr Qt::WindowFlags kOverlayFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;
constexpr bool kOverlayWindowed = false;
#endif

} // namespace

TPickImage::TPickImage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImgPick"));
    // The picture covers every pixel, so Qt need not clear what it repaints.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

void TPickImage::SetPicture(const QImage& picture)
{
    m_picture = picture;
    m_preview = QImage();
    m_previewRect = {};
    update();
}

void TPickImage::WatchPointerOf(QWindow* window)
{
    if (window)
        window->installEventFilter(this);
}

void TPickImage::ShowPreview(int x, int y, TColor colour)
{
    const double ratio = pictureRatio();
    const PreviewSquares squares =
        previewSquares(x, y, m_picture.width(), m_picture.height(), ratio);
    const QRect visible = squares.frame & m_picture.rect();

    QImage preview;
    if (!visible.isEmpty()) {
        preview = m_picture.copy(visible).convertToFormat(QImage::Format_RGB32);
        std::int32_t red = 0;
        std::int32_t green = 0;
        std::int32_t blue = 0;
        MyColorToRGB(colour, red, green, blue);
        const QRgb fill = qRgb(red, green, blue);
        for (int row = 0; row < preview.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(preview.scanLine(row));
            const int py = visible.top() + row;
            for (int column = 0; column < preview.width(); ++column) {
                const int px = visible.left() + column;
                if (squares.fill.contains(px, py))
                    line[column] = fill;
                else if (isFrameDot(px - squares.frame.left(), py - squares.frame.top(), ratio))
                    line[column] ^= 0x00FFFFFFu; // the focus frame inverts what lies beneath
            }
        }
    }

    const QRect previous = m_previewRect;
    m_preview = preview;
    m_previewRect = visible;
    if (m_background) {
        m_background->showPatch(previous, m_preview, visible.topLeft());
        return;
    }
    updateDevicePixels(previous);
    updateDevicePixels(m_previewRect);
}

void TPickImage::HidePreview()
{
    const QRect previous = m_previewRect;
    m_preview = QImage();
    m_previewRect = {};
    if (m_background)
        m_background->showPatch(previous, QImage(), {});
    else
        updateDevicePixels(previous);
}

void TPickImage::RestorePreview()
{
    if (m_background && !m_preview.isNull())
        m_background->showPatch({}, m_preview, m_previewRect.topLeft());
}

void TPickImage::updateDevicePixels(const QRect& device)
{
    if (device.isEmpty())
        return;
    update(logicalCovering(device, pictureRatio()));
}

double TPickImage::pictureRatio() const
{
    return m_picture.isNull() ? devicePixelRatioF() : m_picture.devicePixelRatio();
}

void TPickImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const double ratio = pictureRatio();
    // From here on one unit is one pixel of the picture, so each pixel of
    // the picture lands on the screen pixel it was taken from (on a Wayland
    // output of fractional scale, where the compositor shrinks what Qt
    // draws, as near as that allows).
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));

    const QRect picture = m_picture.rect();
    for (const QRect& logical : event->region()) {
        const QRect area = deviceCovering(logical, ratio);
        const QRect inside = area & picture;
        if (!inside.isEmpty())
            painter.drawImage(inside, m_picture, inside);
        if (inside != area) {
            for (const QRect& beyond : QRegion(area) - QRegion(inside))
                painter.fillRect(beyond, Qt::black);
        }
    }
    if (!m_preview.isNull())
        painter.drawImage(m_previewRect, m_preview, m_preview.rect());
}

bool TPickImage::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!watched->isWindowType())
        return QWidget::eventFilter(watched, event);
    // Qt goes on with an entry as usual.
    if (type == QEvent::Enter) {
        const auto* entry = static_cast<QEnterEvent*>(event);
        emit pointerEnter(QGuiApplication::keyboardModifiers(), localOf(entry->position()),
                          entry->globalPosition());
        return QWidget::eventFilter(watched, event);
    }
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    // Every pointer event of the window is the picture's, the covering
    // window's own pixels beyond it included: none reaches a widget.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const std::optional<QPointF> local = localOf(mouse->position());
    if (type == QEvent::MouseMove)
        emit mouseMove(mouse->modifiers(), local, mouse->globalPosition());
    else if (type == QEvent::MouseButtonRelease)
        emit mouseUp(mouse->button(), mouse->modifiers(), local, mouse->globalPosition());
    return true;
}

std::optional<QPointF> TPickImage::localOf(QPointF inWindow) const
{
    const QPointF here = inWindow - QPointF(mapTo(window(), QPoint(0, 0)));
    // Over this control its own position is the exact one: a global one may
    // have been rounded on its way, and a Wayland client does not know
    // where its windows are. Beyond it, with a button held, only the global
    // position tells which screen the pointer is on.
    if (here.x() >= 0 && here.y() >= 0 && here.x() < width() && here.y() < height())
        return here;
    return std::nullopt;
}

TFrmPick::TFrmPick(QWidget* owner) : QWidget(owner, kOverlayFlags)
{
    setObjectName(QStringLiteral("FrmPick"));
    // Borderless, so the title is never seen; window lists and screen
    // readers use it as the overlay's name.
    setWindowTitle(QStringLiteral("Huelark Sniff"));
    setAccessibleName(windowTitle());
    setAccessibleDescription(QStringLiteral("Click a pixel of the screen to take its colour"));
    setAttribute(Qt::WA_NoSystemBackground);
    ImgPick = new TPickImage(this);
}

TFrmPick::~TFrmPick()
{
    if (m_staged)
        OverlayStage::hide();
    WaitPrepared();
    if (m_loop)
        m_loop->quit();
}

void TFrmPick::PrepareHidden()
{
    create();
    m_warmUp.start(this);
}

void TFrmPick::WaitPrepared()
{
    m_warmUp.wait();
}

void TFrmPick::SetStillBackground(std::unique_ptr<StillBackground> background)
{
    m_background = std::move(background);
    ImgPick->SetBackground(m_background.get());
}

void TFrmPick::ExpectShow()
{
    if (kOverlayWindowed || services().desktop.overlayFullScreen ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    create();
    OverlayStage::expect(windowHandle());
}

void TFrmPick::ShowOver(QScreen* screen)
{
    if (!kOverlayWindowed && services().desktop.overlayFullScreen) {
        // Where the program can neither place a window nor keep it on top,
        // the desktop covers the screen with it instead.
        setScreen(screen);
        showFullScreen();
    } else {
        // Mapped inside the stage, which a compositor shows at once.
        stage();
        show();
    }
    // Showing posts a later repaint of each widget, which would come after
    // the first expose has painted everything and repaint it all again:
    // the exposes alone paint what is needed.
    QCoreApplication::removePostedEvents(this, QEvent::UpdateLater);
    QCoreApplication::removePostedEvents(ImgPick, QEvent::UpdateLater);
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    ImgPick->WatchPointerOf(windowHandle());
}

bool TFrmPick::stage()
{
    if (!kOverlayWindowed && !m_staged && !services().desktop.overlayFullScreen) {
        create();
        m_staged = OverlayStage::host(windowHandle());
    }
    return m_staged;
}

void TFrmPick::ShowModal(QScreen* screen)
{
    QEventLoop loop;
    m_loop = &loop;
    const QPointer<TFrmPick> self(this);
    setWindowModality(Qt::ApplicationModal);
    // Where the server shows the still image, nothing of the window waits
    // for the program: it is mapped in the stage and the stage brought onto
    // the screen before Qt shows the window as its own, which waits on the
    // server twice before it maps it.
    const bool mappedBefore = m_mappedByServer;
    const bool shownByServer = MapByServer();
    if (shownByServer && !mappedBefore)
        OverlayStage::show();
    ShowOver(screen);
    // The overlays of the other screens are shown before this one.
    if (m_staged && !shownByServer)
        OverlayStage::show();
    loop.exec(QEventLoop::DialogExec);
    if (self)
        m_loop = nullptr;
}

bool TFrmPick::MapByServer()
{
    if (!m_mappedByServer && m_background && stage()) {
        OverlayStage::mapHosted(windowHandle());
        m_mappedByServer = true;
    }
    return m_mappedByServer;
}

bool TFrmPick::eventFilter(QObject* watched, QEvent* event)
{
    // On X11 the window's mapping and the server's expose arrive together,
    // each asking for the whole window: each would send the whole screen
    // to the server. Exposes that arrive together are handled once.
    QWindow* window = windowHandle();
    if (watched == window && event->type() == QEvent::Expose && m_background) {
        // The server has shown the still image in what was exposed; only
        // the preview is the program's to draw.
        if (window->isExposed())
            ImgPick->RestorePreview();
        return true;
    }
    if (watched == window && event->type() == QEvent::Expose && !m_deliveringExpose &&
        window->isExposed()) {
        if (!m_exposePending) {
            m_exposePending = true;
            QMetaObject::invokeMethod(this, &TFrmPick::deliverExpose, Qt::QueuedConnection);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmPick::deliverExpose()
{
    m_exposePending = false;
    QWindow* window = windowHandle();
    if (!window || !window->isExposed())
        return;
    QExposeEvent expose(QRect(QPoint(), window->size()));
    m_deliveringExpose = true;
    QCoreApplication::sendEvent(window, &expose);
    m_deliveringExpose = false;
}

void TFrmPick::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ImgPick->setGeometry(rect());
    emit Resized(size());
}

void TFrmPick::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (m_loop)
        m_loop->quit();
    else if (auto* first = qobject_cast<TFrmPick*>(parentWidget()))
        first->close();
}
