// SPDX-License-Identifier: MIT
#include "kwinshown.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Fetches the picture of one KWin output, with the description coming over D-Bus and the pixels
// through a pipe. kwinShows() hands KWin the write end, reads the other end until it closes, and
// uses the map in the reply to turn the bytes into an RGB32 image of its own. Failures return a
// null image through failed(), which stores the reason only if the caller passed a place for it;
// on success that text is left untouched.
QImage failed(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return {};
}

} // namespace

QString kwinVirtualOutput(int index)
{
    return QStringLiteral("Virtual-%1").arg(index);
}

QImage kwinShows(const QString& output, QString* error)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return failed(error, QStringLiteral("no pipe"));
    // KWin answers before it writes the picture, and closes the pipe after;
    // the message's copy of the write end goes with the message.
    const QDBusMessage reply = [&] {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
            QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureScreen"));
        const QVariantMap options{{QStringLiteral("native-resolution"), true},
                                  {QStringLiteral("include-cursor"), false},
                                  {QStringLiteral("hide-caller-windows"), false}};
        // The descriptor object holds a duplicate, so ours can be closed at once. Any write end
        // left open here would keep the read loop from ever seeing the end.
        message << output << options << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
        ::close(ends[1]);
        // Blocking with the pipe still unread works only because the answer comes before the
        // pixels, which could otherwise fill the pipe and stall both sides.
        return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
    }();
    QByteArray bytes;
    if (reply.type() == QDBusMessage::ReplyMessage) {
        char chunk[1 << 16];
        for (;;) {
            // A read may return less than a chunk, and an interrupted one is repeated. Any other
            // error ends the loop, leaving too few bytes for the size check below.
            const ssize_t got = ::read(ends[0], chunk, sizeof chunk);
            if (got > 0)
                bytes.append(chunk, got);
            else if (got == 0 || errno != EINTR)
                break;
        }
    }
    ::close(ends[0]);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return failed(error, QStringLiteral("KWin: %1").arg(reply.errorMessage()));
    // A missing key reads as 0 or an empty text, which the check on type, width and height turns
    // away.
    const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().front());
    const int width = results.value(QStringLiteral("width")).toInt();
    const int height = results.value(QStringLiteral("height")).toInt();
    const qsizetype stride = results.value(QStringLiteral("stride")).toLongLong();
    auto format = QImage::Format(results.value(QStringLiteral("format")).toInt());
    // An output is opaque whatever alpha KWin's buffer carries: read as
    // alpha it would darken premultiplied pixels.
    if (format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied)
        format = QImage::Format_RGB32;
    // The stride is a row's length in bytes: 1920 by 1080 pixels with a stride of 7680 need 7680 *
    // 1080 = 8294400 bytes.
    if (results.value(QStringLiteral("type")).toString() != QLatin1String("raw") || width <= 0 ||
        height <= 0 || bytes.size() < stride * height)
        return failed(error, QStringLiteral("KWin's answer is no picture of %1 bytes: %2")
                                 .arg(bytes.size())
                                 .arg(QStringList(results.keys()).join(QLatin1Char(' '))));
    // This only wraps the bytes without copying them. Converting to the format it already has
    // would still share them, hence the explicit copy for RGB32.
    const QImage view(reinterpret_cast<const uchar*>(bytes.constData()), width, height, stride,
                      format);
    // The picture owns its pixels: the bytes go with this call.
    return view.format() == QImage::Format_RGB32 ? view.copy()
                                                 : view.convertToFormat(QImage::Format_RGB32);
}
