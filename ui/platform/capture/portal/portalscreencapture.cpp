// SPDX-License-Identifier: MIT
#include "capture/portal/portalscreencapture_p.h"

#include "capture/portal/kdeportalfailure_p.h"
#include "capture/portal/portalpicture_p.h"
#include "capture/portal/screenshotpermission_p.h"
#include "platform/devicegeometry.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One Screenshot request, from the call to the Response signal.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    explicit PortalRequest(QDBusConnection bus) : m_bus(std::move(bus)) {}
    ~PortalRequest() override { unsubscribe(); }

    bool subscribe(const QString& path)
    {
        unsubscribe();
        if (!m_bus.connect(portalService, path, requestInterface, QStringLiteral("Response"), this,
                           SLOT(onResponse(uint, QVariantMap))))
            return false;
        m_path = path;
        return true;
    }

    void unsubscribe()
    {
        if (m_path.isEmpty())
            return;
        m_bus.disconnect(portalService, m_path, requestInterface, QStringLiteral("Response"), this,
                         SLOT(onResponse(uint, QVariantMap)));
        m_path.clear();
    }

    const QString& path() const { return m_path; }

    bool answered = false;
    uint response = 2;
    QVariantMap results;

signals:
    void finished();

public slots:
    void onResponse(uint code, const QVariantMap& values)
    {
        if (answered)
            return;
        answered = true;
        response = code;
        results = values;
        emit finished();
    }

private:
    QDBusConnection m_bus;
    QString m_path;
};

// The portal's front end answers the call at once, naming the request;
// only the answer to the request waits for the user. The bound leaves time
// for the bus to start the portal on the first call.
constexpr int kCallTimeoutMs = 5000;

// Just past the portal's own wait for the desktop's question (the D-Bus
// default of 25 s).
constexpr int kPortalGivesUpMs = 26000;

// The portal runs but offers no Screenshot: nothing behind it takes them.
bool meansNoService(const QString& error)
{
    return error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
           error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
           error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject");
}

} // namespace

PortalScreenCapture::PortalScreenCapture() = default;

PortalScreenCapture::PortalScreenCapture(const QDBusConnection& bus) : m_bus(bus) {}

QImage PortalScreenCapture::fail(Outcome outcome)
{
    m_lastOutcome = outcome;
    return {};
}

QImage PortalScreenCapture::grabDesktop()
{
    m_refusalKept = false;
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    if (!m_bus->isConnected())
        return fail(Outcome::NoBus);

    // The portal names its Request object after our token, so we can listen
    // on it before the call: a Response that came before we subscribed
    // would be lost.
    const QString token =
        QStringLiteral("huelark_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_requests);
    PortalRequest request(*m_bus);
    if (!request.subscribe(portalRequestPath(m_bus->baseService(), token)))
        return fail(Outcome::NoBus);

    QEventLoop loop;
    QObject::connect(&request, &PortalRequest::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (m_timeout)
        deadline.start(*m_timeout);

    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, screenshotInterface, QStringLiteral("Screenshot"));
    // Non-interactive: the whole desktop as it is, with no dialog to choose
    // a part of it.
    const QVariantMap options{{QStringLiteral("interactive"), false},
                              {QStringLiteral("handle_token"), token}};
    call << QString() << options;
    // A file the portal writes for this request is no older than this.
    const timespec requestStart = fileSystemNow();
    QString callError;
    QDBusPendingCallWatcher watcher(m_bus->asyncCall(call, kCallTimeoutMs));
    // The reply only names the request, which every portal since 0.9 does
    // after our token; the answer comes with the Response.
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        if (watcher.isError()) {
            callError = watcher.error().name();
            loop.quit();
        }
    });

    // The portal waits for the desktop's question only as long as a D-Bus
    // call may take, then drops the request without an answer, while
    // GNOME's dialog stays up and the answer the user gives it goes nowhere
    // (and nobody but the portal may close it). Waiting on would leave the
    // program busy for ever; the user is told instead.
    QTimer dropped;
    dropped.setSingleShot(true);
    bool unanswered = false;
    QObject::connect(&dropped, &QTimer::timeout, &loop, [&] {
        unanswered = true;
        loop.quit();
    });
    dropped.start(kPortalGivesUpMs);

    // Paint events and timers go on while we wait; clicks and keys wait
    // until the capture is over, so no second sniff can start inside it.
    // The desktop may be asking the user meanwhile: the sniff's pointer
    // shows that the program waits and is not hung.
    if (!request.answered && callError.isEmpty())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!request.answered) {
        const QString handle = request.path();
        request.unsubscribe();
        if (!callError.isEmpty())
            return fail(meansNoService(callError) ? Outcome::NoService : Outcome::NoPortal);
        if (unanswered) {
            m_bus->send(QDBusMessage::createMethodCall(portalService, handle, requestInterface,
                                                       QStringLiteral("Close")));
            return fail(Outcome::Unanswered);
        }
        // Withdraw the request, so that no dialog of the portal's outlives it.
        m_bus->send(QDBusMessage::createMethodCall(portalService, handle, requestInterface,
                                                   QStringLiteral("Close")));
        return fail(Outcome::TimedOut);
    }
    if (request.response != 0) {
        // GNOME's portal answers a Deny, now or kept from before, as an
        // error; the kept answer tells it from one. That answer is every
        // unsandboxed program's, so it stays as the user gave it: the
        // report says how to have the desktop ask again.
        m_refusalKept = screenshotsRefused(*m_bus);
        const bool refused = request.response == 1 || m_refusalKept;
        return fail(refused ? Outcome::Refused : Outcome::Failed);
    }

    const QUrl uri(request.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile())
        return fail(Outcome::BadImage);
    const QImage picture = takePortalPicture(uri.toLocalFile(), requestStart, portalPictureRules());
    if (picture.isNull())
        return fail(Outcome::BadImage);
    m_lastOutcome = Outcome::Captured;
    return picture.convertToFormat(QImage::Format_RGB32);
}

QString PortalScreenCapture::failureText() const
{
    if (m_kdePortal && (m_lastOutcome == Outcome::Refused || m_lastOutcome == Outcome::Failed))
        return kdePortalFailureText(kdePortalPicturesFolder());
    switch (m_lastOutcome) {
    case Outcome::Refused:
        if (m_refusalKept)
            return keptRefusalText();
        return QStringLiteral(
            "The desktop refused to let Huelark take a picture of the screen, so there is "
            "nothing to sniff. To allow it, click Sniff again and choose Allow when the "
            "desktop asks.");
    case Outcome::NoService:
        return QStringLiteral(
            "This desktop offers no way to take a picture of the screen (its portal has no "
            "screenshot service), so there is nothing to sniff. Installing the desktop's "
            "portal, such as xdg-desktop-portal-gnome or xdg-desktop-portal-kde, provides one.");
    case Outcome::NoPortal:
    case Outcome::NoBus:
        return QStringLiteral(
            "The desktop portal, through which Huelark asks for a picture of the screen, does "
            "not answer, so there is nothing to sniff. Installing xdg-desktop-portal and the "
            "desktop's own portal provides it.");
    case Outcome::Unanswered:
        return QStringLiteral(
            "The desktop asked whether Huelark may take a picture of the screen and stopped "
            "waiting for the answer, so there is nothing to sniff. Answer or close the "
            "desktop's question, then click Sniff again.");
    case Outcome::Failed:
        return QStringLiteral(
            "The desktop could not take a picture of the screen, so there is nothing to sniff.");
    case Outcome::TimedOut:
        return QStringLiteral(
            "The desktop portal did not answer the request for a picture of the screen in "
            "time, so there is nothing to sniff. Click Sniff to try again.");
    case Outcome::BadImage:
        return QStringLiteral(
            "The desktop portal answered without a picture of the screen that Huelark could "
            "read, so there is nothing to sniff. Click Sniff to try again.");
    case Outcome::Captured:
        break;
    }
    return {};
}

QList<QImage> PortalScreenCapture::grabScreens(const QList<QScreen*>& screens)
{
    // Where the sniff did not know that it would wait (a capture fell back
    // to this one), it is told now, so that the pointer says it.
    waitingFromNow();
    // A screen unplugged while the portal is asked for the picture has none.
    const QList<QPointer<QScreen>> alive(screens.begin(), screens.end());
    const QImage desktop = grabDesktop();
    QList<QImage> pictures;
    for (const QScreen* screen : alive)
        pictures.append(desktop.isNull() || !screen
                            ? QImage()
                            : screenPart(desktop, screen->virtualGeometry(), screen->geometry(),
                                         screenDeviceRect(*screen).size()));
    return pictures;
}

QString portalRequestPath(const QString& uniqueName, const QString& token)
{
    QString sender = uniqueName;
    sender.remove(QLatin1Char(':')).replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

QImage screenPart(const QImage& desktop, const QRect& virtualGeometry, const QRect& screenGeometry,
                  QSize device)
{
    if (desktop.isNull() || virtualGeometry.isEmpty() || screenGeometry.isEmpty())
        return desktop;
    const double scaleX = double(desktop.width()) / virtualGeometry.width();
    const double scaleY = double(desktop.height()) / virtualGeometry.height();
    const QPoint offset = screenGeometry.topLeft() - virtualGeometry.topLeft();
    const int left = int(std::lround(offset.x() * scaleX));
    const int top = int(std::lround(offset.y() * scaleY));
    const int right = int(std::lround((offset.x() + screenGeometry.width()) * scaleX));
    const int bottom = int(std::lround((offset.y() + screenGeometry.height()) * scaleY));
    QImage part = desktop.copy(QRect(left, top, right - left, bottom - top) & desktop.rect());
    if (!part.isNull() && part.size() != device && part.width() >= device.width() &&
        part.height() >= device.height())
        part = part.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return part;
}

#include "portalscreencapture.moc"
