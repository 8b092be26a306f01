// SPDX-License-Identifier: MIT
#include "sniff/sniffreadiness.h"

#include "platform/devicegeometry.h"
#include "platform/overlaysurface.h"
#include "platform/screencapture.h"
#include "platform/services.h"
#include "sniff/sniffoverlays.h"
#include "sniff/tfrmpick.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>

SniffReadiness::SniffReadiness(QWidget& owner, QAbstractButton& button)
    : QObject(&button), m_owner(owner), m_button(button)
{
    m_linger.setSingleShot(true);
    m_linger.setInterval(kLingerMs);
    connect(&m_linger, &QTimer::timeout, this, &SniffReadiness::drop);
    m_settle.setSingleShot(true);
    m_settle.setInterval(0);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (sniffLikely())
            services().overlay->settlePaint(m_button);
    });
    m_button.installEventFilter(this);
    // A press is the latest hint there is; what a press got ready and its
    // click did not take lingers like the rest.
    connect(&m_button, &QAbstractButton::pressed, this, &SniffReadiness::prepare);
    connect(&m_button, &QAbstractButton::released, this, &SniffReadiness::linger);
}

SniffReadiness::~SniffReadiness()
{
    dropOverlays();
}

bool SniffReadiness::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_button)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        prepare();
        break;
    case QEvent::Leave:
        linger();
        break;
    case QEvent::Paint:
        // The click's own paint comes before the sniff's copy, and would
        // first wait for the server to have read this one: while a sniff
        // is likely, that wait is taken once this paint has been put to
        // the screen, at the next turn.
        if (sniffLikely())
            m_settle.start();
        break;
    case QEvent::FocusIn: {
        // The keyboard brought the focus; the focus that comes back to the
        // button after a sniff, or with the window, says nothing.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::ShortcutFocusReason) {
            prepare();
            linger();
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SniffReadiness::prepare()
{
    m_linger.stop();
    if (m_ready)
        return;
    m_ready = true;
    // Whatever the click would ask the window system is asked now.
    rememberScreenDeviceRects();
    for (QScreen* screen : QGuiApplication::screens())
        PickerCursor(screen->devicePixelRatio());
    services().capture->prepare();
    ServerStillImages* stills = services().capture->serverStillImages();
    if (!services().overlay->madeBeforeCapture())
        return;
    m_screens = sniffedScreens();
    const bool paintsItself = !stillsShownByServer(m_screens);
    for (QScreen* screen : m_screens) {
        TFrmPick* overlay = makeSniffOverlay(
            *screen, m_overlays.empty() ? &m_owner : m_overlays.front().data(), paintsItself);
        m_overlays.push_back(overlay);
        const QCursor& picker = PickerCursor(screen->devicePixelRatio());
        overlay->setCursor(picker);
        overlay->ImgPick->setCursor(picker);
        overlay->ExpectShow();
        if (!paintsItself && overlay->windowHandle())
            stills->prepareBackground(*overlay->windowHandle());
    }
}

const QCursor& SniffReadiness::PickerCursor(qreal devicePixelRatio)
{
    for (const auto& [ratio, cursor] : m_cursors)
        if (ratio == devicePixelRatio)
            return cursor;
    m_cursors.emplace_back(devicePixelRatio, sniffCursor(devicePixelRatio));
    return m_cursors.back().second;
}

bool SniffReadiness::sniffLikely() const
{
    return m_ready || m_button.isDown();
}

void SniffReadiness::linger()
{
    if (m_ready && !m_button.underMouse())
        m_linger.start();
}

void SniffReadiness::drop()
{
    m_ready = false;
    forgetScreenDeviceRects();
    services().capture->dropPrepared();
    dropOverlays();
}

void SniffReadiness::dropOverlays()
{
    if (!m_overlays.empty())
        delete m_overlays.front().data();
    m_overlays.clear();
    services().overlay->forgetExpected();
    m_screens.clear();
}

std::vector<QPointer<TFrmPick>> SniffReadiness::TakeOverlays(const QList<QScreen*>& screens)
{
    // Whatever happens to the sniff, what is held now is its own; the
    // next hint gets the next one ready.
    m_ready = false;
    m_linger.stop();
    bool fits = screens == m_screens && !m_overlays.empty();
    for (int i = 0; fits && i < int(m_overlays.size()); ++i)
        fits = m_overlays[i] && m_overlays[i]->geometry() == coveringLogicalGeometry(*screens[i]);
    if (!fits) {
        dropOverlays();
        return {};
    }
    m_screens.clear();
    return std::exchange(m_overlays, {});
}
