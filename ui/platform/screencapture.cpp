// SPDX-License-Identifier: MIT
#include "platform/screencapture.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScopeGuard>
#include <optional>
#include <utility>

// Turns a back end's grab, which may hand over its pictures at once or later, into one blocking
// call. grab() keeps the caller's callback while waitForGrab() starts beginGrab() and
// waitForPictures() runs an event loop if nothing has come yet. A capture that falls back to
// another lends it that callback, so waitingFromNow() there still reaches the first caller.
ScreenGrab ScreenCapture::grab(const QList<QScreen*>& screens, std::function<void()> waiting)
{
    m_waiting = std::move(waiting);
    const auto done = qScopeGuard([this] { m_waiting = nullptr; });
    ScreenGrab grabbed;
    if (!screens.isEmpty())
        grabbed.pictures = waitForGrab(screens);
    // The first picture alone decides: {null, good} is a failure, {good, null} is not, and an
    // empty list of screens fails too.
    if (grabbed.pictures.isEmpty() || grabbed.pictures.front().isNull()) {
        const QString why = failureText();
        grabbed.failure =
            why.isEmpty() ? QStringLiteral("Failed to get raw image from device") : why;
    }
    return grabbed;
}

void ScreenCapture::beginGrab(const QList<QScreen*>& screens, PicturesTaken taken)
{
    taken(grabScreens(screens));
}

QList<QImage> ScreenCapture::waitForGrab(const QList<QScreen*>& screens)
{
    // A grab begun inside another's wait would end that one's begun grab.
    if (m_grabbing)
        return QList<QImage>(screens.size());
    m_grabbing = true;
    const auto over = qScopeGuard([this] { m_grabbing = false; });
    return waitForPictures([&](PicturesTaken taken) { beginGrab(screens, std::move(taken)); },
                           [this] { abandonGrab(); });
}

QList<QImage> ScreenCapture::waitForPictures(const std::function<void(PicturesTaken)>& begin,
                                             const std::function<void()>& abandon)
{
    // Made only for a capture that did not hand over at once.
    std::optional<QEventLoop> loop;
    QList<QImage> pictures;
    bool done = false;
    begin([&](QList<QImage> taken) {
        pictures = std::move(taken);
        done = true;
        if (loop)
            loop->quit();
    });
    // Pictures handed over inside begin() need no loop: entering one now would wait for a quit()
    // that has already had its chance.
    if (done)
        return pictures;
    // Paint events and timers go on while the desktop copies; clicks and
    // keys wait until the capture is over, so no second sniff can start
    // inside it.
    loop.emplace();
    loop->exec(QEventLoop::ExcludeUserInputEvents);
    // The function given to begin() refers to locals here, so once abandon() returns no late
    // pictures may reach it.
    if (!done)
        abandon();
    return pictures;
}

void ScreenCapture::waitingFromNow()
{
    if (m_waiting)
        m_waiting();
}

QList<QImage> ScreenCapture::grabThrough(ScreenCapture& fallback, const QList<QScreen*>& screens)
{
    fallback.m_waiting = m_waiting;
    const auto done = qScopeGuard([&fallback] { fallback.m_waiting = nullptr; });
    return fallback.grabScreens(screens);
}

void ScreenCapture::beginThrough(ScreenCapture& fallback, const QList<QScreen*>& screens,
                                 PicturesTaken taken)
{
    fallback.m_waiting = m_waiting;
    // The lent callback is cleared before the pictures go on, as `taken` may end the wait.
    // `fallback` is held by reference and must outlive the grab.
    fallback.beginGrab(screens, [&fallback, taken = std::move(taken)](QList<QImage> pictures) {
        fallback.m_waiting = nullptr;
        taken(std::move(pictures));
    });
}

void ScreenCapture::abandonThrough(ScreenCapture& fallback)
{
    fallback.m_waiting = nullptr;
    fallback.abandonGrab();
}

QImage ScreenCapture::grabPrimaryScreen()
{
    QScreen* primary = QGuiApplication::primaryScreen();
    // value(0) gives a null image where the list comes back empty.
    return primary ? grabScreens({primary}).value(0) : QImage();
}
