// SPDX-License-Identifier: MIT
// Copying the screen through the desktop portal, the one way a Wayland
// desktop hands a client what its screen shows.
#pragma once

#include "platform/screencapture.h"

#include <QDBusConnection>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

class PortalScreenCapture final : public ScreenCapture {
public:
    enum class Outcome {
        Captured,
        NoBus,     // no session bus to ask on
        NoPortal,  // nobody answers the Screenshot call
        NoService, // the portal runs, but nothing behind it takes screenshots
        Refused,   // the user said no, now or before
        Failed,    // the portal answered that it could not
        // The desktop's question went unanswered for as long as the portal
        // waits for it; the portal gave up the request.
        Unanswered,
        TimedOut, // no answer within a timeout that a test set
        BadImage, // the answer names no picture that can be read
    };

    // Asks on the session bus, connected at the first capture.
    PortalScreenCapture();
    // Asks on the given bus.
    explicit PortalScreenCapture(const QDBusConnection& bus);

    // A capture waits for the portal's answer as long as the portal itself
    // waits for the desktop's question to the user (25 s); the busy pointer
    // shows meanwhile. A test may bound the wait further; the request is
    // then withdrawn.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // The portal is KDE's, which asks nobody: its refusals are failures,
    // told with their likely cause.
    void setKdePortal(bool kde) { m_kdePortal = kde; }

    ~PortalScreenCapture() override;

    // One picture of the desktop, cut per screen, each at its device
    // pixels. Waits for the answer in an event loop that leaves out user
    // input, so the windows keep painting but take no clicks meanwhile.
    QList<QImage> grabScreens(const QList<QScreen*>& screens) override
    {
        return waitForGrab(screens);
    }
    // What the user is told when the last grab failed.
    QString failureText() const override;
    bool waitsForDesktop() const override { return true; }

    Outcome lastOutcome() const { return m_lastOutcome; }

protected:
    // The request, within the wait of whoever began the grab: a capture
    // that falls back to this one waits for the portal in its own wait.
    void beginGrab(const QList<QScreen*>& screens, PicturesTaken taken) override;
    void abandonGrab() override;

private:
    class Request;

    // Asks for the portal's picture of the whole desktop, which goes to
    // `got` as it came, or null.
    void beginDesktop(std::function<void(QImage)> got);
    // The request has ended: its picture, or none, goes to whoever began
    // it.
    void takeAnswer();
    QImage fail(Outcome outcome);
    // What the request came to: the picture, or a null one with the
    // outcome that tells why.
    QImage answerOf(Request& request);
    // Why the portal answered with no picture (response, its code): the
    // user's no, now or kept, or a failure.
    Outcome refusalOf(uint response);
    // The picture the answer names, taken from its file.
    QImage pictureOf(const QVariantMap& results, timespec requestStart);

    std::optional<QDBusConnection> m_bus;
    std::optional<std::chrono::milliseconds> m_timeout;
    Outcome m_lastOutcome = Outcome::Captured;
    // The last refusal is the desktop's kept answer, which it gives every
    // program outside a sandbox without asking.
    bool m_refusalKept = false;
    bool m_kdePortal = false;
    unsigned m_requests = 0;
    // The request under way, and where its picture goes.
    std::unique_ptr<Request> m_request;
    std::function<void(QImage)> m_got;
};

// The path of the Request object that the portal makes for a handle token:
// the caller's unique bus name without its ':' and with '_' for '.'.
QString portalRequestPath(const QString& uniqueName, const QString& token);

// One screen's part of a picture of the whole desktop (geometries in Qt's
// device-independent pixels), at the screen's `device` size. The picture's
// own scale follows from its size. A portal may draw a desktop of mixed
// screens at the densest one's scale: then the part comes down to the
// screen's pixels, nearest neighbour, so colours stay exact. A part is
// never enlarged: where the picture has fewer pixels than `device` (mutter
// lays its monitors out in device pixels and reports each at its scale, so
// Qt's logical size scaled back is twice too large), the picture's pixels
// are the screen's.
QImage screenPart(const QImage& desktop, const QRect& virtualGeometry, const QRect& screenGeometry,
                  QSize device);
