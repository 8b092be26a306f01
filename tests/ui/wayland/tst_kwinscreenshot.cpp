// SPDX-License-Identifier: MIT
// KWin's screenshot service without KWin: the raw picture it writes to the
// pipe, as its answer describes it, and the capture against a fake KWin on
// a private bus (what it asks for, refusals, failures, the bounded wait,
// and the portal taking over). Real copies are checked in a headless KWin
// by tst_kdesniff.
#include "platform/kwinrefusal.h"
#include "platform/kwinscreenshot.h"
#include "privatebus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace std::chrono_literals;
using Outcome = KWinScreenCapture::Outcome;

namespace {

// An answer as KWin gives it, for a picture of `width` x `height`; the
// format is a number, as it comes over the bus.
QVariantMap answer(uint format, uint width, uint height, uint stride)
{
    return {{QStringLiteral("type"), QStringLiteral("raw")},
            {QStringLiteral("format"), format},
            {QStringLiteral("width"), width},
            {QStringLiteral("height"), height},
            {QStringLiteral("stride"), stride}};
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray array;
    for (int value : values)
        array.append(char(value));
    return array;
}

// KWin's screenshot object as far as the capture uses it, answering in
// one of a few ways.
class FakeKWin : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.ScreenShot2")
public:
    enum class Answer { Picture, Refuse, UnknownScreen, ShortPicture, Silent };
    Answer answer = Answer::Picture;
    QStringList screens; // asked for, in order
    QVariantMap options; // of the last call

public slots:
    QVariantMap CaptureScreen(const QString& name, const QVariantMap& asked,
                              const QDBusUnixFileDescriptor& pipe)
    {
        screens.append(name);
        options = asked;
        switch (answer) {
        case Answer::Refuse:
            sendErrorReply(QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized"),
                           QStringLiteral("The process is not authorized to take a screenshot"));
            return {};
        case Answer::UnknownScreen:
            sendErrorReply(QStringLiteral("org.kde.KWin.ScreenShot2.Error.InvalidScreen"),
                           QStringLiteral("Invalid screen requested"));
            return {};
        case Answer::Silent:
            setDelayedReply(true);
            m_pending.append(message());
            return {};
        case Answer::Picture:
        case Answer::ShortPicture:
            break;
        }
        // Two pixels, RGB32 in the machine's order, as KWin writes them
        // after its answer; the short one breaks off after the first.
        const QByteArray bytes = answer == Answer::Picture
                                     ? bytesOf({0x33, 0x22, 0x11, 0xff, 0x66, 0x55, 0x44, 0xff})
                                     : bytesOf({0x33, 0x22, 0x11, 0xff});
        if (::write(pipe.fileDescriptor(), bytes.constData(), size_t(bytes.size())) != bytes.size())
            qWarning("the fake could not write the picture");
        return {{QStringLiteral("type"), QStringLiteral("raw")},
                {QStringLiteral("format"), uint(QImage::Format_RGB32)},
                {QStringLiteral("width"), 2u},
                {QStringLiteral("height"), 1u},
                {QStringLiteral("stride"), 8u}};
    }

private:
    static QByteArray bytesOf(std::initializer_list<int> values) { return bytes(values); }
    QList<QDBusMessage> m_pending;
};

// Stands in for the portal: one picture of one colour for every screen,
// or, where it fails, none and its reason.
class FallbackCapture final : public ScreenCapture {
public:
    QList<QImage> grabScreens(const QList<QScreen*>& screens) override
    {
        ++asked;
        if (fails)
            return QList<QImage>(screens.size());
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        return QList<QImage>(screens.size(), picture);
    }
    QString failureText() const override
    {
        return fails ? QStringLiteral("the portal's reason") : QString();
    }
    int asked = 0;
    bool fails = false;
};

} // namespace

Q_DECLARE_METATYPE(FakeKWin::Answer)
Q_DECLARE_METATYPE(KWinScreenCapture::Outcome)

class TestKWinScreenshot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void picture_data();
    void picture();
    void refused_data();
    void refused();
    void capture_data();
    void capture();
    void noKWin();
    void fallbackFailure_data();
    void fallbackFailure();
    void refusalToldOnce();

private:
    QTemporaryDir m_dir;
    PrivateBus m_bus;
};

// A bus of our own, on which the fake owns KWin's name through a
// connection of its own.
void TestKWinScreenshot::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString daemon = PrivateBus::daemon();
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed (package dbus-daemon)");
    const QString failure = m_bus.start(daemon, m_dir.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("client")).isConnected());
}

void TestKWinScreenshot::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    m_bus.stop();
}

void TestKWinScreenshot::picture_data()
{
    QTest::addColumn<QVariantMap>("results");
    QTest::addColumn<QByteArray>("pixels"); // as they lie in the pipe
    QTest::addColumn<QRgb>("last");         // the last pixel of the picture

    // QImage's 32-bit formats are words in the machine's order: blue,
    // green, red, alpha in memory here.
    QTest::newRow("RGB32") << answer(QImage::Format_RGB32, 1, 1, 4)
                           << bytes({0x33, 0x22, 0x11, 0xff}) << qRgb(0x11, 0x22, 0x33);
    // An output is opaque: an alpha of zero must not blacken it.
    QTest::newRow("ARGB32 premultiplied, no alpha")
        << answer(QImage::Format_ARGB32_Premultiplied, 1, 1, 4) << bytes({0x33, 0x22, 0x11, 0})
        << qRgb(0x11, 0x22, 0x33);
    QTest::newRow("ARGB32, half alpha") << answer(QImage::Format_ARGB32, 1, 1, 4)
                                        << bytes({0x03, 0x02, 0x01, 0x80}) << qRgb(1, 2, 3);
    QTest::newRow("RGBA8888 premultiplied, no alpha")
        << answer(QImage::Format_RGBA8888_Premultiplied, 1, 1, 4) << bytes({0x11, 0x22, 0x33, 0})
        << qRgb(0x11, 0x22, 0x33);
    QTest::newRow("rows wider than their pixels")
        << answer(QImage::Format_RGB32, 1, 2, 8)
        << bytes({1, 1, 1, 0xff, 9, 9, 9, 9, 0x33, 0x22, 0x11, 0xff, 9, 9, 9, 9})
        << qRgb(0x11, 0x22, 0x33);
    QTest::newRow("RGB888") << answer(QImage::Format_RGB888, 1, 1, 4)
                            << bytes({0x11, 0x22, 0x33, 0}) << qRgb(0x11, 0x22, 0x33);
}

void TestKWinScreenshot::picture()
{
    QFETCH(QVariantMap, results);
    QFETCH(QByteArray, pixels);
    QFETCH(QRgb, last);
    QCOMPARE(kwinRawPictureSize(results), std::optional<qsizetype>(pixels.size()));
    QImage picture = kwinRawPicture(pixels, results);
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    QCOMPARE(picture.size(),
             QSize(results.value("width").toInt(), results.value("height").toInt()));
    QCOMPARE(picture.pixel(picture.width() - 1, picture.height() - 1), last);
    // The picture keeps its own pixels once the pipe's bytes go.
    pixels.fill(0);
    QCOMPARE(picture.pixel(picture.width() - 1, picture.height() - 1), last);
}

void TestKWinScreenshot::refused_data()
{
    QTest::addColumn<QVariantMap>("results");
    QTest::addColumn<QByteArray>("pixels");
    const QByteArray one = bytes({1, 2, 3, 4});
    const QVariantMap fine = answer(QImage::Format_RGB32, 1, 1, 4);
    QTest::newRow("too few bytes") << fine << one.left(3);
    QTest::newRow("too many bytes") << fine << one + one;
    QVariantMap png = fine;
    png.insert(QStringLiteral("type"), QStringLiteral("png"));
    QTest::newRow("not raw") << png << one;
    QVariantMap noStride = fine;
    noStride.remove(QStringLiteral("stride"));
    QTest::newRow("no stride") << noStride << one;
    QTest::newRow("stride shorter than a row") << answer(QImage::Format_RGB32, 2, 1, 4) << one;
    QTest::newRow("no width") << answer(QImage::Format_RGB32, 0, 1, 4) << one;
    QTest::newRow("one bit a pixel") << answer(QImage::Format_Mono, 1, 1, 4) << one;
    QTest::newRow("no format") << answer(QImage::Format_Invalid, 1, 1, 4) << one;
    QTest::newRow("beyond the formats") << answer(1000, 1, 1, 4) << one;
    QTest::newRow("wider than any output")
        << answer(QImage::Format_RGB32, 70000, 1, 280000) << QByteArray(280000, 0);
}

void TestKWinScreenshot::refused()
{
    QFETCH(QVariantMap, results);
    QFETCH(QByteArray, pixels);
    QVERIFY(kwinRawPicture(pixels, results).isNull());
}

void TestKWinScreenshot::capture_data()
{
    QTest::addColumn<FakeKWin::Answer>("answer");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("picture") << FakeKWin::Answer::Picture << Outcome::Captured;
    QTest::newRow("refused") << FakeKWin::Answer::Refuse << Outcome::Refused;
    QTest::newRow("unknown screen") << FakeKWin::Answer::UnknownScreen << Outcome::Failed;
    QTest::newRow("picture cut short") << FakeKWin::Answer::ShortPicture << Outcome::Failed;
    QTest::newRow("no answer") << FakeKWin::Answer::Silent << Outcome::Failed;
}

// Each screen asked for by name, at its device pixels, without the pointer
// and with the program's own windows; whatever KWin does not give, the
// fallback gives, for every screen.
void TestKWinScreenshot::capture()
{
    QFETCH(FakeKWin::Answer, answer);
    QFETCH(Outcome, outcome);

    QDBusConnection service =
        QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("service"));
    const auto disconnect =
        qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("service")); });
    FakeKWin kwin;
    kwin.answer = answer;
    QVERIFY(service.registerObject(QStringLiteral("/org/kde/KWin/ScreenShot2"), &kwin,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QStringLiteral("org.kde.KWin")));

    FallbackCapture portal;
    KWinScreenCapture capture(portal, QDBusConnection(QStringLiteral("client")));
    capture.setTimeout(300ms);
    QElapsedTimer clock;
    clock.start();
    const QList<QImage> pictures = capture.grabScreens(QGuiApplication::screens());
    QVERIFY(clock.elapsed() < 3000);
    QCOMPARE(capture.lastOutcome(), outcome);
    QCOMPARE(kwin.screens.value(0), QGuiApplication::primaryScreen()->name());
    QCOMPARE(kwin.options.value(QStringLiteral("native-resolution")), QVariant(true));
    QCOMPARE(kwin.options.value(QStringLiteral("include-cursor")), QVariant(false));
    QCOMPARE(kwin.options.value(QStringLiteral("hide-caller-windows")), QVariant(false));

    QCOMPARE(pictures.size(), QGuiApplication::screens().size());
    QCOMPARE(portal.asked, outcome == Outcome::Captured ? 0 : 1);
    if (outcome == Outcome::Captured) {
        QCOMPARE(pictures.front().size(), QSize(2, 1));
        QCOMPARE(pictures.front().pixel(1, 0), qRgb(0x44, 0x55, 0x66));
    } else {
        QCOMPARE(pictures.front().pixelColor(0, 0), QColor(Qt::magenta));
    }
}

// Where nothing owns KWin's name, the fallback answers at once.
void TestKWinScreenshot::noKWin()
{
    FallbackCapture portal;
    KWinScreenCapture capture(portal, QDBusConnection(QStringLiteral("client")));
    QElapsedTimer clock;
    clock.start();
    const QList<QImage> pictures = capture.grabScreens(QGuiApplication::screens());
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(capture.lastOutcome(), Outcome::NoService);
    QCOMPARE(portal.asked, 1);
    QCOMPARE(pictures.size(), QGuiApplication::screens().size());
}

void TestKWinScreenshot::fallbackFailure_data()
{
    QTest::addColumn<bool>("kwin"); // false: nothing owns KWin's name
    QTest::newRow("KWin refuses") << true;
    QTest::newRow("no KWin") << false;
}

// Where the fallback fails too, the user is told its reason.
void TestKWinScreenshot::fallbackFailure()
{
    QFETCH(bool, kwin);
    QDBusConnection service =
        QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("service"));
    const auto disconnect =
        qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("service")); });
    FakeKWin fake;
    fake.answer = FakeKWin::Answer::Refuse;
    if (kwin) {
        QVERIFY(service.registerObject(QStringLiteral("/org/kde/KWin/ScreenShot2"), &fake,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(QStringLiteral("org.kde.KWin")));
    }

    FallbackCapture portal;
    portal.fails = true;
    KWinScreenCapture capture(portal, QDBusConnection(QStringLiteral("client")));
    capture.setTimeout(300ms);
    QVERIFY(capture.grabPrimaryScreen().isNull());
    QCOMPARE(portal.asked, 1);
    QCOMPARE(capture.failureText(), QStringLiteral("the portal's reason"));
}

namespace {
QStringList& warnings()
{
    static QStringList said;
    return said;
}
void collectWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        warnings().append(message);
}
} // namespace

// Refused by KWin, the program takes the portal's picture, which shows the
// pointer: the user is told once a run why, and how to get one without.
void TestKWinScreenshot::refusalToldOnce()
{
    QDBusConnection service =
        QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("service"));
    const auto disconnect =
        qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("service")); });
    FakeKWin fake;
    fake.answer = FakeKWin::Answer::Refuse;
    QVERIFY(service.registerObject(QStringLiteral("/org/kde/KWin/ScreenShot2"), &fake,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QStringLiteral("org.kde.KWin")));

    FallbackCapture portal;
    KWinScreenCapture capture(portal, QDBusConnection(QStringLiteral("client")));
    capture.setTimeout(300ms);
    warnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    for (int sniff = 0; sniff < 3; ++sniff)
        QVERIFY(!capture.grabPrimaryScreen().isNull());
    qInstallMessageHandler(previous);
    QCOMPARE(capture.lastOutcome(), Outcome::Refused);
    QCOMPARE(portal.asked, 3);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    QCOMPARE(warnings(), QStringList{QStringLiteral("huelark: ") + kwinRefusedNotice(program)});
    const QString notice = warnings().value(0);
    QVERIFY2(notice.contains(QStringLiteral("Exec=") + program), qPrintable(notice));
    QVERIFY(notice.contains(QLatin1String("shows the pointer")));
}

QTEST_MAIN(TestKWinScreenshot)
#include "tst_kwinscreenshot.moc"
