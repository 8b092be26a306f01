// SPDX-License-Identifier: MIT
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

// The options QGuiApplication and QApplication read and remove themselves,
// with whether each takes a value. A session manager restarts the program
// with -session, and a user may start it with -platform or -display.
struct QtOption {
    // Written without dashes: QCommandLineOption refuses a name that begins with one.
    const char* name;
    // Decides whether the next argument belongs to the option. With false for platform, "-platform
    // offscreen" would leave "offscreen" as a positional argument and be turned away as
    // unexpected.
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
    // A single dash introduces a whole word here, so -help works like --help, while -hv is one
    // unknown option, not -h and -v together.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and end.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the program's version and end.")};
    QCommandLineOption sniff{
        QStringLiteral("sniff"),
        QStringLiteral("Take one color from the screen without the main window and print it: "
                       "click a pixel (status 0) or press Escape (status 1, nothing printed). "
                       "If the screen cannot be captured or the color cannot be written, the "
                       "error goes to standard error and the status is 1. huelark.cfg is "
                       "neither read nor written.")};
    // The last argument, the value's name, is what makes the option take a value; --format at the
    // end of the line then fails in parse(). The default, web, comes from StartRequest's
    // initializer, not from the parser.
    QCommandLineOption format{QStringLiteral("format"),
                              QStringLiteral("With --sniff, how the color is printed: web "
                                             "(#FF6600, the default), rgb ((255, 102, 0)) or bgr "
                                             "($0066FF), as the color box menu copies it."),
                              QStringLiteral("form")};
};

// The forms --format takes, as the box menu's copy commands write them.
struct FormatName {
    const char* name;
    StartRequest::Format format;
};
// A form added here also needs its name in the help text above and in the "Unknown format"
// message, and a case in SniffText.
constexpr FormatName kFormats[] = {
    {"web", StartRequest::Format::Web},
    {"rgb", StartRequest::Format::Rgb},
    {"bgr", StartRequest::Format::Bgr},
};

// After the options in --help: what a one-shot sniff is for.
const QString kHelpEnd =
    QStringLiteral("\nTo take a color with a keyboard shortcut, bind the desktop's shortcut to\n"
                   "one of these commands, which put the color on the clipboard:\n"
                   "  sh -c 'huelark --sniff | wl-copy -n'                   (Wayland)\n"
                   "  sh -c 'huelark --sniff | xclip -selection clipboard -r' (X11)\n"
                   "(wl-copy comes with the wl-clipboard package, xclip with xclip.)\n");

// Declares Qt's options only so that parse() accepts them; their values are never read here.
void addQtOptions(QCommandLineParser& parser)
{
    for (const QtOption& qtOption : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qtOption.name));
        // A value name is what tells the parser to expect a value; the word itself is not shown,
        // as the option is hidden.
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

// Nothing is printed and the program is not ended here: the outcome, errors included, goes back in
// the StartRequest for the caller to act on.
StartRequest ReadCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's own options are written with one dash; so may ours be.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "A color picker for web developers: one window with one current color, a screen\n"
        "sniffer and a palette of ten named colors, kept in\n"
        "$XDG_CONFIG_HOME/huelark/huelark.cfg (~/.config/huelark/huelark.cfg)."));
    const OwnOptions own;
    // An option of OwnOptions is known to the parser only once it is added; left out, parse()
    // would report it as unknown.
    parser.addOption(own.help);
    parser.addOption(own.version);
    parser.addOption(own.sniff);
    parser.addOption(own.format);
    addQtOptions(parser);

    // Starts as Window, Web and status 0, which is what a command line without the program's own
    // options returns.
    StartRequest request;
    const QString name = programName(arguments);
    // Stays empty while the command line is acceptable. The first check that fails supplies the
    // message, so "huelark red --format rgb" complains of 'red' and not of the missing --sniff.
    QString problem;
    if (!parser.parse(arguments))
        problem = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        problem = QStringLiteral("Unexpected argument '%1'.")
                      .arg(parser.positionalArguments().constFirst());
    else if (parser.isSet(own.format) && !parser.isSet(own.sniff))
        problem = QStringLiteral("--format is an option of --sniff.");
    else if (parser.isSet(own.format)) {
        // When --format is repeated, value() gives the last one.
        const QString wanted = parser.value(own.format);
        const auto* known =
            std::find_if(std::begin(kFormats), std::end(kFormats), [&](const FormatName& form) {
                // The match is exact, case included: "RGB" is an unknown format.
                return wanted == QLatin1String(form.name);
            });
        if (known == std::end(kFormats))
            problem = QStringLiteral("Unknown format '%1' (web, rgb or bgr).").arg(wanted);
        else
            request.format = known->format;
    }
    // Comes before the help, so a faulty line is refused even with --help in it: "--help --format
    // rgb" ends with kUsageStatus.
    if (!problem.isEmpty()) {
        request.mode = StartRequest::Mode::Print;
        request.status = kUsageStatus;
        // Both texts go in through one arg() call, so a "%1" the user typed, quoted in the
        // problem, is not itself replaced.
        request.standardError = QStringLiteral("%1: %2\nUsage: %1 [options]\n"
                                               "Try '%1 --help' for more information.\n")
                                    .arg(name, problem);
        return request;
    }
    // Help wins over version, and version over the sniff; both leave status at 0.
    if (parser.isSet(own.help)) {
        request.mode = StartRequest::Mode::Print;
        request.standardOutput = parser.helpText() + kHelpEnd;
    } else if (parser.isSet(own.version)) {
        request.mode = StartRequest::Mode::Print;
        request.standardOutput = QStringLiteral("%1 %2\n").arg(
            QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    } else if (parser.isSet(own.sniff)) {
        request.mode = StartRequest::Mode::Sniff;
    }
    return request;
}
