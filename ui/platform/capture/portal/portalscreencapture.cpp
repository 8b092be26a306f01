// SPDX-License-Identifier: MIT
#include "capture/portal/portalscreencapture_p.h"

#include "capture/portal/kdeportalfailure_p.h"
#include "capture/portal/portalpicture_p.h"
#include "capture/portal/screenshotpermission_p.h"
#include "platform/devicegeometry.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <functional>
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

// One Screenshot request from the call to its end: the portal's Response,
// an error from the call, the portal dropping the request, or a test's
// bound, whichever comes first. It tells that it has ended from the event
// loop, after the signal that ended it, so that it may go at once.
class PortalScreenCapture::Request {
public:
    Request(const QDBusConnection& bus, std::function<void()> over)
        : m_bus(bus), m_request(bus), m_tellOver(std::move(over))
    {
        QObject::connect(&m_request, &PortalRequest::finished, &m_request, [this] { end(); });
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, &m_deadline, [this] { end(); });
        // The portal waits for the desktop's question only as long as a
        // D-Bus call may take, then drops the request without an answer,
        // while GNOME's dialog stays up and the answer the user gives it
        // goes nowhere (and nobody but the portal may close it). Waiting on
        // would leave the program busy for ever; the user is told instead.
        m_dropped.setSingleShot(true);
        QObject::connect(&m_dropped, &QTimer::timeout, &m_dropped, [this] {
            m_unanswered = true;
            end();
        });
    }

    // The portal names its Request object after our token, so we can
    // listen on it before the call: a Response that came before we
    // subscribed would be lost.
    bool subscribe(const QString& token)
    {
        return m_request.subscribe(portalRequestPath(m_bus.baseService(), token));
    }

    // Asks for the picture; the request ends by `timeout` at the latest,
    // where one is given.
    void send(const QString& token, std::optional<std::chrono::milliseconds> timeout)
    {
        if (timeout)
            m_deadline.start(*timeout);
        QDBusMessage call = QDBusMessage::createMethodCall(
            portalService, portalPath, screenshotInterface, QStringLiteral("Screenshot"));
        // Non-interactive: the whole desktop as it is, with no dialog to
        // choose a part of it.
        const QVariantMap options{{QStringLiteral("interactive"), false},
                                  {QStringLiteral("handle_token"), token}};
        call << QString() << options;
        m_requestStart = fileSystemNow();
        m_call = std::make_unique<QDBusPendingCallWatcher>(m_bus.asyncCall(call, kCallTimeoutMs));
        // The reply only names the request, which every portal since 0.9
        // does after our token; the answer comes with the Response.
        QObject::connect(m_call.get(), &QDBusPendingCallWatcher::finished, m_call.get(), [this] {
            if (m_call->isError()) {
                m_callError = m_call->error().name();
                end();
            }
        });
        m_dropped.start(kPortalGivesUpMs);
    }

    bool over() const { return m_over; }

    // The portal's answer, once it came.
    bool answered() const { return m_request.answered; }
    uint response() const { return m_request.response; }
    const QVariantMap& results() const { return m_request.results; }
    // A file the portal writes for this request is no older than this.
    timespec requestStart() const { return m_requestStart; }

    // Why a request that ended without an answer did; one still open on
    // the portal's side is withdrawn, so that no dialog of the portal's
    // outlives it.
    Outcome giveUp()
    {
        const QString handle = m_request.path();
        m_request.unsubscribe();
        if (!m_callError.isEmpty())
            return meansNoService(m_callError) ? Outcome::NoService : Outcome::NoPortal;
        m_bus.send(QDBusMessage::createMethodCall(portalService, handle, requestInterface,
                                                  QStringLiteral("Close")));
        return m_unanswered ? Outcome::Unanswered : Outcome::TimedOut;
    }

private:
    void end()
    {
        if (m_over)
            return;
        m_over = true;
        m_deadline.stop();
        m_dropped.stop();
        QMetaObject::invokeMethod(
            &m_later, [this] { m_tellOver(); }, Qt::QueuedConnection);
    }

    QDBusConnection m_bus;
    PortalRequest m_request;
    std::unique_ptr<QDBusPendingCallWatcher> m_call;
    QTimer m_deadline;
    QTimer m_dropped;
    QObject m_later;
    std::function<void()> m_tellOver;
    QString m_callError;
    timespec m_requestStart{};
    bool m_unanswered = false;
    bool m_over = false;
};

PortalScreenCapture::PortalScreenCapture() = default;

PortalScreenCapture::PortalScreenCapture(const QDBusConnection& bus) : m_bus(bus) {}

PortalScreenCapture::~PortalScreenCapture() = default;

QImage PortalScreenCapture::fail(Outcome outcome)
{
    m_lastOutcome = outcome;
    return {};
}

void PortalScreenCapture::beginDesktop(std::function<void(QImage)> got)
{
    m_refusalKept = false;
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    if (!m_bus->isConnected()) {
        got(fail(Outcome::NoBus));
        return;
    }
    const QString token =
        QStringLiteral("huelark_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_requests);
    auto request = std::make_unique<Request>(*m_bus, [this] { takeAnswer(); });
    if (!request->subscribe(token)) {
        got(fail(Outcome::NoBus));
        return;
    }
    // The desktop may be asking the user meanwhile: the sniff's pointer
    // shows that the program waits and is not hung.
    request->send(token, m_timeout);
    m_request = std::move(request);
    m_got = std::move(got);
}

void PortalScreenCapture::takeAnswer()
{
    std::unique_ptr<Request> request = std::move(m_request);
    const std::function<void(QImage)> got = std::exchange(m_got, nullptr);
    const QImage desktop = answerOf(*request);
    request.reset();
    got(desktop);
}

void PortalScreenCapture::abandonGrab()
{
    // The answer, where one came, is taken all the same, so that the
    // portal's file does not stay behind; a request still open is
    // withdrawn.
    if (const std::unique_ptr<Request> request = std::move(m_request)) {
        m_got = nullptr;
        answerOf(*request);
    }
}

QImage PortalScreenCapture::answerOf(Request& request)
{
    if (!request.answered())
        return fail(request.giveUp());
    if (request.response() != 0)
        return fail(refusalOf(request.response()));
    return pictureOf(request.results(), request.requestStart());
}

PortalScreenCapture::Outcome PortalScreenCapture::refusalOf(uint response)
{
    // GNOME's portal answers a Deny, now or kept from before, as an error;
    // the kept answer tells it from one. That answer is every unsandboxed
    // program's, so it stays as the user gave it: the report says how to
    // have the desktop ask again.
    m_refusalKept = screenshotsRefused(*m_bus);
    return response == 1 || m_refusalKept ? Outcome::Refused : Outcome::Failed;
}

QImage PortalScreenCapture::pictureOf(const QVariantMap& results, timespec requestStart)
{
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile())
        return fail(Outcome::BadImage);
    QImage picture = takePortalPicture(uri.toLocalFile(), requestStart, portalPictureRules());
    if (picture.isNull())
        return fail(Outcome::BadImage);
    m_lastOutcome = Outcome::Captured;
    // In place: a decoded picture with alpha becomes opaque in the same
    // pixels, without a second screen's worth of them.
    picture.convertTo(QImage::Format_RGB32);
    return picture;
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

void PortalScreenCapture::beginGrab(const QList<QScreen*>& screens, PicturesTaken taken)
{
    // Where the sniff did not know that it would wait (a capture fell back
    // to this one), it is told now, so that the pointer says it.
    waitingFromNow();
    // A screen unplugged while the portal is asked for the picture has none.
    const QList<QPointer<QScreen>> alive(screens.begin(), screens.end());
    beginDesktop([alive, taken = std::move(taken)](const QImage& desktop) {
        QList<QImage> pictures;
        for (const QScreen* screen : alive)
            pictures.append(desktop.isNull() || !screen
                                ? QImage()
                                : screenPart(desktop, screen->virtualGeometry(), screen->geometry(),
                                             screenDeviceRect(*screen).size()));
        taken(std::move(pictures));
    });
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
    const QRect area = QRect(left, top, right - left, bottom - top) & desktop.rect();
    // A screen that is the whole desktop shares its pixels.
    QImage part = area == desktop.rect() ? desktop : desktop.copy(area);
    if (!part.isNull() && part.size() != device && part.width() >= device.width() &&
        part.height() >= device.height())
        part = part.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return part;
}

#include "portalscreencapture.moc"
