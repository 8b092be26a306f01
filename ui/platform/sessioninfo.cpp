// SPDX-License-Identifier: MIT
#include "platform/sessioninfo.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <utility>

SessionInfo::SessionInfo(QString platformName, QString sessionType, QString waylandDisplay,
                         QString currentDesktop)
    : m_platformName(std::move(platformName)), m_sessionType(std::move(sessionType)),
      m_waylandDisplay(std::move(waylandDisplay)), m_currentDesktop(std::move(currentDesktop))
{
}

SessionInfo SessionInfo::current()
{
    return SessionInfo(QGuiApplication::platformName(), qEnvironmentVariable("XDG_SESSION_TYPE"),
                       qEnvironmentVariable("WAYLAND_DISPLAY"),
                       qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

bool SessionInfo::waylandClient() const
{
    // Qt's Wayland plugins are "wayland", "wayland-egl" and the like.
    return m_platformName.startsWith(QLatin1String("wayland"));
}

bool SessionInfo::reportsWindowPosition() const
{
    return !waylandClient();
}

bool SessionInfo::waylandDesktop() const
{
    if (waylandClient())
        return true;
    // The offscreen, minimal and VNC plugins show no desktop at all, so
    // only an X11 client asks what lies beneath its X server.
    if (m_platformName != QLatin1String("xcb"))
        return false;
    return m_sessionType == QLatin1String("wayland") || !m_waylandDisplay.isEmpty();
}

bool SessionInfo::kdeDesktop() const
{
    // A colon-separated list of names, most specific first ("KDE").
    return m_currentDesktop.split(QLatin1Char(':'))
        .contains(QLatin1String("KDE"), Qt::CaseInsensitive);
}

namespace {

// The platforms Qt tried, in order, as its plugin loader reported them.
QStringList triedPlatforms(const QStringList& qtMessages)
{
    static const QRegularExpression tried(QStringLiteral("platform plugin \"([^\"]+)\""));
    QStringList platforms;
    for (const QString& message : qtMessages) {
        const QRegularExpressionMatch match = tried.match(message);
        if (match.hasMatch() && !platforms.contains(match.captured(1)))
            platforms << match.captured(1);
    }
    return platforms;
}

} // namespace

QString SessionInfo::whyNoDisplay(const QString& givenDisplay, const QStringList& qtMessages)
{
    const QString x = givenDisplay.isEmpty() ? qEnvironmentVariable("DISPLAY") : givenDisplay;
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (x.isEmpty() && wayland.isEmpty())
        return QStringLiteral(
            "no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    QStringList platforms = triedPlatforms(qtMessages);
    if (platforms.isEmpty())
        platforms << (x.isEmpty() ? QStringLiteral("wayland") : QStringLiteral("xcb"));
    QStringList targets;
    for (const QString& platform : std::as_const(platforms)) {
        if (platform == QLatin1String("xcb"))
            targets << (x.isEmpty() ? QStringLiteral("an X display (DISPLAY is not set)")
                                    : QStringLiteral("the display %1").arg(x));
        else if (platform.startsWith(QLatin1String("wayland")))
            // Qt's Wayland client falls back on wayland-0 as libwayland does.
            targets << QStringLiteral("the Wayland display %1")
                           .arg(wayland.isEmpty() ? QStringLiteral("wayland-0") : wayland);
        else
            targets << QStringLiteral("the platform %1").arg(platform);
    }
    return QStringLiteral("cannot connect to ") + targets.join(QStringLiteral(", nor to "));
}
