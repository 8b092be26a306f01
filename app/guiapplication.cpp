// SPDX-License-Identifier: MIT
#include "app/guiapplication.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

// A message Qt gave while the application was being made, kept until it is
// clear whether the display could be reached.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    QByteArray function;
    QByteArray category;
    int line;
    QString text;
};

QList<HeldMessage>& heldMessages()
{
    static QList<HeldMessage> messages;
    return messages;
}

// The X display that Qt's -display option names, which Qt takes before
// DISPLAY; read before Qt removes its options from argv.
QString& givenXDisplay()
{
    static QString display;
    return display;
}

void noteGivenXDisplay(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-display" || argument == "--display")
            givenXDisplay() = QString::fromLocal8Bit(argv[i + 1]);
    }
}

// The platforms Qt tried, in order, as its plugin loader reported them.
QStringList triedPlatforms()
{
    static const QRegularExpression tried(QStringLiteral("platform plugin \"([^\"]+)\""));
    QStringList platforms;
    for (const HeldMessage& held : std::as_const(heldMessages())) {
        const QRegularExpressionMatch match = tried.match(held.text);
        if (match.hasMatch() && !platforms.contains(match.captured(1)))
            platforms << match.captured(1);
    }
    return platforms;
}

// What could not be reached, by the display each platform Qt tried would
// have used: a connection problem names the display, and a display that
// was never named says so rather than blaming the other one.
QString noDisplayText()
{
    const QString x = givenXDisplay().isEmpty() ? qEnvironmentVariable("DISPLAY") : givenXDisplay();
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (x.isEmpty() && wayland.isEmpty())
        return QStringLiteral(
            "no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    QStringList platforms = triedPlatforms();
    if (platforms.isEmpty())
        platforms << (x.isEmpty() ? QStringLiteral("wayland") : QStringLiteral("xcb"));
    QStringList targets;
    for (const QString& platform : std::as_const(platforms)) {
        if (platform == QLatin1String("xcb"))
            targets << (x.isEmpty() ? QStringLiteral("an X display (DISPLAY is not set)")
                                    : QStringLiteral("the display %1").arg(x));
        else if (platform.startsWith(QLatin1String("wayland")))
            // Qt's Wayland client falls back on wayland-0 as libwayland does.
            targets << QStringLiteral("the Wayland display %1")
                           .arg(wayland.isEmpty() ? QStringLiteral("wayland-0") : wayland);
        else
            targets << QStringLiteral("the platform %1").arg(platform);
    }
    return QStringLiteral("cannot connect to ") + targets.join(QStringLiteral(", nor to "));
}

void sayNoDisplay()
{
    std::fprintf(stderr, "huelark: %s\n", noDisplayText().toLocal8Bit().constData());
    std::fflush(nullptr);
    std::_Exit(kNoDisplayStatus);
}

// The messages held back, given to Qt's usual output as they came.
void releaseMessages()
{
    for (const HeldMessage& held : std::as_const(heldMessages())) {
        const QMessageLogContext context(held.file.constData(), held.line,
                                         held.function.constData(), held.category.constData());
        qt_message_output(held.type, context, held.text);
    }
    heldMessages().clear();
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // A platform that could not start is what a missing display causes;
    // any other fatal message goes out as Qt gives it, after those before.
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin")))
        sayNoDisplay();
    heldMessages().append(
        {type, context.file, context.function, context.category, context.line, text});
    if (type == QtFatalMsg) {
        qInstallMessageHandler(nullptr);
        releaseMessages();
    }
}

} // namespace

std::unique_ptr<QApplication> MakeGuiApplication(int& argc, char** argv)
{
    noteGivenXDisplay(argc, argv);
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    releaseMessages();
    return app;
}
