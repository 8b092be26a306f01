// SPDX-License-Identifier: MIT
// The floor for the sniff's picture on Plasma and through the desktop
// portal: the least client that gets the same picture and has it in
// memory, for bench/run-portal-sniff-bench.sh to set beside the program's
// time from the same answer to the overlay's first frame.
//
//   huelark_floorcapture kwin     asks KWin's ScreenShot2 for the first
//                                 screen's picture, as the program does,
//                                 and reads the pipe to its last byte
//   huelark_floorcapture portal   asks the desktop portal for a picture,
//                                 and on its answer decodes the file with
//                                 QImageReader (then removes it)
//
// Prints one line, "answer T done T", the wall-clock times (seconds since
// the epoch, as dbus-monitor stamps them) at which the answer came and the
// picture was in memory; exits 1 when there is no picture.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

double wallClock()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void report(double answer, double done)
{
    std::printf("answer %.6f done %.6f\n", answer, done);
    std::fflush(stdout);
}

int kwin()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    int ends[2];
    if (!screen || ::pipe2(ends, O_CLOEXEC) != 0)
        return 1;
    ::fcntl(ends[0], F_SETPIPE_SZ, 1 << 20);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
        QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureScreen"));
    call << screen->name()
         << QVariantMap{{QStringLiteral("native-resolution"), true},
                        {QStringLiteral("include-cursor"), false},
                        {QStringLiteral("hide-caller-windows"), false}}
         << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
    ::close(ends[1]);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    const double answer = wallClock();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        std::fprintf(stderr, "floorcapture: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().front());
    const std::size_t size = std::size_t(results.value(QStringLiteral("stride")).toUInt()) *
                             results.value(QStringLiteral("height")).toUInt();
    std::vector<char> bytes(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(ends[0], bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 1;
        got += std::size_t(n);
    }
    report(answer, wallClock());
    ::close(ends[0]);
    return 0;
}

class PortalFloor : public QObject {
    Q_OBJECT
public:
    bool ask()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString token = QStringLiteral("floor%1").arg(::getpid());
        const QString path =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        if (!bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"), path,
                         QStringLiteral("org.freedesktop.portal.Request"),
                         QStringLiteral("Response"), this, SLOT(answered(uint, QVariantMap))))
            return false;
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
        call << QString()
             << QVariantMap{{QStringLiteral("handle_token"), token},
                            {QStringLiteral("interactive"), false}};
        return bus.call(call).type() == QDBusMessage::ReplyMessage;
    }

public slots:
    void answered(uint response, const QVariantMap& results)
    {
        const double answer = wallClock();
        const QString file = QUrl(results.value(QStringLiteral("uri")).toString()).toLocalFile();
        const QImage picture = response == 0 ? QImageReader(file).read() : QImage();
        const double done = wallClock();
        QFile::remove(file);
        if (picture.isNull()) {
            QCoreApplication::exit(1);
            return;
        }
        report(answer, done);
        QCoreApplication::exit(0);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("kwin"))
        return kwin();
    if (mode != QLatin1String("portal")) {
        std::fprintf(stderr, "usage: huelark_floorcapture kwin|portal\n");
        return 2;
    }
    PortalFloor floor;
    if (!floor.ask())
        return 1;
    QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}

#include "floorcapture.moc"
