// SPDX-License-Identifier: MIT
// KWin's screenshot service without KWin: the raw picture it writes to the
// pipe, as its answer describes it, and the capture against a fake KWin on
// a private bus (what it asks for, refusals, failures, the bounded wait,
// and the portal taking over). Real copies are checked in a headless KWin
// by tst_kdesniff. The screens are two small ones (kwin_outputs.json), so
// that the fake can write a whole picture into the pipe at once.
#include "platform/capture/kwin/kwinrefusal_p.h"
#include "platform/capture/kwin/kwinscreenshot_p.h"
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
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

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

// An output of `width` x `height` device pixels at scale 1.
OutputShape output(int width, int height)
{
    return {width, height, 1.0, width, height};
}

// The output the answer describes.
OutputShape outputOf(const QVariantMap& results)
{
    return output(results.value(QStringLiteral("width")).toInt(),
                  results.value(QStringLiteral("height")).toInt());
}

// KWin's screenshot object as far as the capture uses it, answering in
// one of a few ways. Like KWin, it answers and writes the picture to the
// pipe; its screens are small enough for the pipe to take a whole picture.
class FakeKWin : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.ScreenShot2")
public:
    enum class Answer {
        Picture,
        Refuse,
        UnknownScreen,
        ShortPicture,
        Silent,
        // What no output of these screens can answer.
        WiderPicture,
        NarrowerPicture,
        HugeStride,
        TallAndThin,
        BytesBeyond,
        Flood,
    };
    Answer answer = Answer::Picture;
    QStringList screens; // asked for, in order
    QVariantMap options; // of the last call
    qint64 flooded = 0;  // bytes the flood got into the pipe

    ~FakeKWin() override
    {
        for (const Flood& flood : m_floods)
            ::close(flood.fd);
    }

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
        default:
            break;
        }
        QSize size;
        for (const QScreen* screen : QGuiApplication::screens())
            if (screen->name() == name)
                size = screen->size();
        uint stride = uint(size.width()) * 4;
        if (answer == Answer::WiderPicture || answer == Answer::NarrowerPicture) {
            size.rwidth() += answer == Answer::WiderPicture ? 1 : -1;
            stride = uint(size.width()) * 4;
        } else if (answer == Answer::HugeStride) {
            stride = 4294967292u;
        } else if (answer == Answer::TallAndThin) {
            size = QSize(1, 65536);
            stride = 4294967292u;
        }
        // RGB32 in the machine's order; the first two pixels tell the rows
        // apart from the padding.
        const qint64 claimed = qint64(stride) * size.height();
        QByteArray picture(claimed > (64 << 20) ? 8 : qsizetype(claimed), '\0');
        picture.replace(0, 8, bytesOf({0x33, 0x22, 0x11, 0xff, 0x66, 0x55, 0x44, 0xff}));
        if (answer == Answer::ShortPicture)
            picture.chop(stride);
        else if (answer == Answer::BytesBeyond)
            picture.append('\x7f');
        if (answer == Answer::Flood) {
            flood(pipe.fileDescriptor());
        } else if (::write(pipe.fileDescriptor(), picture.constData(), size_t(picture.size())) !=
                   picture.size()) {
            qWarning("the fake could not write the picture");
        }
        return {{QStringLiteral("type"), QStringLiteral("raw")},
                {QStringLiteral("format"), uint(QImage::Format_RGB32)},
                {QStringLiteral("width"), uint(size.width())},
                {QStringLiteral("height"), uint(size.height())},
                {QStringLiteral("stride"), stride}};
    }

private:
    static QByteArray bytesOf(std::initializer_list<int> values) { return bytes(values); }

    // Bytes without end, before the answer and after it, whenever the
    // pipe has room, until the reader goes.
    struct Flood {
        int fd;
        std::shared_ptr<QSocketNotifier> writable;
    };

    void flood(int pipe)
    {
        const int fd = ::fcntl(pipe, F_DUPFD_CLOEXEC, 0);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        auto writable = std::make_shared<QSocketNotifier>(fd, QSocketNotifier::Write);
        QSocketNotifier* notifier = writable.get();
        connect(notifier, &QSocketNotifier::activated, this,
                [this, fd, notifier] { pour(fd, *notifier); });
        m_floods.push_back({fd, std::move(writable)});
        pour(fd, *notifier);
    }

    void pour(int fd, QSocketNotifier& writable)
    {
        const QByteArray chunk(1 << 16, '\x5a');
        for (;;) {
            const ssize_t put = ::write(fd, chunk.constData(), size_t(chunk.size()));
            if (put > 0) {
                flooded += put;
                continue;
            }
            if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            writable.setEnabled(false); // the reader has gone
            return;
        }
    }

    QList<QDBusMessage> m_pending;
    std::vector<Flood> m_floods;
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
Q_DECLARE_METATYPE(OutputShape)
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
    void fractionalOutput_data();
    void fractionalOutput();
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
    QCOMPARE(QGuiApplication::screens().size(), 2);
    // The flood writes on after the capture has closed its end.
    std::signal(SIGPIPE, SIG_IGN);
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
    // Rows padded as a graphics driver aligns them.
    QTest::newRow("rows padded to 256 bytes")
        << answer(QImage::Format_RGB32, 1, 1, 256)
        << bytes({0x33, 0x22, 0x11, 0xff}) + QByteArray(252, 9) << qRgb(0x11, 0x22, 0x33);
}

void TestKWinScreenshot::picture()
{
    QFETCH(QVariantMap, results);
    QFETCH(QByteArray, pixels);
    QFETCH(QRgb, last);
    QCOMPARE(kwinRawPictureSize(results, outputOf(results)),
             std::optional<qsizetype>(pixels.size()));
    QImage picture = kwinRawPicture(pixels, results, outputOf(results));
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
    QTest::addColumn<OutputShape>("output"); // the output KWin was asked for
    const QByteArray one = bytes({1, 2, 3, 4});
    const QVariantMap fine = answer(QImage::Format_RGB32, 1, 1, 4);
    QTest::newRow("too few bytes") << fine << one.left(3) << output(1, 1);
    QTest::newRow("too many bytes") << fine << one + one << output(1, 1);
    QVariantMap png = fine;
    png.insert(QStringLiteral("type"), QStringLiteral("png"));
    QTest::newRow("not raw") << png << one << output(1, 1);
    QVariantMap noStride = fine;
    noStride.remove(QStringLiteral("stride"));
    QTest::newRow("no stride") << noStride << one << output(1, 1);
    QTest::newRow("stride shorter than a row")
        << answer(QImage::Format_RGB32, 2, 1, 4) << one << output(2, 1);
    QTest::newRow("no width") << answer(QImage::Format_RGB32, 0, 1, 4) << one << output(0, 1);
    QTest::newRow("one bit a pixel") << answer(QImage::Format_Mono, 1, 1, 4) << one << output(1, 1);
    QTest::newRow("no format") << answer(QImage::Format_Invalid, 1, 1, 4) << one << output(1, 1);
    QTest::newRow("beyond the formats") << answer(1000, 1, 1, 4) << one << output(1, 1);
    QTest::newRow("wider than any output") << answer(QImage::Format_RGB32, 70000, 1, 280000)
                                           << QByteArray(280000, 0) << output(70000, 1);
    // What the answer claims must be the output's own.
    QTest::newRow("wider than the output")
        << answer(QImage::Format_RGB32, 2, 1, 8) << one + one << output(1, 1);
    QTest::newRow("taller than the output")
        << answer(QImage::Format_RGB32, 1, 2, 4) << one + one << output(1, 1);
    QTest::newRow("the output at its logical size")
        << answer(QImage::Format_RGB32, 800, 600, 3200) << QByteArray(3200 * 600, 0)
        << OutputShape{800, 600, 2.0, 1600, 1200};
    QTest::newRow("rows padded past 256 bytes")
        << answer(QImage::Format_RGB32, 1, 1, 260) << QByteArray(260, 0) << output(1, 1);
    // 2.8e14 bytes, were they believed.
    QTest::newRow("4 GiB rows, 65536 of them")
        << answer(QImage::Format_RGB32, 1, 65536, 4294967292u) << one << output(1, 65536);
    QTest::newRow("a fractional output, a pixel too wide")
        << answer(QImage::Format_RGB32, 1281, 1, 5124) << QByteArray(5124, 0)
        << OutputShape{731, 1, 1.75, 1279, 2};
}

void TestKWinScreenshot::refused()
{
    QFETCH(QVariantMap, results);
    QFETCH(QByteArray, pixels);
    QFETCH(OutputShape, output);
    QVERIFY(kwinRawPicture(pixels, results, output).isNull());
}

void TestKWinScreenshot::fractionalOutput_data()
{
    QTest::addColumn<int>("width"); // device pixels KWin answers with
    // Qt says 731 logical columns at 1.75, which Qt takes back to 1279
    // device columns; the output may have 1279 or 1280.
    QTest::newRow("as Qt has it") << 1279;
    QTest::newRow("the output's own") << 1280;
}

void TestKWinScreenshot::fractionalOutput()
{
    QFETCH(int, width);
    const OutputShape output{731, 1, 1.75, 1279, 2};
    const QVariantMap results = answer(QImage::Format_RGB32, uint(width), 2, uint(width) * 4);
    QCOMPARE(kwinRawPictureSize(results, output), std::optional<qsizetype>(width * 4 * 2));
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
    QTest::newRow("a column wider than the output")
        << FakeKWin::Answer::WiderPicture << Outcome::Failed;
    QTest::newRow("a column narrower than the output")
        << FakeKWin::Answer::NarrowerPicture << Outcome::Failed;
    QTest::newRow("the output's size with 4 GiB rows")
        << FakeKWin::Answer::HugeStride << Outcome::Failed;
    QTest::newRow("1 x 65536 with 4 GiB rows") << FakeKWin::Answer::TallAndThin << Outcome::Failed;
    QTest::newRow("a byte beyond the picture") << FakeKWin::Answer::BytesBeyond << Outcome::Failed;
    QTest::newRow("a flood into the pipe") << FakeKWin::Answer::Flood << Outcome::Failed;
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
    for (int i = 0; i < pictures.size(); ++i) {
        if (outcome == Outcome::Captured) {
            QCOMPARE(pictures[i].size(), QGuiApplication::screens().at(i)->size());
            QCOMPARE(pictures[i].pixel(1, 0), qRgb(0x44, 0x55, 0x66));
        } else {
            QCOMPARE(pictures[i].pixelColor(0, 0), QColor(Qt::magenta));
        }
    }
    // Nothing is read before the answer says how much comes, and nothing
    // past it: into each output's pipe the flood got no further than the
    // pipe holds (1 MiB at most) and that output's picture.
    if (answer == FakeKWin::Answer::Flood) {
        qint64 most = 0;
        for (const QScreen* screen : QGuiApplication::screens())
            most += (1 << 20) + qint64(screen->size().width()) * screen->size().height() * 4 + 1;
        QVERIFY2(kwin.flooded <= most, qPrintable(QString::number(kwin.flooded)));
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

int main(int argc, char** argv)
{
    // Two small outputs side by side, whose pictures fit in a pipe.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" HUELARK_KWIN_OUTPUTS);
    QGuiApplication app(argc, argv);
    TestKWinScreenshot test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_kwinscreenshot.moc"
