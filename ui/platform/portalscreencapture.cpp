// SPDX-License-Identifier: MIT
#include "platform/portalscreencapture.h"

#include "platform/devicegeometry.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

// The portal leaves its picture for us in a file. One in a scratch folder
// is a copy made for this request alone and shows the user's screen to
// anyone who can read the folder, so it goes once it is read; one anywhere
// else, such as the user's pictures folder where some desktops keep every
// screenshot they take, is the user's and stays.
void removeIfScratch(const QString& file)
{
    const QString folder = QFileInfo(file).canonicalPath();
    if (folder.isEmpty())
        return;
    for (const QString& root : {QDir::tempPath(), qEnvironmentVariable("XDG_RUNTIME_DIR")}) {
        if (root.isEmpty())
            continue;
        const QString scratch = QFileInfo(root).canonicalFilePath();
        if (!scratch.isEmpty() &&
            (folder == scratch || folder.startsWith(scratch + QLatin1Char('/')))) {
            QFile::remove(file);
            return;
        }
    }
}

// The portal's picture, read only from a regular file of this user at that
// very name: a FIFO planted there would block the GUI thread for ever, a
// link could point anywhere, and another user's picture is not the screen.
QImage readPortalPicture(const QString& file)
{
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    const auto closer = qScopeGuard([fd] { ::close(fd); });
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        return {};
    QFile picture;
    if (!picture.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {};
    return QImage::fromData(picture.readAll());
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
    deadline.start(m_timeout);

    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, screenshotInterface, QStringLiteral("Screenshot"));
    // Non-interactive: the whole desktop as it is, with no dialog to choose
    // a part of it.
    const QVariantMap options{{QStringLiteral("interactive"), false},
                              {QStringLiteral("handle_token"), token}};
    call << QString() << options;
    bool callFailed = false;
    QDBusPendingCallWatcher watcher(
        m_bus->asyncCall(call, static_cast<int>(std::max<qint64>(m_timeout.count(), 1))));
    // The reply only names the request, which every portal since 0.9 does
    // after our token; the answer comes with the Response.
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        if (watcher.isError()) {
            callFailed = true;
            loop.quit();
        }
    });

    // Paint events and timers go on while we wait; clicks and keys wait
    // until the capture is over, so no second sniff can start inside it.
    if (!request.answered && !callFailed)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!request.answered) {
        const QString handle = request.path();
        request.unsubscribe();
        if (callFailed)
            return fail(Outcome::NoPortal);
        // Withdraw the request, so that no dialog of the portal's outlives it.
        m_bus->send(QDBusMessage::createMethodCall(portalService, handle, requestInterface,
                                                   QStringLiteral("Close")));
        return fail(Outcome::TimedOut);
    }
    if (request.response != 0)
        return fail(Outcome::Refused);

    const QUrl uri(request.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile())
        return fail(Outcome::BadImage);
    const QString file = uri.toLocalFile();
    const QImage picture = readPortalPicture(file);
    removeIfScratch(file);
    if (picture.isNull())
        return fail(Outcome::BadImage);
    m_lastOutcome = Outcome::Captured;
    return picture.convertToFormat(QImage::Format_RGB32);
}

QList<QImage> PortalScreenCapture::grabScreens(const QList<QScreen*>& screens)
{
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
    if (!part.isNull() && part.size() != device)
        part = part.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return part;
}

#include "portalscreencapture.moc"
