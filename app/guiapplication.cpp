// SPDX-License-Identifier: MIT
#include "app/guiapplication.h"

#include "platform/sessioninfo.h"

#include <QByteArray>
#include <QList>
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

// The display that Qt's -display option names, which Qt takes before
// DISPLAY; read before Qt removes its options from argv.
QString& givenDisplay()
{
    static QString display;
    return display;
}

void noteGivenDisplay(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-display" || argument == "--display")
            givenDisplay() = QString::fromLocal8Bit(argv[i + 1]);
    }
}

void sayNoDisplay()
{
    QStringList told;
    for (const HeldMessage& held : std::as_const(heldMessages()))
        told << held.text;
    std::fprintf(stderr, "huelark: %s\n",
                 SessionInfo::whyNoDisplay(givenDisplay(), told).toLocal8Bit().constData());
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
    noteGivenDisplay(argc, argv);
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    releaseMessages();
    return app;
}
