// SPDX-License-Identifier: MIT
#include "platform/sessioninfo.h"

#include <QGuiApplication>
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

const char* SessionInfo::whyNoDisplay()
{
    const bool named =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return named ? "cannot connect to the display"
                 : "no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}
