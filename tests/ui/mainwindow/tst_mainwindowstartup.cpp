// SPDX-License-Identifier: MIT
// Start-up from the settings file, the tip bar, the close, and the error
// report. Where the program has to end for real (Cancel in the report) or
// the screen has to report another resolution, the test runs a copy of
// itself as a child process in a scratch folder.
#include "common/filebytes.h"
#include "controls/tpanel.h"
#include "controls/tshape.h"
#include "controls/tspinedit.h"
#include "platform/errorreport.h"
#include "storage/xmlpropstorage.h"
#include "support/fakeservices.h"
#include "support/testwindow.h"
#include "support/windowviews.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QUrl>
#include <cstdio>

namespace {
// Starts the main window against settings files laid out in a scratch folder and compares what it
// shows, reports and writes back with expected values. A test prepares the folder first, then the
// fake services, then the window, because building the window already reads the settings and may
// raise an error report. Reports land in the fake dialogs, and a Cancel that would end the process
// only raises a counter. Cases that need a real exit or another resolution go through runChild,
// which starts this same program with an environment variable set; main sees it and hands over to
// childMain instead of the tests.
constexpr const char* kChildVariable = "HUELARK_STARTUP_CHILD";

// The colours the boxes are designed with, which only a failed start-up leaves.
const QStringList kDesignedBoxColors{"#00FF00", "#FFFF00", "#FF4C00", "#FF0000", "#800080",
                                     "#0000FF", "#00FFFF", "#800000", "#FFFFFF", "#000000"};

// Reads each brush back as web text, so expected lists can be written as "#RRGGBB". The order is
// that of Boxes(): index 0 belongs to Color1 and index 9 to Color10, which is why tests index with
// box - 1.
QStringList boxColors(const TFrmMain& frm)
{
    QStringList colors;
    for (const TShape* box : frm.Boxes())
        colors << QString::fromStdString(TColorToWeb(box->BrushColor()));
    return colors;
}

// Uses the same order as boxColors, so one index addresses a box's colour and its name.
QStringList boxHints(const TFrmMain& frm)
{
    QStringList hints;
    for (const TShape* box : frm.Boxes())
        hints << box->Hint();
    return hints;
}

// The placeholder takes the text of the web field alone. A stored colour that is not applied
// leaves everything else black while its raw text still appears there, so "#12" gives a line
// ending in "web #12".
const QString kBlackViews = "panel #000000 caption #FFFFFF spins 0,0,0 tracks 0,0,0 dec 0 web %1";

// One tick of Timer1, delivered the way the event loop delivers it.
void tick(QTimer* timer)
{
    // QTimer emits its timeout only for an event that carries its own id, so the timer must be
    // running when the id is read. sendEvent delivers synchronously, so there is no wait for the
    // interval.
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

// The initial values double as the failure result: an exit code of -1 with empty texts means that
// the child did not start, did not finish in time or crashed. No test expects -1, so such a run
// cannot pass.
struct ChildResult {
    int exitCode = -1;
    QString output;
    QString errors;
};

ChildResult runChild(const QString& mode, const QString& folder, const QString& fontDpi = {},
                     const QString& scaleFactor = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildVariable, mode);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    if (!fontDpi.isEmpty()) {
        // Without Qt's own scaling the screen reports this resolution.
        environment.insert("QT_ENABLE_HIGHDPI_SCALING", "0");
        environment.insert("QT_FONT_DPI", fontDpi);
    }
    if (!scaleFactor.isEmpty())
        environment.insert("QT_SCALE_FACTOR", scaleFactor);
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(folder);
    child.start(QCoreApplication::applicationFilePath(), {});
    ChildResult result;
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = child.exitCode();
    result.output = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    result.errors = QString::fromUtf8(child.readAllStandardError());
    return result;
}

// The child's side: start the main window in the current folder. "cancel"
// answers the error report with Cancel and, should the program still be
// running afterwards, closes the window; "close" closes it at once; "size"
// prints the window's size.
int childMain(const QByteArray& mode)
{
    FakeServices fakes;
    if (mode == "cancel")
        fakes.dialogs.errorAnswers.enqueue(false);
    TestWindow window;
    if (mode == "cancel" || mode == "close") {
        window.frm.close();
        return 0;
    }
    std::printf("%dx%d\n", window.frm.width(), window.frm.height());
    return 0;
}
} // namespace

class TestMainWindowStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void noSettingsFile();
    void storedColor_data();
    void storedColor();
    void boxNames();
    void storedPosition_data();
    void storedPosition();
    void unreadableFile_data();
    void unreadableFile();
    void badBoxColor_data();
    void badBoxColor();
    void rescaleAtStart_data();
    void rescaleAtStart();
    void failedStartKeepsTheDesignedPosition_data();
    void failedStartKeepsTheDesignedPosition();

    void tips();
    void firstTipAfterFifteenSeconds();

    void quitAndCloseBox();
    void failedClose_data();
    void failedClose();

    void errorReportText_data();
    void errorReportText();
    void errorReportChoice_data();
    void errorReportChoice();
    void guardedHandler();
    void cancelEndsProgram_data();
    void cancelEndsProgram();
    void earlierFileTakenOver();
    void lookupErrorReported();

private:
    // Number of times Cancel asked for the program to end. init() sets it back before each test
    // function and each data row, so tests can compare with 0 or 1 directly.
    int m_terminations = 0;
};

void TestMainWindowStartup::initTestCase()
{
    // Cancel in the report only counts here; the real action ends the
    // process, which the child runs check.
    SetErrorReportTerminate([this] { ++m_terminations; });
    // Tests close their only window and carry on. With the default setting that close would ask
    // the application to quit while later tests still need it.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestMainWindowStartup::init()
{
    m_terminations = 0;
}

void TestMainWindowStartup::noSettingsFile()
{
    // The scratch folder also becomes the current folder, so it must exist before the window looks
    // for its settings.
    ScratchFolder folder;
    QVERIFY(folder.isValid());
    FakeServices fakes;
    TestWindow window;
    const TFrmMain& frm = window.frm;

    QVERIFY(fakes.dialogs.errorTexts.isEmpty());
    // These are the defaults for missing keys. They differ from the designed position (484, 366),
    // which stays only when reading the file fails, so the two outcomes can be told apart.
    QCOMPARE(frm.pos(), QPoint(200, 200));
    QCOMPARE(frm.size(), QSize(354, 233)); // 96 dpi: nothing rescaled
    QCOMPARE(currentViews(frm), kBlackViews.arg("#000000"));
    QCOMPARE(boxColors(frm), kDefaultBoxColors);
    QCOMPARE(boxHints(frm), kDefaultBoxNames);
    QCOMPARE(frm.Color8->toolTip(), QStringLiteral("#800000 Dark Red"));
    QCOMPARE(frm.TipIndex, 0);
    // The index of the last tip, not the count: seven tips are numbered 0 to 6.
    QCOMPARE(frm.LastTipIndex, 6);
    QVERIFY(frm.LastDecText.isEmpty());
    // Reading creates no file.
    QVERIFY(folder.entries().isEmpty());
}

void TestMainWindowStartup::storedColor_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("views");

    // The caption is the inverse of the panel colour: 255-255, 255-102 and 255-0 give 0, 153 and
    // 255, or #0099FF. The decimal field is 255*65536 + 102*256 + 0 = 16737792.
    QTest::newRow("web form") << "#FF6600"
                              << "panel #FF6600 caption #0099FF spins 255,102,0 tracks 255,102,0 "
                                 "dec 16737792 web #FF6600";
    QTest::newRow("too short") << "#12" << kBlackViews.arg("#12");
    QTest::newRow("lower case") << "#ff6600" << kBlackViews.arg("#ff6600");
    // The field's limit binds typing only.
    QTest::newRow("longer than the field")
        << "#FF6600 and more" << kBlackViews.arg("#FF6600 and more");
    // An empty value that is present differs from a missing key: the web field ends up empty
    // instead of showing #000000.
    QTest::newRow("empty") << "" << kBlackViews.arg("");
}

void TestMainWindowStartup::storedColor()
{
    QFETCH(QString, stored);
    QFETCH(QString, views);

    ScratchFolder folder;
    QVERIFY(folder.writeSettings(settingsFile({{"Color", stored.toUtf8()}})));
    FakeServices fakes;
    TestWindow window;

    QVERIFY(fakes.dialogs.errorTexts.isEmpty());
    QCOMPARE(currentViews(window.frm), views);
    QCOMPARE(boxColors(window.frm), kDefaultBoxColors);
}

void TestMainWindowStartup::boxNames()
{
    ScratchFolder folder;
    QVERIFY(folder.writeSettings(settingsFile(
        {{"Color4Name", ""}, {"Color6Name", "no code &amp; &lt;b&gt;"}, {"Color6", "#123456"}})));
    FakeServices fakes;
    TestWindow window;

    QStringList hints = kDefaultBoxNames;
    hints[3] = "";
    hints[5] = "no code & <b>";
    QCOMPARE(boxHints(window.frm), hints);
    QVERIFY(window.frm.Color4->toolTip().isEmpty());
    QCOMPARE(window.frm.Color6->toolTip(), hints[5]);
    QCOMPARE(webOf(window.frm.Color6->BrushColor()), QStringLiteral("#123456"));
}

void TestMainWindowStartup::storedPosition_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("on screen") << "10"
                               << "20" << QPoint(10, 20);
    // The position is taken as stored, with no clamping to the visible desktop, and the close
    // writes the same numbers back.
    QTest::newRow("far off every screen") << "-5000"
                                          << "90000" << QPoint(-5000, 90000);
    // The trailing space in "12 " is enough to make the value invalid. Each coordinate then falls
    // back to 200, and no error is raised.
    QTest::newRow("not numbers") << "left"
                                 << "12 " << QPoint(200, 200);
}

void TestMainWindowStartup::storedPosition()
{
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(QPoint, expected);

    ScratchFolder folder;
    QVERIFY(folder.writeSettings(
        settingsFile({{"WinPosX", left.toUtf8()}, {"WinPosY", top.toUtf8()}})));
    FakeServices fakes;
    TestWindow window;
    QCOMPARE(window.frm.pos(), expected);

    // The close stores the position as it stands.
    QVERIFY(window.frm.close());
    QCOMPARE(folder.readSettings(), closedSettingsFile(expected.x(), expected.y(), "#000000",
                                                       kDefaultBoxColors, kDefaultBoxNames));
}

void TestMainWindowStartup::unreadableFile_data()
{
    QTest::addColumn<QByteArray>("content");
    // Empty: a parse error, checked by its form; %1 stands for the file.
    QTest::addColumn<QString>("message");

    QTest::newRow("wrong root element")
        << QByteArray("<?xml version=\"1.0\"?>\r\n<config>\r\n  <root Color=\"#FF6600\" "
                      "WinPosX=\"1\"/>\r\n</config>\r\n")
        << "XML file has wrong root element name";
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("unclosed element")
        << QByteArray("<?xml version=\"1.0\"?>\r\n<CONFIG>\r\n  <root Color=\"#FF6600\"")
        << QString();
    // Readable, but with the program's own keys the close could never
    // write it again.
    const qsizetype fill =
        qsizetype(kMaxStoreFileSize) - settingsFile({{"Color1Name", ""}, {"WinPosX", "1"}}).size();
    QTest::newRow("exactly at the size limit")
        << settingsFile({{"Color1Name", QByteArray(fill, 'x')}, {"WinPosX", "1"}})
        << "The colors and names in \"%1\" are too long: the settings file could not "
           "hold them";
}

void TestMainWindowStartup::unreadableFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    ScratchFolder folder;
    QVERIFY(folder.writeSettings(content));
    FakeServices fakes;
    TestWindow window;
    const TFrmMain& frm = window.frm;

    QCOMPARE(fakes.dialogs.errorTexts.size(), 1);
    QCOMPARE(fakes.dialogs.errorTitles, QStringList{"Huelark"});
    if (!message.isEmpty()) {
        QCOMPARE(fakes.dialogs.errorTexts.first(), reportText(message.arg(folder.settingsPath())));
    } else {
        const QString address = QUrl::fromLocalFile(folder.settingsPath()).toString();
        const QRegularExpression form(
            "^In '" + QRegularExpression::escape(address) +
            "' \\(line \\d+ pos \\d+\\): [^\\n]+\\n\\nPress OK to ignore and risk data "
            "corruption\\.\\nPress Cancel to kill the program\\.$");
        QVERIFY2(form.match(fakes.dialogs.errorTexts.first()).hasMatch(),
                 qPrintable(fakes.dialogs.errorTexts.first()));
    }
    QCOMPARE(m_terminations, 0);

    // Nothing was applied: the window shows what it was designed with.
    QCOMPARE(frm.pos(), QPoint(484, 366));
    QCOMPARE(currentViews(frm), kBlackViews.arg("#000000"));
    QCOMPARE(boxColors(frm), kDesignedBoxColors);
    QCOMPARE(boxHints(frm), QStringList(10, QString()));
    QCOMPARE(frm.LastTipIndex, 6); // the tip bar still works

    // The close replaces the bad file with the window's values.
    QVERIFY(window.frm.close());
    QCOMPARE(folder.readSettings(), closedSettingsFile(484, 366, "#000000", kDesignedBoxColors,
                                                       QStringList(10, QString())));
}

void TestMainWindowStartup::badBoxColor_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message"); // empty: no report
    QTest::addColumn<QString>("shown");

    // The byte pairs are swapped before the conversion, from red-green-blue to blue-green-red, so
    // "#GG0000" is reported as "$0000GG". The box keeps its designed colour #00FF00 and does not
    // get its default.
    QTest::newRow("first box") << 1 << "#GG0000"
                               << "\"$0000GG\" is an invalid integer"
                               << "#00FF00";
    // Only the first six digits are swapped; the rest of the text stays attached and makes the
    // number invalid. Box 10 is the last one, so this also covers an error with no box after it.
    QTest::newRow("last box") << 10 << "#FF6600 Orange"
                              << "\"$0066FF Orange\" is an invalid integer"
                              << "#000000";
    // Box colours take no IsHex test: lower case is read as it stands.
    QTest::newRow("lower case") << 4 << "#ff00aa" << QString() << "#FF00AA";
}

void TestMainWindowStartup::badBoxColor()
{
    QFETCH(int, box);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    QFETCH(QString, shown);

    // One bad stored colour costs that box its colour, nothing more.
    const QByteArray key = "Color" + QByteArray::number(box);
    ScratchFolder folder;
    QVERIFY(folder.writeSettings(settingsFile({{"Color", "#336699"},
                                               {key, stored.toUtf8()},
                                               {key + "Name", "mine"},
                                               {"Color5", "#123456"},
                                               {"Color5Name", "witness"},
                                               {"WinPosX", "30"}})));
    FakeServices fakes;
    TestWindow window;
    const TFrmMain& frm = window.frm;

    QCOMPARE(fakes.dialogs.errorTexts,
             message.isEmpty() ? QStringList() : QStringList{reportText(message)});
    QStringList colors = kDefaultBoxColors;
    colors[box - 1] = shown;
    colors[4] = "#123456";
    QCOMPARE(boxColors(frm), colors);
    QStringList hints = kDefaultBoxNames;
    hints[box - 1] = "mine";
    hints[4] = "witness";
    QCOMPARE(boxHints(frm), hints);
    QCOMPARE(frm.x(), 30);
    QCOMPARE(webOf(frm.PanelColor->Color()), QStringLiteral("#336699"));
    QCOMPARE(frm.TxtDec->text(), QStringLiteral("3368601"));
}

void TestMainWindowStartup::rescaleAtStart_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no settings file
    QTest::addColumn<QString>("fontDpi");
    QTest::addColumn<QString>("size");

    QTest::newRow("96 dpi") << QByteArray() << "96"
                            << "354x233";
    // Sizes grow by dpi/96 and are rounded: 354*1.25 = 442.5 becomes 443, and 233*1.25 = 291.25
    // becomes 291.
    QTest::newRow("120 dpi") << QByteArray() << "120"
                             << "443x291";
    // At a factor of 1.5 the width is exactly 531, and the height of 349.5 goes up to 350.
    QTest::newRow("144 dpi") << QByteArray() << "144"
                             << "531x350";
    // A colour that is not applied does not count as a failed read, so the window is still
    // rescaled.
    QTest::newRow("120 dpi, colour not applied") << settingsFile({{"Color", "#12"}}) << "120"
                                                 << "443x291";
    // A file that cannot be parsed ends the start-up steps before the rescaling, so the designed
    // size stays even at 120 dpi.
    QTest::newRow("120 dpi, bad file") << QByteArray("<CONFIG>") << "120"
                                       << "354x233";
}

void TestMainWindowStartup::rescaleAtStart()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fontDpi);
    QFETCH(QString, size);

    ScratchFolder folder;
    if (!content.isEmpty())
        QVERIFY(folder.writeSettings(content));
    const ChildResult result = runChild("size", QDir::currentPath(), fontDpi);
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    QCOMPARE(result.output, size);
}

// The designed position is in the screen's own pixels, as a stored one
// is: after a failed start-up the window stands at 484, 366 on the screen
// whatever its resolution or Qt's scaling, and the close stores that.
void TestMainWindowStartup::failedStartKeepsTheDesignedPosition_data()
{
    QTest::addColumn<QString>("fontDpi");
    QTest::addColumn<QString>("scaleFactor");
    QTest::newRow("96 dpi") << "96"
                            << "";
    QTest::newRow("120 dpi") << "120"
                             << "";
    QTest::newRow("144 dpi") << "144"
                             << "";
    QTest::newRow("scaled by 1.25") << ""
                                    << "1.25";
    QTest::newRow("scaled by 1.5") << ""
                                   << "1.5";
    QTest::newRow("scaled by 2") << ""
                                 << "2";
}

void TestMainWindowStartup::failedStartKeepsTheDesignedPosition()
{
    QFETCH(QString, fontDpi);
    QFETCH(QString, scaleFactor);

    ScratchFolder folder;
    QVERIFY(folder.writeSettings("<CONFIG>"));
    const ChildResult result = runChild("close", QDir::currentPath(), fontDpi, scaleFactor);
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    QCOMPARE(folder.readSettings(), closedSettingsFile(484, 366, "#000000", kDesignedBoxColors,
                                                       QStringList(10, QString())));
}

void TestMainWindowStartup::tips()
{
    ScratchFolder folder;
    FakeServices fakes;
    TestWindow window;
    const TFrmMain& frm = window.frm;

    QCOMPARE(frm.Memo1->toPlainText().split('\n'), kTips);
    QCOMPARE(frm.Label4->text(), kTips[0]);
    QCOMPARE(frm.Timer1->interval(), 15000);
    QCOMPARE(frm.Timer1->timerType(), Qt::PreciseTimer);
    QVERIFY(frm.Timer1->isActive());
    // Seven ticks run through the list and back to its first line.
    for (int i = 1; i <= 7; ++i) {
        tick(frm.Timer1);
        QCOMPARE(frm.Label4->text(), kTips[i % 7]);
        QCOMPARE(frm.TipIndex, i % 7);
    }
}

// The first tip comes when 15 seconds have passed, not before: a coarse
// timer would round its tick to a whole second, up to half a second early.
void TestMainWindowStartup::firstTipAfterFifteenSeconds()
{
    ScratchFolder folder;
    FakeServices fakes;
    QElapsedTimer clock;
    clock.start();
    TestWindow window;
    const TFrmMain& frm = window.frm;
    QTRY_COMPARE_WITH_TIMEOUT(frm.Label4->text(), kTips[1], 17000);
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= 15000, qPrintable(QStringLiteral("first tip after %1 ms").arg(elapsed)));
    QCOMPARE(frm.TipIndex, 1);
}

void TestMainWindowStartup::quitAndCloseBox()
{
    const QByteArray stored = settingsFile({{"WinPosX", "10"},
                                            {"WinPosY", "20"},
                                            {"Color", "#12"},
                                            {"Color4", "#123456"},
                                            {"Color4Name", "mine"},
                                            {"Extra", "gone at close"}});
    QStringList colors = kDefaultBoxColors;
    colors[3] = "#123456";
    QStringList names = kDefaultBoxNames;
    names[3] = "mine";
    const QByteArray expected = closedSettingsFile(10, 20, "#12", colors, names);

    for (const bool viaMenu : {true, false}) {
        ScratchFolder folder;
        QVERIFY(folder.writeSettings(stored));
        FakeServices fakes;
        TestWindow window;
        window.frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.frm));
        if (viaMenu)
            window.frm.MnuQuit->trigger();
        else
            QVERIFY(window.frm.close());
        QVERIFY(!window.frm.isVisible());
        QVERIFY(fakes.dialogs.errorTexts.isEmpty());
        // Nothing lands in the folder the program was started in.
        QVERIFY(folder.entries().isEmpty());
        QCOMPARE(folder.readSettings(), expected);
    }
}

void TestMainWindowStartup::failedClose_data()
{
    QTest::addColumn<bool>("directory"); // else a link into a folder that does not exist
    QTest::addColumn<bool>("cancel");

    QTest::newRow("folder in the way, OK") << true << false;
    QTest::newRow("folder in the way, Cancel") << true << true;
    QTest::newRow("link to nowhere, OK") << false << false;
}

void TestMainWindowStartup::failedClose()
{
    QFETCH(bool, directory);
    QFETCH(bool, cancel);

    ScratchFolder folder;
    FakeServices fakes;
    TestWindow window;
    const QString settings = folder.settingsPath();
    if (directory)
        QVERIFY(QDir().mkpath(settings));
    else
        QVERIFY(QDir().mkpath(QFileInfo(settings).path()) &&
                QFile::link("missing/huelark.cfg", settings));
    window.frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.frm));
    fakes.dialogs.errorAnswers.enqueue(!cancel);

    QVERIFY(!window.frm.close());
    QVERIFY(window.frm.isVisible());
    // The report names the file by its whole path.
    QCOMPARE(fakes.dialogs.errorTexts,
             QStringList{reportText("Unable to create file \"" + settings + "\"")});
    QCOMPARE(m_terminations, cancel ? 1 : 0);
    QCOMPARE(QFileInfo(settings).isDir(), directory);
    QVERIFY(folder.entries().isEmpty());

    // The next close runs the whole sequence again.
    QVERIFY(QDir().rmdir(settings) || QFile::remove(settings));
    QVERIFY(window.frm.close());
    QVERIFY(!window.frm.isVisible());
    QCOMPARE(folder.readSettings(),
             closedSettingsFile(200, 200, "#000000", kDefaultBoxColors, kDefaultBoxNames));
}

void TestMainWindowStartup::errorReportText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");

    const QString choices = "\n\nPress OK to ignore and risk data corruption.\n"
                            "Press Cancel to kill the program.";
    // The report ends the message with a full stop when it has none. The next two rows fix the
    // limits of that: an existing full stop is not doubled, while any other end, even "!", still
    // gets one, giving "!.".
    QTest::newRow("no full stop") << "Unable to open file \"huelark.cfg\""
                                  << "Unable to open file \"huelark.cfg\"." + choices;
    QTest::newRow("full stop") << "Access denied."
                               << "Access denied." + choices;
    QTest::newRow("other end") << "\"12a\" is an invalid integer!"
                               << "\"12a\" is an invalid integer!." + choices;
}

void TestMainWindowStartup::errorReportText()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(ErrorReportText(message), text);
}

void TestMainWindowStartup::errorReportChoice_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestMainWindowStartup::errorReportChoice()
{
    QFETCH(bool, ok);
    FakeServices fakes;
    fakes.dialogs.errorAnswers.enqueue(ok);
    // Called directly, without a main window, so this covers the report alone: its title, its text
    // and what each answer leads to.
    ReportError("\"12a\" is an invalid integer");
    QCOMPARE(fakes.dialogs.errorTitles, QStringList{"Huelark"});
    QCOMPARE(fakes.dialogs.errorTexts, QStringList{reportText("\"12a\" is an invalid integer")});
    QCOMPARE(m_terminations, ok ? 0 : 1);
}

void TestMainWindowStartup::guardedHandler()
{
    // An error ends the handler at the failing step; what it did before stays done.
    FakeServices fakes;
    QStringList steps;
    // Guarded catches the exception and turns its message into a report, so nothing is thrown into
    // the test itself and the checks below still run.
    Guarded([&] {
        steps << "before";
        throw EConvertError("\"12a\" is an invalid integer");
        steps << "after";
    });
    QCOMPARE(steps, QStringList{"before"});
    QCOMPARE(fakes.dialogs.errorTexts, QStringList{reportText("\"12a\" is an invalid integer")});
}

void TestMainWindowStartup::cancelEndsProgram_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("bad file") << QByteArray("<CONFIG><root Color=\"#FF6600\"");
    // Here the file parses and only one value is bad, so Cancel is tested in the middle of
    // applying settings as well as during parsing.
    QTest::newRow("bad box colour") << settingsFile({{"Color2", "#GG0000"}, {"WinPosX", "7"}});
}

void TestMainWindowStartup::cancelEndsProgram()
{
    // Cancel ends the program at once, without the close, so the file
    // stays as it was.
    QFETCH(QByteArray, content);
    ScratchFolder folder;
    QVERIFY(folder.writeSettings(content));
    const ChildResult result = runChild("cancel", QDir::currentPath());
    QCOMPARE(result.exitCode, EXIT_FAILURE);
    QVERIFY(folder.entries().isEmpty());
    QCOMPARE(folder.readSettings(), content);
}

// An upgrade from a release that kept the file in the home folder: its
// palette shows, the close writes the new file, and the old one stays as
// it was.
void TestMainWindowStartup::earlierFileTakenOver()
{
    ScratchFolder folder;
    const QByteArray earlier = settingsFile({{"Color", "#336699"},
                                             {"Color2", "#ABCDEF"},
                                             {"Color2Name", "#ABCDEF Sky"},
                                             {"WinPosX", "30"}});
    QVERIFY(writeBytes(folder.earlierSettingsPath(), earlier));
    FakeServices fakes;
    {
        TestWindow window;
        QVERIFY(fakes.dialogs.errorTexts.isEmpty());
        QCOMPARE(window.frm.x(), 30);
        QCOMPARE(webOf(window.frm.PanelColor->Color()), QStringLiteral("#336699"));
        QCOMPARE(window.frm.Color2->Hint(), QStringLiteral("#ABCDEF Sky"));
        QVERIFY(window.frm.close());
    }
    QStringList colors = kDefaultBoxColors;
    colors[1] = "#ABCDEF";
    QStringList names = kDefaultBoxNames;
    names[1] = "#ABCDEF Sky";
    QCOMPARE(folder.readSettings(), closedSettingsFile(30, 200, "#336699", colors, names));
    QCOMPARE(readBytes(folder.earlierSettingsPath()), earlier);
    QCOMPARE(QFileInfo(QFileInfo(folder.settingsPath()).path()).permissions(),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                 QFile::WriteUser | QFile::ExeUser);

    // From now on the new file is the one read, whatever the old one says.
    QVERIFY(writeBytes(folder.earlierSettingsPath(), settingsFile({{"Color", "#000001"}})));
    TestWindow again;
    QCOMPARE(webOf(again.frm.PanelColor->Color()), QStringLiteral("#336699"));
}

// A settings file that cannot be looked up is no first start: the report
// names it, the window opens with what it was designed with, and the
// earlier releases' file is not taken in its place.
void TestMainWindowStartup::lookupErrorReported()
{
    ScratchFolder folder;
    QVERIFY(QDir().mkpath(QFileInfo(folder.settingsPath()).path()));
    QVERIFY(QFile::link(folder.settingsPath(), folder.settingsPath()));
    QVERIFY(writeBytes(folder.earlierSettingsPath(), settingsFile({{"Color", "#336699"}})));
    FakeServices fakes;
    TestWindow window;
    QCOMPARE(fakes.dialogs.errorTexts,
             QStringList{reportText("Unable to open file \"" + folder.settingsPath() + "\"")});
    QCOMPARE(currentViews(window.frm), kBlackViews.arg("#000000"));
    QCOMPARE(boxColors(window.frm), kDesignedBoxColors);
    QVERIFY(QFileInfo(folder.settingsPath()).isSymLink());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Read only after the QApplication exists, because the child builds a real window and needs it
    // as much as the tests do.
    const QByteArray childMode = qgetenv(kChildVariable);
    if (!childMode.isEmpty())
        return childMain(childMode);
    TestMainWindowStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowstartup.moc"
