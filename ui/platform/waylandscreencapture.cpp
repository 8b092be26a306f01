// SPDX-License-Identifier: MIT
#include "platform/waylandscreencapture.h"

#include "platform/wlrscreencopy.h"

#include <QGuiApplication>
#include <QScreen>

// Copies every screen through a replaceable copier, by default copyWaylandOutputs, and turns to
// the fallback capture when that fails. Each grab records which way it went, and the failure text
// follows the latest one.
WaylandScreenCapture::WaylandScreenCapture(ScreenCapture& fallback)
    : WaylandScreenCapture(fallback,
                           [](const QStringList& names) { return copyWaylandOutputs(names); })
{
}

WaylandScreenCapture::WaylandScreenCapture(ScreenCapture& fallback, OutputCopier copyOutputs)
    : m_fallback(fallback), m_copyOutputs(std::move(copyOutputs))
{
}

QList<QImage> WaylandScreenCapture::grabScreens(const QList<QScreen*>& screens)
{
    QStringList names;
    for (const QScreen* screen : screens)
        names.append(screen->name());
    QList<QImage> pictures = m_copyOutputs(names);
    // Any other count than one picture per screen discards the whole set.
    m_fellBack = pictures.size() != screens.size();
    if (!m_fellBack)
        return pictures;
    return m_fallback.grabScreens(screens);
}

QString WaylandScreenCapture::failureText() const
{
    return m_fellBack ? m_fallback.failureText() : QString();
}
