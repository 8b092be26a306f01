// SPDX-License-Identifier: MIT
#include "gnomedesktop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QInputDevice>
#include <QMap>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <utility>

namespace {

// Drives a GNOME session over the session bus, with failures handed back as text and an empty text
// meaning success. The constructor opens a remote desktop session in mutter, ties a screen cast
// session to it and records one stream per monitor; a step that fails leaves its reason in
// m_error. Pointer, button and key input then passes through notify(), which sends it on that
// session or returns m_error. A monitor is named by its index, shared by m_connectors and
// m_streams. move() also waits on m_watch until a window has seen the pointer, while the overview,
// screenshot and stored-answer methods need no session.
const QString mutterRemote = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString mutterCast = QStringLiteral("org.gnome.Mutter.ScreenCast");
const QString remoteSession = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
const QString castSession = QStringLiteral("org.gnome.Mutter.ScreenCast.Session");
const QString storeService = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString storePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");
constexpr int kLinuxLeftButton = 0x110; // BTN_LEFT
// How long move() keeps trying, split into waits of kRetryMs: 10000 / 1000 gives ten attempts.
constexpr int kToldMs = 10000;
constexpr int kRetryMs = 1000;
constexpr unsigned kEscape = 0xff1b;

// Blocks for at most ten seconds without running Qt's event loop, so this client's windows get no
// events meanwhile. An error or a timeout comes back as a message that is not a ReplyMessage;
// callers have to test the type.
QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QList<QVariant>& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

QString failure(const QDBusMessage& reply, const QString& what)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {};
    // Both texts go in with one arg() call, so a percent sign inside the first cannot be taken for
    // the second marker.
    return QStringLiteral("%1: %2").arg(what, reply.errorMessage());
}

// mutter names each Wayland output after its monitor's connector, and Qt
// each screen after its output. Xwayland names its outputs its own way:
// for an X11 client the virtual monitors go by their connectors, Meta-0,
// Meta-1, ..., as gnome_session.sh made them.
QStringList monitorConnectors()
{
    QStringList connectors;
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    // For X11 the name is made from the count so far: the first screen becomes Meta-0, the second
    // Meta-1.
    for (const QScreen* screen : QGuiApplication::screens())
        connectors.append(x11 ? QStringLiteral("Meta-%1").arg(connectors.size()) : screen->name());
    // Sorting makes a monitor's index independent of the order in which Qt lists the screens.
    connectors.sort();
    return connectors;
}

} // namespace

// The order of the calls matters: the cast needs the remote session's id, and the streams are
// recorded before the session starts. Each step returns at the first failure, leaving the object
// usable only for reporting it.
GnomeDesktop::GnomeDesktop()
{
    m_connectors = monitorConnectors();
    if (m_connectors.isEmpty()) {
        m_error = QStringLiteral("mutter names no monitor");
        return;
    }
    const QDBusMessage created =
        call(mutterRemote, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), mutterRemote,
             QStringLiteral("CreateSession"));
    if (!(m_error = failure(created, QStringLiteral("RemoteDesktop.CreateSession"))).isEmpty())
        return;
    m_session = created.arguments().value(0).value<QDBusObjectPath>().path();
    const QDBusMessage id =
        call(mutterRemote, m_session, QStringLiteral("org.freedesktop.DBus.Properties"),
             QStringLiteral("Get"), {remoteSession, QStringLiteral("SessionId")});
    if (!(m_error = failure(id, QStringLiteral("SessionId"))).isEmpty())
        return;
    // Properties.Get wraps its value in a D-Bus variant, which has to be opened before the text
    // can be read.
    const QString sessionId = id.arguments().value(0).value<QDBusVariant>().variant().toString();
    // The pointer's absolute positions are given in a stream's pixels, so
    // each monitor is recorded; nothing reads the streams.
    const QDBusMessage cast =
        call(mutterCast, QStringLiteral("/org/gnome/Mutter/ScreenCast"), mutterCast,
             QStringLiteral("CreateSession"),
             {QVariantMap{{QStringLiteral("remote-desktop-session-id"), sessionId}}});
    if (!(m_error = failure(cast, QStringLiteral("ScreenCast.CreateSession"))).isEmpty())
        return;
    const QString castPath = cast.arguments().value(0).value<QDBusObjectPath>().path();
    // Streams are appended in connector order, so m_streams[i] belongs to m_connectors[i]. A
    // failure partway leaves m_streams the shorter of the two, which is why moves check their
    // index against it.
    for (const QString& connector : m_connectors) {
        const QDBusMessage stream =
            call(mutterCast, castPath, castSession, QStringLiteral("RecordMonitor"),
                 {connector, QVariantMap{}});
        if (!(m_error = failure(stream, QStringLiteral("RecordMonitor ") + connector)).isEmpty())
            return;
        m_streams.append(stream.arguments().value(0).value<QDBusObjectPath>().path());
    }
    // Only the remote desktop session is started; the cast was created with its id and gets no
    // start call of its own.
    const QDBusMessage started =
        call(mutterRemote, m_session, remoteSession, QStringLiteral("Start"));
    if (!(m_error = failure(started, QStringLiteral("RemoteDesktop.Start"))).isEmpty())
        return;
    // mutter drops the first key of a session: a harmless one goes first.
    (void)key(0xffe1); // Shift_L
}

GnomeDesktop::~GnomeDesktop()
{
    // m_session is set as soon as CreateSession succeeds, so a session is also stopped when a
    // later step of the constructor failed.
    if (!m_session.isEmpty())
        call(mutterRemote, m_session, remoteSession, QStringLiteral("Stop"));
}

// Compares with Qt's own screen names, exactly; the result is null when no screen matches.
QScreen* GnomeDesktop::screenOf(const QString& connector)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == connector)
            return screen;
    return nullptr;
}

// After a failed constructor nothing is sent and the first error is returned again, so callers
// need not check error() before each input.
QString GnomeDesktop::notify(const QString& method, const QList<QVariant>& arguments)
{
    if (!m_error.isEmpty())
        return m_error;
    return failure(call(mutterRemote, m_session, remoteSession, method, arguments), method);
}

QString GnomeDesktop::move(int monitor, QPointF device, QWindow* window)
{
    if (monitor < 0 || monitor >= m_streams.size())
        return QStringLiteral("no monitor %1").arg(monitor);
    // GNOME Shell bars the way between its top bar and the next monitor: a
    // move to another monitor crosses over at mid-height.
    if (m_lastMonitor >= 0 && m_lastMonitor != monitor) {
        // Going from (100, 20) on monitor 0 to (300, 900) on monitor 1 passes (100, 540.5) on the
        // old monitor, then (300, 540.5) on the new one, before the target itself.
        for (const auto& [on, at] : {std::pair(m_lastMonitor, QPointF(m_lastAt.x(), 540.5)),
                                     std::pair(monitor, QPointF(device.x(), 540.5))}) {
            const QString sent = notify(QStringLiteral("NotifyPointerMotionAbsolute"),
                                        {m_streams[on], at.x(), at.y()});
            if (!sent.isEmpty())
                return sent;
        }
    }
    // Noted before any window has answered, so the next crossing starts from here even if this
    // move ends in a timeout.
    m_lastMonitor = monitor;
    m_lastAt = device;
    // A window that the compositor is only now putting on the screen is
    // told nothing of a move that came before: the move is made again, from
    // a quarter pixel beside, until a window is told.
    for (int attempt = 0; attempt < kToldMs / kRetryMs; ++attempt) {
        // The shell's overview, should it have come meanwhile, hides every
        // window from the pointer.
        if (attempt > 0 && overviewShown())
            if (const QString left = leaveOverview(kRetryMs); !left.isEmpty())
                qWarning("%s", qPrintable(left));
        // Counted anew before each attempt, so that a window told earlier does not pass for an
        // answer to this one.
        const int told = m_watch.told();
        for (const QPointF at : {device + QPointF(0.25, 0), device}) {
            // The first attempt sends the target alone. A later one for (100, 50) sends (100.25,
            // 50) and then (100, 50), so there is motion to report and the pointer still ends on
            // the exact spot.
            if (attempt == 0 && at != device)
                continue;
            const QString sent = notify(QStringLiteral("NotifyPointerMotionAbsolute"),
                                        {m_streams[monitor], at.x(), at.y()});
            if (!sent.isEmpty())
                return sent;
        }
        // Events arrive while this waits. Without a given window, any window that is told will do;
        // otherwise the last one told must be that window.
        if (QTest::qWaitFor(
                [&] { return m_watch.told() > told && (!window || m_watch.window() == window); },
                kRetryMs))
            return {};
    }
    const QWindow* seen = m_watch.window();
    // Whether this client has a pointer of the seat at all: a window can
    // only be told of a pointer that the compositor has given the client.
    int pointers = 0;
    // The loop's device hides the parameter of the same name; the message below uses the position
    // again.
    for (const QInputDevice* device : QInputDevice::devices())
        pointers += device->type() == QInputDevice::DeviceType::Mouse;
    // Each arg() fills the lowest markers left, so the calls must keep the order of the numbers;
    // the third one fills %3 and %4 together.
    return QStringLiteral("moved to %1,%2 of %3; %4 was told %5,%6 last (%7 times in all)%8; "
                          "the client knows %9 pointer(s)")
        .arg(device.x())
        .arg(device.y())
        .arg(m_connectors[monitor], seen ? seen->objectName() + QLatin1Char(' ') + seen->title()
                                         : QStringLiteral("no window"))
        .arg(m_watch.position().x())
        .arg(m_watch.position().y())
        .arg(m_watch.told())
        .arg(overviewShown() ? QStringLiteral("; GNOME Shell shows its overview") : QString())
        .arg(pointers);
}

// Unlike move(), it neither crosses at mid-height nor retries. It still records the place, so that
// a later move() to another monitor crosses from here.
QString GnomeDesktop::moveOver(int monitor, QPointF device)
{
    if (monitor < 0 || monitor >= m_streams.size())
        return QStringLiteral("no monitor %1").arg(monitor);
    m_lastMonitor = monitor;
    m_lastAt = device;
    QString failed;
    for (const QPointF at : {device + QPointF(0.25, 0), device}) {
        // After a failure the second position is skipped and the first error is kept.
        if (failed.isEmpty())
            failed = notify(QStringLiteral("NotifyPointerMotionAbsolute"),
                            {m_streams[monitor], at.x(), at.y()});
        QTest::qWait(50);
    }
    return failed;
}

QString GnomeDesktop::click()
{
    QString failed = press();
    // Runs the event loop, giving this client time to handle the press before the release is sent.
    QTest::qWait(50);
    if (failed.isEmpty())
        failed = release();
    return failed;
}

QString GnomeDesktop::press()
{
    return notify(QStringLiteral("NotifyPointerButton"), {kLinuxLeftButton, true});
}

QString GnomeDesktop::release()
{
    return notify(QStringLiteral("NotifyPointerButton"), {kLinuxLeftButton, false});
}

QString GnomeDesktop::key(unsigned keysym)
{
    QString failed = keyState(keysym, true);
    // A press that failed gets no release, and its error is the one returned.
    if (failed.isEmpty())
        failed = keyState(keysym, false);
    return failed;
}

QString GnomeDesktop::keyState(unsigned keysym, bool pressed)
{
    return notify(QStringLiteral("NotifyKeyboardKeysym"), {keysym, pressed});
}

bool GnomeDesktop::overviewShown()
{
    const QDBusMessage reply =
        call(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
             QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
             {QStringLiteral("org.gnome.Shell"), QStringLiteral("OverviewActive")});
    // A failed call counts as "not shown", so leaveOverview() also ends without an error when the
    // shell does not answer.
    return reply.type() == QDBusMessage::ReplyMessage &&
           reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

QString GnomeDesktop::leaveOverview(int boundMs)
{
    // The bound is tested before each Escape, not during the wait after it. With 1000 ms, as
    // move() passes, there is usually one Escape, a wait of up to a second, then the error if the
    // overview stays.
    QDeadlineTimer bound(boundMs);
    while (overviewShown()) {
        if (bound.hasExpired())
            return QStringLiteral("GNOME Shell still shows its overview after %1 ms").arg(boundMs);
        // Sent only after the overview was seen, because otherwise the key could reach a window of
        // the client.
        if (const QString failed = key(kEscape); !failed.isEmpty())
            return failed;
        (void)QTest::qWaitFor([] { return !overviewShown(); }, 1000);
    }
    return {};
}

QString GnomeDesktop::screenshot(const QString& file)
{
    // GNOME Shell serves its screenshots to a few names of its own only.
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString allowed = QStringLiteral("org.gnome.Screenshot");
    if (!bus.registerService(allowed))
        return QStringLiteral("cannot own %1").arg(allowed);
    const QDBusMessage shot = call(QStringLiteral("org.gnome.Shell.Screenshot"),
                                   QStringLiteral("/org/gnome/Shell/Screenshot"),
                                   QStringLiteral("org.gnome.Shell.Screenshot"),
                                   QStringLiteral("Screenshot"), {false, false, file});
    // Given back before the reply is judged, so a failed picture does not leave the name owned.
    bus.unregisterService(allowed);
    return failure(shot, QStringLiteral("Shell.Screenshot"));
}

QString GnomeDesktop::storedScreenshotAnswer()
{
    const QDBusMessage reply = call(storeService, storePath, storeService, QStringLiteral("Lookup"),
                                    {QStringLiteral("screenshot"), QStringLiteral("screenshot")});
    // A failed lookup looks the same to the caller as an answer that was never stored.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    QMap<QString, QStringList> answers;
    // The reply's first argument maps programs to lists of answers; a list of several is joined
    // with commas.
    reply.arguments().constFirst().value<QDBusArgument>() >> answers;
    return answers.value(QString()).join(QLatin1Char(','));
}

bool GnomeDesktop::storeScreenshotAnswer(const QString& answer)
{
    const QString table = QStringLiteral("screenshot");
    // The table and the entry in it share one name. The true in SetPermission lets the store
    // create the table if it does not exist yet.
    const QDBusMessage reply =
        answer.isEmpty()
            ? call(storeService, storePath, storeService, QStringLiteral("DeletePermission"),
                   {table, table, QString()})
            : call(storeService, storePath, storeService, QStringLiteral("SetPermission"),
                   {table, true, table, QString(), QStringList{answer}});
    // Forgetting what was never kept is no failure.
    return reply.type() == QDBusMessage::ReplyMessage || answer.isEmpty();
}
