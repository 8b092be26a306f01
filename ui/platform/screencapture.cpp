// SPDX-License-Identifier: MIT
#include "platform/screencapture.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <utility>

ScreenGrab ScreenCapture::grab(const QList<QScreen*>& screens, std::function<void()> waiting)
{
    m_waiting = std::move(waiting);
    const auto done = qScopeGuard([this] { m_waiting = nullptr; });
    ScreenGrab grabbed;
    if (!screens.isEmpty())
        grabbed.pictures = grabScreens(screens);
    if (grabbed.pictures.isEmpty() || grabbed.pictures.front().isNull()) {
        const QString why = failureText();
        grabbed.failure =
            why.isEmpty() ? QStringLiteral("Failed to get raw image from device") : why;
    }
    return grabbed;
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

QImage ScreenCapture::grabPrimaryScreen()
{
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? grabScreens({primary}).value(0) : QImage();
}
