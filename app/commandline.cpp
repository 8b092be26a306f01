// SPDX-License-Identifier: MIT
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The options QGuiApplication and QApplication read and remove themselves,
// with whether each takes a value. A session manager restarts the program
// with -session, and a user may start it with -platform or -display.
struct QtOption {
    const char* name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"display", true},         {"geometry", true},
    {"style", true},           {"stylesheet", true},
    {"reverse", false},        {"widgetcount", false},
};

// The program's own options, in the order --help lists them. A new option
// is one more entry here and its reading in ReadCommandLine.
struct OwnOptions {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and end.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the program's version and end.")};
};

void addQtOptions(QCommandLineParser& parser)
{
    for (const QtOption& qtOption : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qtOption.name));
        if (qtOption.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

QString programName(const QStringList& arguments)
{
    return arguments.isEmpty() ? QStringLiteral("huelark")
                               : QFileInfo(arguments.constFirst()).fileName();
}

} // namespace

StartRequest ReadCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's own options are written with one dash; so may ours be.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "A color picker for web developers: one window with one current color, a screen\n"
        "sniffer and a palette of ten named colors, kept in huelark.cfg in the folder\n"
        "the program is started from."));
    const OwnOptions own;
    parser.addOption(own.help);
    parser.addOption(own.version);
    addQtOptions(parser);

    StartRequest request;
    const QString name = programName(arguments);
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        const QString problem = parser.positionalArguments().isEmpty()
                                    ? parser.errorText()
                                    : QStringLiteral("Unexpected argument '%1'.")
                                          .arg(parser.positionalArguments().constFirst());
        request.mode = StartRequest::Mode::Print;
        request.status = kUsageStatus;
        request.standardError = QStringLiteral("%1: %2\nUsage: %1 [options]\n"
                                               "Try '%1 --help' for more information.\n")
                                    .arg(name, problem);
        return request;
    }
    if (parser.isSet(own.help)) {
        request.mode = StartRequest::Mode::Print;
        request.standardOutput = parser.helpText();
    } else if (parser.isSet(own.version)) {
        request.mode = StartRequest::Mode::Print;
        request.standardOutput = QStringLiteral("%1 %2\n").arg(
            QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    }
    return request;
}
