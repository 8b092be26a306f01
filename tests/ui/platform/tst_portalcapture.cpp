// SPDX-License-Identifier: MIT
// The portal back end against a fake portal on a private bus of its own:
// answers, refusals, failures, the bounded wait, windows that keep running
// while it waits, the files it reads and removes, and answers that name
// what no picture of the desktop can be. The home and pictures folders are
// the test's own. wholeDesktop also runs on a desktop of 9600 x 4320
// (tst_portalcapture_large_desktop, which says so in
// HUELARK_EXPECT_DESKTOP).
#include "platform/capture/kwin/kwinscreenshot_p.h"
#include "platform/capture/portal/kdeportalfailure_p.h"
#include "platform/capture/portal/portalscreencapture_p.h"
#include "platform/waitingpointer.h"
#include "privatebus.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Outcome = PortalScreenCapture::Outcome;
Q_DECLARE_METATYPE(PortalScreenCapture::Outcome)

class TestPortalCapture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void answer_data();
    void answer();
    void failure_data();
    void failure();
    void refusalKept();
    void kdePortalFailure_data();
    void kdePortalFailure();
    void kdeFailureText();
    void noBus();
    void timeoutWithdrawsRequest();
    void eventLoopRunsWhileWaiting();
    void fallbackWithinOneWait();
    void portalFile_data();
    void portalFile();
    void usersOwnFile();
    void plantedFile_data();
    void plantedFile();
    void beyondTheDesktop_data();
    void beyondTheDesktop();
    void wholeDesktop();
    void screenPart_data();
    void screenPart();

private:
    // `kept`, where given, is the store's answer for programs outside a
    // sandbox; the fake then serves the permission store too.
    bool startPortal(const QStringList& args, const QString& kept = QString());
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString pictures() const { return m_dir.filePath(QStringLiteral("home/Pictures")); }
    QString screenSize() const;

    QTemporaryDir m_dir;
    PrivateBus m_bus;
    std::unique_ptr<QProcess> m_portal;
};

void TestPortalCapture::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Where portals write: the home folder, and its pictures folder as the
    // user's folders (none configured here) make it.
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    QVERIFY(QDir().mkpath(pictures()));
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), pictures());
    const QString daemon = PrivateBus::daemon();
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed (package dbus-daemon)");
    const QString failure = m_bus.start(daemon, m_dir.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(
        QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("private")).isConnected());
}

void TestPortalCapture::cleanupTestCase()
{
    cleanup();
    QDBusConnection::disconnectFromBus(QStringLiteral("private"));
    m_bus.stop();
}

void TestPortalCapture::cleanup()
{
    if (!m_portal)
        return;
    m_portal->kill();
    m_portal->waitForFinished(5000);
    m_portal.reset();
}

bool TestPortalCapture::startPortal(const QStringList& args, const QString& kept)
{
    m_portal = std::make_unique<QProcess>();
    endWithParent(*m_portal);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    if (!kept.isEmpty())
        env.insert(QStringLiteral("HUELARK_FAKE_KEPT"), kept);
    m_portal->setProcessEnvironment(env);
    m_portal->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_portal->start(QStringLiteral(HUELARK_FAKE_PORTAL), args);
    return m_portal->waitForStarted(5000) &&
           !waitForLine(*m_portal, QStringLiteral("ready")).isEmpty();
}

// The primary screen in device pixels, which the fake's picture covers.
QString TestPortalCapture::screenSize() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

void TestPortalCapture::answer_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("colour");
    QTest::newRow("answer") << "answer"
                            << "#3366cc";
    QTest::newRow("answer, other colour") << "answer"
                                          << "#ff6600";
    // A Response that comes before the call's reply still counts: the
    // capture listens before it asks.
    QTest::newRow("answer before reply") << "early"
                                         << "#00ff7f";
}

void TestPortalCapture::answer()
{
    QFETCH(QString, mode);
    QFETCH(QString, colour);
    QVERIFY(startPortal({mode, colour, screenSize(), pictures()}));

    PortalScreenCapture capture(QDBusConnection(QStringLiteral("private")));
    capture.setTimeout(10s);
    const QImage image = capture.grabPrimaryScreen();

    QCOMPARE(capture.lastOutcome(), Outcome::Captured);
    QVERIFY(!image.isNull());
    QCOMPARE(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()), screenSize());
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image.pixelColor(0, 0), QColor(colour));
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(colour));
    // The whole desktop as it is, no dialog to pick a part of it.
    QVERIFY(waitForLine(*m_portal, QStringLiteral("request "))
                .endsWith(QLatin1String("interactive=false")));
}

void TestPortalCapture::failure_data()
{
    QTest::addColumn<QStringList>("args"); // empty: no portal on the bus
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("no portal") << QStringList() << Outcome::NoPortal;
    QTest::newRow("call fails") << QStringList{"error"} << Outcome::NoPortal;
    QTest::newRow("no screenshot service") << QStringList{"noservice"} << Outcome::NoService;
    QTest::newRow("user cancels") << QStringList{"refuse", "1"} << Outcome::Refused;
    // Without a stored "no", an error of the portal is no refusal.
    QTest::newRow("portal fails") << QStringList{"refuse", "2"} << Outcome::Failed;
    QTest::newRow("picture missing") << QStringList{"nofile", pictures()} << Outcome::BadImage;
    QTest::newRow("no answer") << QStringList{"silent"} << Outcome::TimedOut;
}

void TestPortalCapture::failure()
{
    QFETCH(QStringList, args);
    QFETCH(Outcome, outcome);
    if (!args.isEmpty())
        QVERIFY(startPortal(args));

    PortalScreenCapture capture(QDBusConnection(QStringLiteral("private")));
    capture.setTimeout(300ms);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(capture.grabPrimaryScreen().isNull());
    QCOMPARE(capture.lastOutcome(), outcome);
    // What cannot be had is told at once; only the silent portal is waited for.
    if (outcome != Outcome::TimedOut)
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // Each failure is told in words, not as the bare failure to copy.
    QVERIFY(!capture.failureText().isEmpty());
}

// A stored "no" is the answer of every program outside a sandbox: the
// capture only reads it, and tells the user how to let the desktop ask
// again.
void TestPortalCapture::refusalKept()
{
    QVERIFY(startPortal({QStringLiteral("refuse"), QStringLiteral("2")}, QStringLiteral("no")));
    PortalScreenCapture capture(QDBusConnection(QStringLiteral("private")));
    capture.setTimeout(2s);
    QVERIFY(capture.grabPrimaryScreen().isNull());
    QCOMPARE(capture.lastOutcome(), Outcome::Refused);
    const QString text = capture.failureText();
    QVERIFY2(text.contains(QLatin1String("every program")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String(
                 "--method org.freedesktop.impl.portal.PermissionStore.DeletePermission "
                 "screenshot screenshot \"\"")),
             qPrintable(text));

    // Every call the store had: a last one of ours marks their end.
    QDBusMessage marker = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
        QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"), QStringLiteral("Marker"));
    QCOMPARE(QDBusConnection(QStringLiteral("private")).call(marker).type(),
             QDBusMessage::ReplyMessage);
    QStringList calls;
    for (QString line = waitForLine(*m_portal, QStringLiteral("store "));
         !line.isEmpty() && !line.startsWith(QLatin1String("store Marker"));
         line = waitForLine(*m_portal, QStringLiteral("store ")))
        calls.append(line.section(QLatin1Char(' '), 1, 1));
    QCOMPARE(calls, QStringList{QStringLiteral("Lookup")});
}

// KDE's portal asks nobody: its "cancelled" is a failure, told with the
// likely cause, never as a refusal to answer with Allow.
void TestPortalCapture::kdePortalFailure_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("cancelled, as without a Pictures folder") << "1";
    QTest::newRow("failed") << "2";
}

void TestPortalCapture::kdePortalFailure()
{
    QFETCH(QString, code);
    QVERIFY(startPortal({QStringLiteral("refuse"), code}));
    PortalScreenCapture capture(QDBusConnection(QStringLiteral("private")));
    capture.setKdePortal(true);
    capture.setTimeout(2s);
    QVERIFY(capture.grabPrimaryScreen().isNull());
    QCOMPARE(capture.failureText(), kdePortalFailureText(kdePortalPicturesFolder()));
    QVERIFY(!capture.failureText().contains(QLatin1String("Allow")));
}

void TestPortalCapture::kdeFailureText()
{
    const QString missing = m_dir.filePath(QStringLiteral("no-pictures"));
    const QString text = kdePortalFailureText(missing);
    QVERIFY2(text.contains(missing + QStringLiteral(", which does not exist")), qPrintable(text));
    const QString present = kdePortalFailureText(pictures());
    QVERIFY2(present.contains(pictures()), qPrintable(present));
    QVERIFY2(!present.contains(QLatin1String("does not exist")), qPrintable(present));
    QVERIFY(present.endsWith(QLatin1Char('.')) && text.endsWith(QLatin1Char('.')));
}

void TestPortalCapture::noBus()
{
    const QDBusConnection none = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("no-bus")),
        QStringLiteral("none"));
    PortalScreenCapture capture(none);
    QVERIFY(capture.grabPrimaryScreen().isNull());
    QCOMPARE(capture.lastOutcome(), Outcome::NoBus);
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

// A request that times out is withdrawn, so that no portal dialog stays up
// for a sniff that has given up.
void TestPortalCapture::timeoutWithdrawsRequest()
{
    QVERIFY(startPortal({QStringLiteral("silent")}));
    PortalScreenCapture capture(QDBusConnection(QStringLiteral("private")));
    capture.setTimeout(200ms);
    QVERIFY(capture.grabPrimaryScreen().isNull());
    QCOMPARE(capture.lastOutcome(), Outcome::TimedOut);

    const QString request = waitForLine(*m_portal, QStringLiteral("request "));
    QVERIFY(!request.isEmpty());
    const QString path = request.section(QLatin1Char(' '), 1, 1);
    QCOMPARE(waitForLine(*m_portal, QStringLiteral("closed ")), QStringLiteral("closed ") + path);
}

// The fake answers only when asked from a timer of ours: the capture can
// only succeed if the program's event loop runs while it waits.
void TestPortalCapture::eventLoopRunsWhileWaiting()
{
    QVERIFY(
        startPortal({QStringLiteral("wait"), QStringLiteral("#102030"), screenSize(), pictures()}));
    QDBusConnection bus(QStringLiteral("private"));
    int ticks = 0;
    bool busyShown = false;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        // The pointer shows that the program waits.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyShown = busyShown || (cursor && cursor->shape() == Qt::BusyCursor);
        if (++ticks == 1)
            bus.asyncCall(QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.portal.Desktop"),
                QStringLiteral("/org/freedesktop/portal/desktop"),
                QStringLiteral("org.huelark.FakePortal"), QStringLiteral("Answer")));
    });
    timer.start(10);

    PortalScreenCapture capture(bus);
    capture.setTimeout(10s);
    QImage image;
    {
        // The capture tells the grab's caller that it waits, which shows
        // it; it sets no pointer of its own.
        WaitingPointer waiting(false);
        image =
            capture.grab({QGuiApplication::primaryScreen()}, [&waiting] { waiting.busyFromNow(); })
                .pictures.value(0);
    }
    timer.stop();
    QVERIFY(ticks >= 1);
    QVERIFY(busyShown);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(capture.lastOutcome(), Outcome::Captured);
    QCOMPARE(image.pixelColor(0, 0), QColor(0x10, 0x20, 0x30));
}

// Where KWin does not answer (nothing owns its name on this bus), the
// portal takes over within the wait that KWin's copy began: the grab's
// caller hears that it waits from inside that one wait, and no wait of the
// portal's own opens inside it.
void TestPortalCapture::fallbackWithinOneWait()
{
    QVERIFY(startPortal(
        {QStringLiteral("answer"), QStringLiteral("#3366cc"), screenSize(), pictures()}));
    const QDBusConnection bus(QStringLiteral("private"));
    PortalScreenCapture portal(bus);
    portal.setTimeout(10s);
    KWinScreenCapture kwin(portal, bus);
    const auto depth = [] { return QThread::currentThread()->loopLevel(); };
    const int outer = depth();
    int deepest = outer;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, this, [&] { deepest = std::max(deepest, depth()); });
    sampler.start(1);
    std::optional<int> toldAt;
    const ScreenGrab grabbed =
        kwin.grab({QGuiApplication::primaryScreen()}, [&] { toldAt = depth(); });
    sampler.stop();

    QCOMPARE(kwin.lastOutcome(), KWinScreenCapture::Outcome::NoService);
    QCOMPARE(portal.lastOutcome(), Outcome::Captured);
    QVERIFY2(!grabbed.failed(), qPrintable(grabbed.failure));
    QCOMPARE(grabbed.pictures.value(0).pixelColor(0, 0), QColor(0x33, 0x66, 0xcc));
    QCOMPARE(toldAt, std::optional(outer + 1));
    QCOMPARE(deepest, outer + 1);
}

void TestPortalCapture::portalFile_data()
{
    QTest::addColumn<QString>("where");  // "home", "pictures" or another folder
    QTest::addColumn<QString>("naming"); // as the fake names its picture
    QTest::addColumn<bool>("earlier");   // a Screenshot.png of the user's there
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("removed");
    QTest::newRow("GNOME's, in the home folder") << "home"
                                                 << "gnome" << false << "Screenshot.png" << true;
    QTest::newRow("GNOME's, in the pictures folder")
        << "pictures"
        << "gnome" << false << "Screenshot.png" << true;
    // GNOME Shell numbers its picture past the user's own.
    QTest::newRow("GNOME's next, beside the user's")
        << "pictures"
        << "gnome" << true << "Screenshot-1.png" << true;
    QTest::newRow("KDE's, in the pictures folder") << "pictures"
                                                   << "kde" << false << "" << true;
    // Files made during the request, which the portal only names.
    QTest::newRow("another name, in the home folder")
        << "home"
        << "notes.png" << false << "notes.png" << false;
    QTest::newRow("another name, in the pictures folder")
        << "pictures"
        << "Screenshot (2).png" << false << "Screenshot (2).png" << false;
    QTest::newRow("KDE's name, in the home folder") << "home"
                                                    << "kde" << false << "" << false;
    QTest::newRow("GNOME's name, in another folder")
        << "scratch"
        << "gnome" << false << "Screenshot.png" << false;
}

// The portal's own picture goes once read, where portals put theirs and
// named as they name them; any other file it names is read and stays.
void TestPortalCapture::portalFile()
{
    QFETCH(QString, where);
    QFETCH(QString, naming);
    QFETCH(bool, earlier);
    QFETCH(QString, written);
    QFETCH(bool, removed);
    const QString folder = where == QLatin1String("home")       ? home()
                           : where == QLatin1String("pictures") ? pictures()
                                                                : m_dir.filePath(where);
    QVERIFY(QDir().mkpath(folder));
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    const QString own = QDir(folder).filePath(QStringLiteral("Screenshot.png"));
    const auto tidy = qScopeGuard([&] {
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (!before.contains(name))
                QFile::remove(QDir(folder).filePath(name));
    });
    if (earlier) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(own, "PNG"));
        QTest::qWait(20); // past the file system's clock tick
    }

    QVERIFY(startPortal(
        {QStringLiteral("answer"), QStringLiteral("#808080"), screenSize(), folder, naming}));
    PortalScreenCapture capture(QDBusConnection(QStringLiteral("private")));
    capture.setTimeout(10s);
    QCOMPARE(capture.grabPrimaryScreen().pixelColor(0, 0), QColor(0x80, 0x80, 0x80));

    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : before)
        left.removeOne(name);
    if (earlier) {
        QVERIFY(left.removeOne(QStringLiteral("Screenshot.png")));
        QVERIFY(QFile::exists(own));
    }
    if (removed) {
        QCOMPARE(left, QStringList());
    } else {
        QCOMPARE(left.size(), 1);
        if (!written.isEmpty())
            QCOMPARE(left.front(), written);
    }
}

// A picture that was there before the request is the user's: the portal
// may name it, but it is read and left alone.
void TestPortalCapture::usersOwnFile()
{
    const QString folder = m_dir.filePath(QStringLiteral("users"));
    QVERIFY(QDir().mkpath(folder));
    const QString own = QDir(folder).filePath(QStringLiteral("holiday.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(own, "PNG"));
    // Made a while ago; a file system without birth times has only this.
    QFile file(own);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                             QFileDevice::FileModificationTime));
    file.close();
    QTest::qWait(20); // past the file system's clock tick

    QVERIFY(startPortal({QStringLiteral("path"), own}));
    PortalScreenCapture capture(QDBusConnection(QStringLiteral("private")));
    capture.setTimeout(10s);
    QVERIFY(!capture.grabPrimaryScreen().isNull());
    QVERIFY(QFile::exists(own));
}

void TestPortalCapture::plantedFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("another user's picture") << "other";
    QTest::newRow("link to a picture") << "link";
}

// Only a regular file of this user at the very name the portal gives is
// read as the screen; a FIFO there must not block the capture.
void TestPortalCapture::plantedFile()
{
    QFETCH(QString, kind);
    const QString folder = m_dir.filePath(QStringLiteral("planted-") + kind);
    QVERIFY(QDir().mkpath(folder));
    const QString picture = QDir(folder).filePath(QStringLiteral("picture.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture, "PNG"));
    const QString answer = QDir(folder).filePath(QStringLiteral("answer.png"));
    const QByteArray answerName = QFile::encodeName(answer);
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(answerName.constData(), 0600), 0);
    } else if (kind == QLatin1String("link")) {
        QCOMPARE(::symlink("picture.png", answerName.constData()), 0);
    } else {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        QVERIFY(QFile::copy(picture, answer));
        QCOMPARE(::chown(answerName.constData(), 65534, 65534), 0);
    }

    QVERIFY(startPortal({QStringLiteral("path"), answer}));
    PortalScreenCapture capture(QDBusConnection(QStringLiteral("private")));
    capture.setTimeout(10s);
    QVERIFY(capture.grabPrimaryScreen().isNull());
    QCOMPARE(capture.lastOutcome(), Outcome::BadImage);
    // Nothing that is not the portal's own picture is removed.
    QVERIFY(QFileInfo(answer).exists() || QFileInfo(answer).isSymLink());
    QVERIFY(QFile::exists(picture));
}

void TestPortalCapture::beyondTheDesktop_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("kept"); // the file is still there afterwards
    // The kernel's files report no size and yield without end: the page
    // map of the reading process alone has eight bytes a page of its
    // address space.
    QTest::newRow("the reader's page map (procfs)") << "/proc/self/pagemap" << true;
    QTest::newRow("a file of sysfs") << "/sys/kernel/notes" << true;
    QTest::newRow("a sparse file of 20 GiB") << "sparse" << true;
    QTest::newRow("a picture with more bytes than it can need") << "padded" << true;
    // Made during the request and named by the portal: it goes all the same.
    QTest::newRow("a picture a column wider than the desktop") << "wider" << false;
    QTest::newRow("a picture a row taller than the desktop") << "taller" << false;
}

// Answers that name what no picture of these screens can be are refused
// before the bytes are read or the pixels reserved, as a picture that
// cannot be had: the sniff then ends with its error report.
void TestPortalCapture::beyondTheDesktop()
{
    QFETCH(QString, kind);
    QFETCH(bool, kept);
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    QStringList args;
    QString file;
    if (kind.startsWith(QLatin1Char('/'))) {
        if (!QFileInfo(kind).isReadable() || QFileInfo(kind).ownerId() != ::geteuid())
            QSKIP("that file is not this user's here");
        file = kind;
        args = QStringList{QStringLiteral("path"), file};
    } else if (kind == QLatin1String("sparse") || kind == QLatin1String("padded")) {
        file = QDir(pictures()).filePath(QStringLiteral("Screenshot.png"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("sparse")) {
            QVERIFY(out.resize(qint64(20) << 30));
        } else {
            // A true picture, with a tail that a decoder reads past.
            QImage image(desktop.size(), QImage::Format_RGB32);
            image.fill(Qt::blue);
            QVERIFY(image.save(&out, "PNG"));
            QVERIFY(out.write(QByteArray(8 << 20, '\0')) == 8 << 20);
        }
        out.close();
        args = QStringList{QStringLiteral("path"), file};
    } else {
        const QSize size =
            desktop.size() + (kind == QLatin1String("wider") ? QSize(1, 0) : QSize(0, 1));
        file = QDir(pictures()).filePath(QStringLiteral("Screenshot.png"));
        args =
            QStringList{QStringLiteral("answer"), QStringLiteral("#3366cc"),
                        QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), pictures()};
    }
    const auto tidy = qScopeGuard([&] {
        if (file.startsWith(pictures()))
            QFile::remove(file);
    });
    QTest::qWait(20); // past the file system's clock tick

    QVERIFY(startPortal(args));
    PortalScreenCapture capture(QDBusConnection(QStringLiteral("private")));
    capture.setTimeout(10s);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(capture.grabPrimaryScreen().isNull());
    QCOMPARE(capture.lastOutcome(), Outcome::BadImage);
    // Told as a picture that could not be read.
    QVERIFY2(capture.failureText().contains(QLatin1String("without a picture of the screen")),
             qPrintable(capture.failureText()));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(QFileInfo::exists(file), kept);
}

// A picture of the whole desktop at its full size decodes, however large
// the screens make it, and each screen gets its own part of it.
void TestPortalCapture::wholeDesktop()
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const QString size = QStringLiteral("%1x%2").arg(desktop.width()).arg(desktop.height());
    if (qEnvironmentVariableIsSet("HUELARK_EXPECT_DESKTOP"))
        QCOMPARE(size, qEnvironmentVariable("HUELARK_EXPECT_DESKTOP"));
    QVERIFY(startPortal({QStringLiteral("answer"), QStringLiteral("#ff6600"), size, pictures()}));
    PortalScreenCapture capture(QDBusConnection(QStringLiteral("private")));
    capture.setTimeout(60s);
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QList<QImage> parts = capture.grabScreens(screens);
    QCOMPARE(capture.lastOutcome(), Outcome::Captured);
    QCOMPARE(parts.size(), screens.size());
    for (int i = 0; i < parts.size(); ++i) {
        const QImage& part = parts[i];
        QCOMPARE(part.size(), screens[i]->geometry().size());
        QCOMPARE(part.pixelColor(0, 0), QColor(0xff, 0x66, 0x00));
        QCOMPARE(part.pixelColor(part.width() - 1, part.height() - 1), QColor(0xff, 0x66, 0x00));
    }
    QCOMPARE(QDir(pictures()).entryList(QDir::Files), QStringList());
}

void TestPortalCapture::screenPart_data()
{
    QTest::addColumn<QSize>("desktop");         // the portal's picture
    QTest::addColumn<QRect>("virtualGeometry"); // all screens, logical
    QTest::addColumn<QRect>("primary");         // the primary screen, logical
    QTest::addColumn<qreal>("ratio");           // its device pixel ratio
    QTest::addColumn<QRect>("part");            // where it lies in the picture
    QTest::addColumn<QSize>("expected");        // device pixels of the result

    QTest::newRow("one screen") << QSize(800, 600) << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600)
                                << 1.0 << QRect(0, 0, 800, 600) << QSize(800, 600);
    QTest::newRow("primary on the right")
        << QSize(1824, 768) << QRect(0, 0, 1824, 768) << QRect(800, 0, 1024, 768) << 1.0
        << QRect(800, 0, 1024, 768) << QSize(1024, 768);
    QTest::newRow("other screen left of the origin, lower")
        << QSize(2304, 1000) << QRect(-1280, 0, 2304, 1000) << QRect(0, 232, 1024, 768) << 1.0
        << QRect(1280, 232, 1024, 768) << QSize(1024, 768);
    QTest::newRow("scale 2") << QSize(1600, 1200) << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600)
                             << 2.0 << QRect(0, 0, 1600, 1200) << QSize(1600, 1200);
    // mutter lays its monitors out in device pixels and reports them at
    // their scales: the picture has a screen's own pixels, never enlarged.
    QTest::newRow("device layout, scale 2")
        << QSize(3840, 1080) << QRect(0, 0, 3840, 1080) << QRect(0, 0, 1920, 1080) << 2.0
        << QRect(0, 0, 1920, 1080) << QSize(1920, 1080);
    QTest::newRow("scale 1.25") << QSize(800, 600) << QRect(0, 0, 640, 480) << QRect(0, 0, 640, 480)
                                << 1.25 << QRect(0, 0, 800, 600) << QSize(800, 600);
    QTest::newRow("scale 2, primary on the right")
        << QSize(3200, 1200) << QRect(0, 0, 1600, 600) << QRect(800, 0, 800, 600) << 2.0
        << QRect(1600, 0, 1600, 1200) << QSize(1600, 1200);
    // Mixed screens drawn at the denser one's scale: the part comes down
    // to the primary screen's own pixels.
    QTest::newRow("picture denser than the screen")
        << QSize(3648, 1536) << QRect(0, 0, 1824, 768) << QRect(800, 0, 1024, 768) << 1.0
        << QRect(1600, 0, 2048, 1536) << QSize(1024, 768);
}

void TestPortalCapture::screenPart()
{
    QFETCH(QSize, desktop);
    QFETCH(QRect, virtualGeometry);
    QFETCH(QRect, primary);
    QFETCH(qreal, ratio);
    QFETCH(QRect, part);
    QFETCH(QSize, expected);

    const QColor inside(0x33, 0x66, 0xcc);
    QImage picture(desktop, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter(&picture).fillRect(part, inside);

    const QSize device(qRound(primary.width() * ratio), qRound(primary.height() * ratio));
    const QImage result = ::screenPart(picture, virtualGeometry, primary, device);
    QCOMPARE(result.size(), expected);
    // Any pixel of the other screens would show at a corner.
    QCOMPARE(result.pixelColor(0, 0), inside);
    QCOMPARE(result.pixelColor(result.width() - 1, 0), inside);
    QCOMPARE(result.pixelColor(0, result.height() - 1), inside);
    QCOMPARE(result.pixelColor(result.width() - 1, result.height() - 1), inside);
}

QTEST_MAIN(TestPortalCapture)
#include "tst_portalcapture.moc"
