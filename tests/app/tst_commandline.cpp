// SPDX-License-Identifier: MIT
// The command line as a user or a script meets it: the program started
// with each command line and no display, its exit status and what it
// prints, and that it leaves nothing behind, neither in the folder it was
// started in nor in its home.
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// A regular expression, hence the doubled backslashes. arg() puts its text into the pattern at %1
// unchanged, so a row must escape dots and brackets in the message it passes.
const QString kUsageError = QStringLiteral(
    "huelark: %1\nUsage: huelark \\[options\\]\nTry 'huelark --help' for more information.\n");
// Pins the layout and the option names but leaves the wording free: [^\n]+ stands for one line of
// text, and ( {10,}[^\n]+\n)+ for one or more continuation lines indented by at least ten spaces.
// \S* admits a path before the program's name.
const QString kHelp = QStringLiteral(
    "Usage: \\S*huelark \\[options\\]\n[^\n]+\n(.+\n)*\nOptions:\n"
    "  -h, --help +Show this help and end.\n  -v, --version +Show the program's version and "
    "end.\n  --sniff +Take one color from the screen [^\n]+\n( {10,}[^\n]+\n)+"
    "  --format <form> +With --sniff, [^\n]+\n( {10,}[^\n]+\n)+\n"
    "To take a color with a keyboard shortcut[^\n]+\n[^\n]+\n"
    "  sh -c 'huelark --sniff \\| wl-copy -n' +\\(Wayland\\)\n"
    "  sh -c 'huelark --sniff \\| xclip -selection clipboard -r' \\(X11\\)\n"
    "\\(wl-copy comes with the wl-clipboard package, xclip with xclip\\.\\)\n");
const QString kVersion = QStringLiteral("Huelark " HUELARK_VERSION "\n");

// Every file and folder under path, by relative name.
QStringList everythingUnder(const QString& path)
{
    QStringList found;
    // Hidden is what brings in names such as .config, which a plain listing leaves out; without
    // NoDotAndDotDot the entries "." and ".." would be reported as leftovers.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(path).relativeFilePath(it.next());
    return found;
}

} // namespace

// Both tests are table driven: Qt Test calls the _data slot first, then the test once for each
// row. Each row starts a fresh process in temporary folders of its own, so rows share no state and
// can run alone or in any order.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void run_data();
    void run();
    void unwritableOutput_data();
    void unwritableOutput();
};

// Values are streamed in the order of the columns, and run() fetches them by the same names and
// types. A new column needs a value in each row.
void TestCommandLine::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    // "" none, NAME=VALUE pairs split by spaces, else the value of DISPLAY.
    QTest::addColumn<QString>("display");
    // 0 for help and version, 2 for a mistake in the command line, 1 when no display can be
    // reached.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // patterns for the whole text
    // Matched as a whole like output, so "" demands that nothing was printed there.
    QTest::addColumn<QString>("errors");

    QTest::newRow("--help") << QStringList{"--help"} << "" << 0 << kHelp << "";
    QTest::newRow("-h") << QStringList{"-h"} << "" << 0 << kHelp << "";
    QTest::newRow("--version") << QStringList{"--version"} << "" << 0 << kVersion << "";
    QTest::newRow("-v") << QStringList{"-v"} << "" << 0 << kVersion << "";
    QTest::newRow("--bogus") << QStringList{"--bogus"} << "" << 2 << ""
                             << kUsageError.arg("Unknown option 'bogus'\\.");
    QTest::newRow("-x") << QStringList{"-x"} << "" << 2 << ""
                        << kUsageError.arg("Unknown option 'x'\\.");
    // The later mistake wins over --version: status 2, and no version on standard output.
    QTest::newRow("--version --bogus") << QStringList{"--version", "--bogus"} << "" << 2 << ""
                                       << kUsageError.arg("Unknown option 'bogus'\\.");
    QTest::newRow("a file name") << QStringList{"palette.hlk"} << "" << 2 << ""
                                 << kUsageError.arg("Unexpected argument 'palette\\.hlk'\\.");
    QTest::newRow("--display without its value")
        << QStringList{"--display"} << "" << 2 << ""
        << kUsageError.arg("Missing value after '--display'\\.");
    // A one-shot sniff's options; a mistake in them needs no display.
    QTest::newRow("--sniff --help") << QStringList{"--sniff", "--help"} << "" << 0 << kHelp << "";
    QTest::newRow("--format without --sniff")
        << QStringList{"--format", "rgb"} << "" << 2 << ""
        << kUsageError.arg("--format is an option of --sniff\\.");
    QTest::newRow("--sniff --format hsv")
        << QStringList{"--sniff", "--format", "hsv"} << "" << 2 << ""
        << kUsageError.arg("Unknown format 'hsv' \\(web, rgb or bgr\\)\\.");
    // Format names are case sensitive. The row above already pins the list of formats, so the rest
    // of the line is left open here.
    QTest::newRow("--sniff --format WEB") << QStringList{"--sniff", "--format", "WEB"} << "" << 2
                                          << "" << kUsageError.arg("Unknown format 'WEB' [^\n]*");
    QTest::newRow("--sniff --format without its value")
        << QStringList{"--sniff", "--format"} << "" << 2 << ""
        << kUsageError.arg("Missing value after '--format'\\.");
    QTest::newRow("--sniff and a file name")
        << QStringList{"--sniff", "palette.hlk"} << "" << 2 << ""
        << kUsageError.arg("Unexpected argument 'palette\\.hlk'\\.");
    QTest::newRow("--sniff, no display") << QStringList{"--sniff"} << "" << 1 << ""
                                         << "huelark: no display [^\n]*\n";
    QTest::newRow("--sniff --format bgr, an X display nobody serves")
        << QStringList{"--sniff", "--format", "bgr"} << ":4711" << 1 << ""
        << "huelark: cannot connect to the display :4711\n";
    QTest::newRow("no display")
        << QStringList{} << "" << 1 << ""
        << "huelark: no display to show the window on \\(neither DISPLAY nor WAYLAND_DISPLAY is "
           "set\\)\n";
    // Qt's own options still reach Qt, and still need a display.
    QTest::newRow("-platform xcb, no display") << QStringList{"-platform", "xcb"} << "" << 1 << ""
                                               << "huelark: no display [^\n]*\n";
    QTest::newRow("an X display nobody serves") << QStringList{} << ":4711" << 1 << ""
                                                << "huelark: cannot connect to the display :4711\n";
    // The display Qt was told to use is the one that could not be reached,
    // whatever the environment says.
    QTest::newRow("-display, no DISPLAY") << QStringList{"-display", ":4712"} << "" << 1 << ""
                                          << "huelark: cannot connect to the display :4712\n";
    // The two numbers differ so that the message shows which one was used: 4712 from the
    // arguments, not 4711 from the environment.
    QTest::newRow("--sniff --display, another DISPLAY")
        << QStringList{"--sniff", "--display", ":4712"} << ":4711" << 1 << ""
        << "huelark: cannot connect to the display :4712\n";
    // The "=" makes run() set WAYLAND_DISPLAY from this text and leave DISPLAY unset.
    QTest::newRow("a Wayland display nobody serves")
        << QStringList{"-platform", "wayland"} << "WAYLAND_DISPLAY=huelark-none" << 1 << ""
        << "huelark: cannot connect to the Wayland display huelark-none\n";
    // Qt tries X11 when told to, and DISPLAY is what it lacks.
    QTest::newRow("X11 asked for, only a Wayland display")
        << QStringList{"-platform", "xcb"} << "WAYLAND_DISPLAY=huelark-none" << 1 << ""
        << "huelark: cannot connect to an X display \\(DISPLAY is not set\\)\n";
}

// Builds a controlled environment, runs the program to its end, then checks status, both outputs
// and the folder. A failed check returns at once, and the temporary folders are removed by their
// destructors.
void TestCommandLine::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Inside the start folder, so that one listing at the end covers both places.
    const QString home = folder.filePath("home");
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Values from the tester's own session would change the outcome: a real DISPLAY could open a
    // window, and an XDG_CONFIG_HOME elsewhere would send files where the last check does not
    // look.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                             "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert("HOME", home);
    // "WAYLAND_DISPLAY=huelark-none" has its "=" at index 15, so left(15) is the name and mid(16)
    // the value. ":4711" has none and becomes DISPLAY as it is.
    if (display.contains('=')) {
        for (const QString& pair : display.split(' ')) {
            // Only the first "=" divides a pair, so a value may hold another one, but not a space.
            const qsizetype equals = pair.indexOf('=');
            environment.insert(pair.left(equals), pair.mid(equals + 1));
        }
    } else if (!display.isEmpty()) {
        environment.insert("DISPLAY", display);
    }
    // A runtime folder of its own, where no Wayland display is served.
    QTemporaryDir runtime;
    // Kept apart from the start folder, so that its path does not show up in the final listing.
    QVERIFY(runtime.isValid());
    environment.insert("XDG_RUNTIME_DIR", runtime.path());

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    // HUELARK_BIN has to name the program under test.
    program.start(qEnvironmentVariable("HUELARK_BIN"), arguments);
    // Fails for a program that could not start as well as for one still running after 30 seconds,
    // such as one that opened its window; errorString() tells which.
    QVERIFY2(program.waitForFinished(30000), qPrintable(program.errorString()));
    const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString printedErrors = QString::fromLocal8Bit(program.readAllStandardError());

    // Comes before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    // Without the anchors a pattern could match anywhere in the text, and an empty one would
    // accept any output.
    QVERIFY2(
        QRegularExpression(QRegularExpression::anchoredPattern(output)).match(printed).hasMatch(),
        qPrintable(printed));
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(errors))
                 .match(printedErrors)
                 .hasMatch(),
             qPrintable(printedErrors));
    // The home made above is the one entry allowed. A settings file would add names such as
    // "home/.config" and fail the row.
    QCOMPARE(everythingUnder(folder.path()), QStringList{"home"});
}

// Output that does not reach its place is a failure, said on standard
// error; a one-shot sniff whose colour could not be printed does not even
// start, so it needs no display here.
void TestCommandLine::unwritableOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("closed"); // standard output closed, else /dev/full
    // Plain text here, compared exactly, not a pattern.
    QTest::addColumn<QString>("errors");

    // Opening /dev/full succeeds and each write to it fails with ENOSPC, whose system message ends
    // the line.
    QTest::newRow("--version, full")
        << QStringList{"--version"} << false << "huelark: cannot write: No space left on device\n";
    QTest::newRow("--help, full") << QStringList{"--help"} << false
                                  << "huelark: cannot write: No space left on device\n";
    QTest::newRow("--version, closed")
        << QStringList{"--version"} << true << "huelark: cannot write: standard output is closed\n";
    QTest::newRow("--sniff, closed")
        << QStringList{"--sniff"} << true
        << "huelark: cannot write the color: standard output is closed\n";
}

// Runs like run(), but with standard output spoiled before the program starts. Every row must end
// with status 1, so the table has no column for it.
void TestCommandLine::unwritableOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, closed);
    QFETCH(QString, errors);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("WAYLAND_DISPLAY");
    // A display nobody serves: had --sniff gone on to connect, the error would name :4711 and not
    // the closed output.
    environment.insert("DISPLAY", ":4711");
    environment.insert("HOME", folder.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    // The modifier runs in the child process after QProcess has set up its channels and before the
    // program is loaded, so the test's own standard output stays open. Only calls allowed between
    // fork and exec belong in it.
    if (closed)
        program.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    else
        program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(qEnvironmentVariable("HUELARK_BIN"), arguments);
    QVERIFY2(program.waitForFinished(30000), qPrintable(program.errorString()));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // Checked before the exit code, so that a failing row shows what the program said.
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), errors);
    QCOMPARE(program.exitCode(), 1);
}

// No application object is made: waitForFinished() needs no event loop, and the test itself runs
// without a display.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
