// SPDX-License-Identifier: MIT
// A headless GNOME Shell as a test drives it from inside, as one of its
// clients: real pointer and keyboard input through mutter's remote desktop
// service (the input of a remote desktop session reaches the compositor as
// a device's would), pictures of what the compositor shows, and the
// portal's stored answer to "may programs take screenshots?". Started by
// gnome_session.sh.
#pragma once

#include "pointerwatch.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>

class QImage;
class QScreen;
class QWindow;

class GnomeDesktop {
public:
    // Opens the remote desktop session over every monitor; error() tells
    // why when it cannot.
    GnomeDesktop();
    ~GnomeDesktop();
    GnomeDesktop(const GnomeDesktop&) = delete;
    GnomeDesktop& operator=(const GnomeDesktop&) = delete;

    QString error() const { return m_error; }

    // The monitors' connectors, in mutter's order ("Meta-0", "Meta-1").
    const QStringList& monitors() const { return m_connectors; }
    // Qt's screen of a monitor.
    static QScreen* screenOf(const QString& connector);

    // Puts the pointer's hotspot at a position of a monitor, in its device
    // pixels, and waits until a window of this client has been told the
    // pointer's place (when `window` is given, until that window has).
    // Returns what went wrong, or an empty text.
    QString move(int monitor, QPointF device, QWindow* window = nullptr);
    // The same move over something that is not this client's, such as
    // GNOME Shell's own dialogs: nothing is waited for.
    QString moveOver(int monitor, QPointF device);
    // A click of the left button where the pointer is.
    QString click();
    QString press();
    QString release();
    // A key pressed and released, or only pressed or released, by its X
    // keysym.
    QString key(unsigned keysym);
    QString keyState(unsigned keysym, bool pressed);

    // Where the window was last told the pointer lies, if it was the last
    // window told.
    std::optional<QPointF> seenIn(QWindow* window) const { return m_watch.seenIn(window); }

    // Whether GNOME Shell shows its overview, where a window is a picture
    // of the shell's own that the pointer never reaches.
    static bool overviewShown();
    // Leaves the overview with Escape, again while it stays (a key can be
    // lost while the shell starts); what went wrong after `boundMs`, or an
    // empty text.
    QString leaveOverview(int boundMs = 20000);

    // What the compositor shows, the whole layout, saved as a PNG.
    QString screenshot(const QString& file);

    // The permission store's answer for programs outside a sandbox:
    // "yes", "no", or empty for none; and setting it (empty forgets it).
    static QString storedScreenshotAnswer();
    static bool storeScreenshotAnswer(const QString& answer);

private:
    QString notify(const QString& method, const QList<QVariant>& arguments);

    QString m_error;
    QString m_session;
    QStringList m_connectors;
    QStringList m_streams;
    // Where the pointer was last put.
    int m_lastMonitor = -1;
    QPointF m_lastAt;
    PointerWatch m_watch;
};
