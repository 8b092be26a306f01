// SPDX-License-Identifier: MIT
// What kind of desktop the program runs on. A Wayland compositor lets no
// client read the screen, not even an X11 client running on it through
// Xwayland, whose X server sees only the X11 windows: so the desktop, not
// just Qt's platform plugin, decides how the screen can be copied.
#pragma once

#include <QString>
#include <QStringList>

class SessionInfo {
public:
    SessionInfo(QString platformName, QString sessionType, QString waylandDisplay,
                QString currentDesktop = {});

    // Qt's platform plugin (the application object must exist) and the
    // XDG_SESSION_TYPE, WAYLAND_DISPLAY and XDG_CURRENT_DESKTOP of this
    // process.
    static SessionInfo current();

    // Why Qt found no display (before the application object), by the
    // display each platform Qt tried would have used: a connection problem
    // names the display, and a display that was never named says so rather
    // than blaming the other one. givenDisplay is what Qt's -display option
    // named, which Qt takes before DISPLAY; qtMessages what Qt said while
    // it looked (its plugin loader names each platform it tried).
    static QString whyNoDisplay(const QString& givenDisplay, const QStringList& qtMessages);

    const QString& platformName() const { return m_platformName; }

    // The program is a Wayland client: the compositor alone places its
    // windows, keeps none on top, and tells it where the pointer is only
    // while the pointer is over one of them.
    bool waylandClient() const;

    // The windowing system tells the program where its windows are. A
    // Wayland compositor tells no client (Qt then says 0, 0); an X11 client
    // is told, through Xwayland too.
    bool reportsWindowPosition() const;

    // A Wayland desktop, whether the program is one of its Wayland clients
    // or an X11 client through Xwayland.
    bool waylandDesktop() const;

    // A KDE Plasma desktop, whose compositor KWin copies its outputs for
    // the programs it authorises.
    bool kdeDesktop() const;

private:
    QString m_platformName;
    QString m_sessionType;
    QString m_waylandDisplay;
    QString m_currentDesktop;
};
