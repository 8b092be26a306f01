// SPDX-License-Identifier: MIT
#include "sniff/tfrmpick.h"

#include "platform/focusreturn.h"
#include "platform/screencapture.h"
#include "platform/services.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>

PickImage::PickImage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImgPick"));
    // The picture covers every pixel, so Qt need not clear what it repaints.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

void PickImage::SetPicture(const QImage& picture)
{
    m_picture = picture;
    m_preview = QImage();
    m_previewRect = {};
    update();
}

void PickImage::WatchPointerOf(QWindow* window)
{
    if (window)
        window->installEventFilter(this);
}

void PickImage::ShowPreview(int x, int y, TColor colour)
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

void PickImage::HidePreview()
{
    const QRect previous = m_previewRect;
    m_preview = QImage();
    m_previewRect = {};
    if (m_background)
        m_background->showPatch(previous, QImage(), {});
    else
        updateDevicePixels(previous);
}

void PickImage::RestorePreview()
{
    if (m_background && !m_preview.isNull())
        m_background->showPatch({}, m_preview, m_previewRect.topLeft());
}

void PickImage::updateDevicePixels(const QRect& device)
{
    if (device.isEmpty())
        return;
    update(logicalCovering(device, pictureRatio()));
}

double PickImage::pictureRatio() const
{
    return m_picture.isNull() ? devicePixelRatioF() : m_picture.devicePixelRatio();
}

void PickImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const double ratio = pictureRatio();
    // From here on one unit is one pixel of the picture, so each pixel of
    // the picture lands on the screen pixel it was taken from (on a Wayland
    // output of fractional scale, where the compositor shrinks what Qt
    // draws, as near as that allows).
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));

    const QRect picture = m_picture.rect();
    // Where a surface above this control shows the picture with the
    // preview on it, painting them here as well would only delay the
    // window's first frame by a copy of the whole picture. (A server-side
    // background is painted over by every flush of the window, so the
    // picture is painted beneath it as ever.)
    const bool shownAbove = m_shownAbove;
    for (const QRect& logical : event->region()) {
        const QRect area = deviceCovering(logical, ratio);
        const QRect inside = area & picture;
        if (!inside.isEmpty() && !shownAbove)
            painter.drawImage(inside, m_picture, inside);
        if (inside != area) {
            for (const QRect& beyond : QRegion(area) - QRegion(inside))
                painter.fillRect(beyond, Qt::black);
        }
    }
    if (!m_preview.isNull() && !shownAbove)
        painter.drawImage(m_previewRect, m_preview, m_preview.rect());
}

bool PickImage::eventFilter(QObject* watched, QEvent* event)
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

std::optional<QPointF> PickImage::localOf(QPointF inWindow) const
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

TFrmPick::TFrmPick(QWidget* owner) : QWidget(owner, services().overlay->windowFlags())
{
    setObjectName(QStringLiteral("FrmPick"));
    // Borderless, so the title is never seen; window lists and screen
    // readers use it as the overlay's name.
    setWindowTitle(QStringLiteral("Huelark Sniff"));
    setAccessibleName(windowTitle());
    setAccessibleDescription(QStringLiteral("Click a pixel of the screen to take its colour"));
    setAttribute(Qt::WA_NoSystemBackground);
    ImgPick = new PickImage(this);
}

TFrmPick::~TFrmPick()
{
    FocusReturn::giveBack();
    ImgPick->SetBackground(m_background.get());
    ImgPick->SetShownAbove(false);
    m_cover.reset();
    services().overlay->hide(*this);
    WaitPrepared();
    m_modal.end();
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

QWindow& TFrmPick::nativeWindow()
{
    create();
    return *windowHandle();
}

void TFrmPick::ExpectShow()
{
    services().overlay->expect(*this);
}

void TFrmPick::ShowOver(QScreen* screen)
{
    showAs(*screen, OverlayShow::BeforeLast);
}

void TFrmPick::showAs(QScreen& screen, OverlayShow how)
{
    // Where a surface of the window system's will show the still above the
    // window, the show marks nothing for Qt to paint: the window's first
    // frame is then the one pixel its first expose asks for (eventFilter),
    // not the whole window painted first.
    const bool above = !m_background && services().overlay->showsStillAbove(ImgPick->Picture());
    if (above)
        setAttribute(Qt::WA_UpdatesDisabled, true);
    services().overlay->show(*this, screen, how);
    if (above)
        setAttribute(Qt::WA_UpdatesDisabled, false);
    watchShown();
    if (above && !m_cover)
        update();
}

void TFrmPick::watchShown()
{
    // Showing posts a later repaint of each widget, which would come after
    // the first expose has painted everything and repaint it all again:
    // the exposes alone paint what is needed.
    QCoreApplication::removePostedEvents(this, QEvent::UpdateLater);
    QCoreApplication::removePostedEvents(ImgPick, QEvent::UpdateLater);
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    ImgPick->WatchPointerOf(windowHandle());
    if (!m_background && !m_cover) {
        m_cover = services().overlay->coverStill(*this, ImgPick->Picture());
        if (m_cover) {
            ImgPick->SetBackground(m_cover.get());
            ImgPick->SetShownAbove(true);
            // Sized now, the backing store is not repainted whole by its
            // first paint, which then covers only what an expose asks for
            // (eventFilter).
            if (QBackingStore* store = backingStore())
                store->resize(size());
            // The cover comes onto the screen with the window's next
            // frame, which a repaint of one pixel brings where the window
            // has already shown its first.
            ImgPick->update(QRect(0, 0, 1, 1));
        }
    }
}

void TFrmPick::ShowModal(QScreen* screen)
{
    setWindowModality(Qt::ApplicationModal);
    // The overlays of the other screens are shown before this one.
    showAs(*screen, m_background ? OverlayShow::LastOverStill : OverlayShow::Last);
    m_modal.run();
}

bool TFrmPick::eventFilter(QObject* watched, QEvent* event)
{
    // Exposes that arrive together are handled once (exposecoalescing.h).
    QWindow* window = windowHandle();
    if (watched == window && event->type() == QEvent::Expose && m_background) {
        // The server has shown the still image in what was exposed; only
        // the preview is the program's to draw.
        if (window->isExposed())
            ImgPick->RestorePreview();
        return true;
    }
    if (watched == window && event->type() == QEvent::Expose && m_cover && !m_exposingCover &&
        window->isExposed()) {
        // The cover shows the picture and the preview over the window: Qt
        // need paint no more than one pixel for the window to have the
        // frame that brings the cover onto the screen. A whole window's
        // paint would clear every pixel of a fresh buffer first.
        m_exposingCover = true;
        QExposeEvent onePixel(QRegion(0, 0, 1, 1));
        QCoreApplication::sendEvent(window, &onePixel);
        m_exposingCover = false;
        return true;
    }
    if (watched == window && m_exposes.holdBack(*window, *event))
        return true;
    return QWidget::eventFilter(watched, event);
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
    // While the window still has the focus, before it is hidden.
    FocusReturn::giveBack();
    if (m_modal.running())
        m_modal.end();
    else if (auto* first = qobject_cast<TFrmPick*>(parentWidget()))
        first->close();
}
