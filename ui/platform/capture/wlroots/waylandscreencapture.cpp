// SPDX-License-Identifier: MIT
#include "capture/wlroots/waylandscreencapture_p.h"

#include "capture/wlroots/wlrscreencopy_p.h"

#include <QGuiApplication>
#include <QScreen>

// Asks the copier for every screen by name and, unless as many pictures come back, passes the
// whole list to the fallback. The outcome stays in m_fellBack, from which failureText and
// waitsForDesktop answer until the next grab.
WaylandScreenCapture::WaylandScreenCapture(ScreenCapture& fallback)
    : m_fallback(fallback), m_screencopy(std::make_unique<WlrScreencopy>())
{
    m_copyOutputs = [this](const QStringList& names) { return m_screencopy->copy(names); };
}

WaylandScreenCapture::WaylandScreenCapture(ScreenCapture& fallback, OutputCopier copyOutputs)
    : m_fallback(fallback), m_copyOutputs(std::move(copyOutputs))
{
}

WaylandScreenCapture::~WaylandScreenCapture() = default;

void WaylandScreenCapture::prepare()
{
    if (m_screencopy)
        m_screencopy->prepare();
}

void WaylandScreenCapture::dropPrepared()
{
    if (m_screencopy)
        m_screencopy->drop();
}

bool WaylandScreenCapture::waitsForDesktop() const
{
    // The last grab's fallback is likely the next one's too.
    const bool noCopies = m_screencopy && m_screencopy->offered() == false;
    // Before the compositor has answered, offered() is empty, which does not equal false, so only
    // an earlier fallback counts then.
    return (noCopies || m_fellBack) && m_fallback.waitsForDesktop();
}

QList<QImage> WaylandScreenCapture::grabScreens(const QList<QScreen*>& screens)
{
    QStringList names;
    for (const QScreen* screen : screens)
        names.append(screen->name());
    QList<QImage> pictures = m_copyOutputs(names);
    // With two screens and no copies, 0 != 2 sends both to the fallback; an empty list gives 0 ==
    // 0 and stays here.
    m_fellBack = pictures.size() != screens.size();
    if (!m_fellBack)
        return pictures;
    return grabThrough(m_fallback, screens);
}

QString WaylandScreenCapture::failureText() const
{
    return m_fellBack ? m_fallback.failureText() : QString();
}
