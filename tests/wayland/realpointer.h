// SPDX-License-Identifier: MIT
// The compositor's own pointer, moved and clicked by huelark_virtualpointer
// (HUELARK_POINTER_TOOL), for tests that run as a client of a compositor
// with no pointer device. Every call waits, with the event loop running,
// until the compositor has handled the input; moves also wait until this
// client has been told the position, and check that it is the one meant.
#pragma once

#include "pointerwatch.h"

#include <QObject>
#include <QPointF>
#include <QProcess>
#include <QString>

#include <optional>

class QWidget;
class QWindow;

class RealPointer : public QObject {
public:
    // Starts the tool over the box of all screens; error() tells why when
    // it does not come up.
    RealPointer();
    ~RealPointer() override;

    // An empty text once the tool runs; otherwise what went wrong.
    QString error() const { return m_error; }

    // Puts the hotspot at the point of the layout, in logical coordinates,
    // and fails unless the window then has the pointer at the position
    // local (logical, relative to the window) exactly. Returns what went
    // wrong, or an empty text.
    QString moveTo(QPointF layout, QWindow* window, QPointF local);
    // The same move, for a window whose place in the layout is unknown.
    QString move(QPointF layout);
    // Where the window was last told the pointer lies, if it was the last
    // window told.
    std::optional<QPointF> seenIn(QWindow* window) const { return m_watch.seenIn(window); }
    // How many times a window was told where the pointer is.
    int told() const { return m_watch.told(); }
    QString press() { return send(QStringLiteral("press")); }
    QString release() { return send(QStringLiteral("release")); }
    // A press and its release, where the pointer is.
    QString click()
    {
        const QString failure = press();
        return failure.isEmpty() ? release() : failure;
    }
    // Presses and releases the key of an evdev code, where the tool can
    // type (huelark_fakeinput).
    QString key(int code) { return send(QStringLiteral("key %1").arg(code)); }

private:
    QString send(const QString& command);

    QProcess m_tool;
    QString m_error;
    QByteArray m_output;
    int m_sent = 0;
    int m_answered = 0;
    QString m_refused;
    PointerWatch m_watch;
};

// A point of the compositor's layout inside the top-level window of the
// widget, asked of sway, since no Wayland client knows where its windows
// are; nothing while sway does not show it. sway tells whole pixels of a
// box around the window, which may hold its title bar, so the window's
// own pixels are found by a move there.
std::optional<QPointF> swayPointInside(QWidget& widget);
