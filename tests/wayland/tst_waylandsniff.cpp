// SPDX-License-Identifier: MIT
// Whole sniffs on a real Wayland compositor, the still image coming from
// the real desktop portal. real_portal.sh runs this inside a headless sway
// that shows one colour, HUELARK_DESKTOP_COLOUR (sniff), or on two outputs
// side by side, the second at scale 2, pictures whose pixels name their
// positions (everyOutput). The compositor's pointer is moved and clicked
// through the compositor by the pointer tool, the Sniff button's click
// included. What the outputs show is read back with grim.
#include "platform/capture/portal/portalscreencapture_p.h"
#include "platform/capture/wlroots/waylandscreencapture_p.h"
#include "platform/capture/wlroots/wlrscreencopy_p.h"
#include "platform/capturebackend.h"
#include "platform/sessioninfo.h"
#include "realpointer.h"
#include "sniff/sniffsession.h"
#include "sniff/tfrmpick.h"
#include "sniffrun.h"
#include "support/fakeservices.h"
#include "support/positionpicture.h"
#include "support/testwindow.h"
#include "ufrmmain/ufrmmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

QScreen* primary()
{
    return QGuiApplication::primaryScreen();
}

// The centre of a device pixel of a screen, in logical pixels of the
// screen: the hotspot there has that pixel under it.
QPointF centreOf(QPoint pixel, qreal ratio)
{
    return (QPointF(pixel) + QPointF(0.5, 0.5)) / ratio;
}

// The point nearest to a position that the pointer tool reaches exactly: it
// moves in quarters of a logical pixel.
QPointF quarterNear(QPointF position)
{
    return {std::round(position.x() * 4) / 4, std::round(position.y() * 4) / 4};
}

// Puts the real pointer over the Sniff button, where the compositor shows
// it, and clicks it there: the sniff runs while the click is handled.
// where is set to the point of the layout clicked.
QString clickSniff(RealPointer& pointer, TFrmMain& frm, QPointF* where)
{
    QWindow* window = frm.windowHandle();
    const QPointF local = QPointF(frm.BtnPick->mapTo(&frm, QPoint(0, 0))) +
                          QPointF(frm.BtnPick->width() / 2, frm.BtnPick->height() / 2);
    QString failure = QStringLiteral("sway does not show the main window");
    // The compositor may still place the window anew just after showing
    // it, so the window is looked for until the pointer lands on the button.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTest::qWait(attempt * 50);
        const std::optional<QPointF> inside = swayPointInside(frm);
        if (!inside)
            continue;
        // A move there finds the window's origin in the layout; it lands
        // in the window wherever that is, so any position told will do.
        const int told = pointer.told();
        failure = pointer.move(*inside);
        if (!failure.isEmpty())
            return failure;
        // Where the pointer is already, the move tells nothing new.
        (void)QTest::qWaitFor([&] { return pointer.told() > told; }, 1000);
        if (!pointer.seenIn(window)) {
            failure = QStringLiteral("the main window was not told of the pointer");
            continue;
        }
        *where = *inside - *pointer.seenIn(window) + local;
        failure = pointer.moveTo(*where, window, local);
        if (failure.isEmpty())
            break;
    }
    return failure.isEmpty() ? pointer.click() : failure;
}

} // namespace

class TestWaylandSniff : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sniff_data();
    void sniff();
    void portalPicture();
    void outputCopies();
    void copiesGotReadyBeforehand();
    void everyOutput_data();
    void everyOutput();
    void turnedOutputs();
    void turnedSniff_data();
    void turnedSniff();

private:
    QColor m_desktop;
};

namespace {

// What sway shows on an output until its background client has drawn.
constexpr QRgb kBareOutput = 0xff3f3f3fu;

// Whether every output shows its background yet, as grim reads it back.
bool backgroundsDrawn(const QString& folder)
{
    const QString file = folder + QStringLiteral("/background.png");
    for (QScreen* screen : QGuiApplication::screens()) {
        QProcess::execute(QStringLiteral("grim"), {QStringLiteral("-o"), screen->name(), file});
        const QImage picture(file);
        if (picture.isNull() || picture.pixel(0, 0) == kBareOutput)
            return false;
    }
    return true;
}

} // namespace

void TestWaylandSniff::initTestCase()
{
    if (!SessionInfo::current().waylandClient())
        QSKIP("needs a Wayland compositor (run by real_portal.sh)");
    m_desktop = QColor(qEnvironmentVariable("HUELARK_DESKTOP_COLOUR"));
    QVERIFY2(m_desktop.isValid(), "HUELARK_DESKTOP_COLOUR names the desktop's colour");
    for (QScreen* screen : QGuiApplication::screens())
        qInfo("screen %s at %d,%d %dx%d, scale %g", qPrintable(screen->name()),
              screen->geometry().x(), screen->geometry().y(), screen->geometry().width(),
              screen->geometry().height(), screen->devicePixelRatio());
    // sway starts the background clients on its own time; a copy made
    // before they have drawn shows its bare outputs.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY2(QTest::qWaitFor([&] { return backgroundsDrawn(folder.path()); }, 30000),
             "the outputs never showed their backgrounds");
}

void TestWaylandSniff::sniff_data()
{
    QTest::addColumn<std::optional<QPoint>>("move"); // device pixel of the overlay
    QTest::newRow("move to the desktop, click") << std::optional<QPoint>(QPoint(40, 30));
    // The pointer rests where it clicked the Sniff button.
    QTest::newRow("click without a move") << std::optional<QPoint>();
}

void TestWaylandSniff::sniff()
{
    QFETCH(std::optional<QPoint>, move);

    SniffDesk desk;
    QVERIFY(dynamic_cast<WaylandScreenCapture*>(services().capture));
    RealPointer& pointer = desk.pointer;
    QVERIFY2(pointer.error().isEmpty(), qPrintable(pointer.error()));

    TestWindow window;
    TFrmMain& frm = window.frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));

    const QRect screen = primary()->geometry();
    const qreal ratio = primary()->devicePixelRatio();
    const QSize device = screen.size() * ratio;
    QRgb expected = m_desktop.rgb();
    QPointF button; // where the Sniff button was clicked, in the layout

    SniffRun run = overlaySniff(frm);
    run.whileUp = [&] {
        TFrmPick& pick = *frm.FrmPick;
        QVERIFY(QTest::qWaitForWindowExposed(&pick));
        // The compositor, not the program, puts the overlay over the
        // whole primary screen.
        QVERIFY(QTest::qWaitFor(
            [&] { return pick.isFullScreen() && pick.geometry().size() == screen.size(); }));
        QCOMPARE(pick.windowHandle()->screen(), primary());

        QVERIFY(frm.BmpScreen);
        QCOMPARE(frm.BmpScreen->size(), device);
        QCOMPARE(frm.BmpScreen->pixelColor(0, 0), m_desktop);
        QCOMPARE(frm.BmpScreen->pixelColor(device.width() - 1, device.height() - 1), m_desktop);

        if (move) {
            const QPointF local = centreOf(*move, ratio);
            const QString failure =
                pointer.moveTo(QPointF(screen.topLeft()) + local, pick.windowHandle(), local);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        } else {
            // Until the compositor shows the overlay, the pointer's
            // input goes to the main window, which the sniff blocks.
            const QPointF local = button - QPointF(screen.topLeft());
            QVERIFY(
                QTest::qWaitFor([&] { return pointer.seenIn(pick.windowHandle()).has_value(); }));
            QCOMPARE(*pointer.seenIn(pick.windowHandle()), local);
            // The overlay's entry tells the program where the pointer
            // is, which it knows of no other way, and the still image
            // shows the Sniff button there.
            const QPoint under(int(std::floor(local.x() * ratio)),
                               int(std::floor(local.y() * ratio)));
            QTRY_COMPARE(QPoint(frm.PickX, frm.PickY), under);
            expected = frm.BmpScreen->pixel(under);
            // Else the case could not tell the pointer's pixel from the
            // centre, where a sniff starts that knows no pointer.
            QVERIFY(expected != frm.BmpScreen->pixel(device.width() / 2, device.height() / 2));
        }
        const QString failure = pointer.click();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The sniff ends once this returns to its event loop.
        QVERIFY(QTest::qWaitFor([&] { return !run.up(); }));
    };
    run.start = [&] { return clickSniff(pointer, frm, &button); };
    const QString failure = runSniff(run);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QCOMPARE(desk.fakes.dialogs.errorTexts, QStringList());
    QVERIFY(!frm.FrmPick);
    QCOMPARE(frm.TxtWeb->text(), webOf(expected));
}

// Where the compositor copies no output on its own (GNOME, KDE), the
// portal's picture stands in; sway offers both, so the portal is asked
// here directly.
void TestWaylandSniff::portalPicture()
{
    PortalScreenCapture portal;
    const QList<QImage> pictures = portal.grabScreens({primary()});
    QCOMPARE(portal.lastOutcome(), PortalScreenCapture::Outcome::Captured);
    QCOMPARE(pictures.size(), 1);
    const QImage& picture = pictures.front();
    QCOMPARE(picture.size(), primary()->geometry().size() * primary()->devicePixelRatio());
    QCOMPARE(picture.pixelColor(0, 0), m_desktop);
    QCOMPARE(picture.pixelColor(picture.width() - 1, picture.height() - 1), m_desktop);
}

namespace {

constexpr int kOutputWidth = 1920; // device pixels of each output
constexpr int kOutputHeight = 1080;

// The output of a case's screen number: HEADLESS-1, HEADLESS-2.
QScreen* outputScreen(int index)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QStringLiteral("HEADLESS-%1").arg(index + 1))
            return screen;
    return nullptr;
}

// What an output shows, in its device pixels, as the compositor has it.
QImage outputPicture(QScreen* screen, const QString& file)
{
    QProcess::execute(QStringLiteral("grim"), {QStringLiteral("-o"), screen->name(), file});
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

struct Move {
    int screen;
    QPoint pixel;
};

// True while the sniff shows its overlays, at least count of them.
bool overlaysUp(const TFrmMain& frm, int count)
{
    return frm.Sniff && int(frm.Sniff->Screens().size()) >= count &&
           frm.Sniff->Screens().front().overlay &&
           frm.Sniff->Screens().front().overlay->isVisible();
}

// A sniff over count outputs, up while their overlays show; closing the
// first overlay closes the others. Drawing them all takes a software
// renderer a while.
SniffRun outputsSniff(TFrmMain& frm, int count)
{
    SniffRun run;
    run.up = [&frm, count] { return overlaysUp(frm, count); };
    run.close = [&frm] {
        if (frm.Sniff)
            frm.Sniff->Abort();
    };
    run.limitMs = 60000;
    return run;
}

} // namespace

// Each output copied on its own, at its own device pixels, in the order
// asked; an output that is not there gives no pictures at all.
void TestWaylandSniff::outputCopies()
{
    if (!outputScreen(0) || !outputScreen(1))
        QSKIP("needs the outputs HEADLESS-1 and HEADLESS-2 (run by real_portal.sh)");
    const QList<QImage> pictures =
        copyWaylandOutputs({QStringLiteral("HEADLESS-2"), QStringLiteral("HEADLESS-1")});
    QCOMPARE(pictures.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const int output = 1 - i;
        QCOMPARE(pictures[i].format(), QImage::Format_RGB32);
        const QString difference =
            firstDifference(pictures[i], positionPicture({kOutputWidth, kOutputHeight},
                                                         {output * kOutputWidth, 0}));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    QCOMPARE(copyWaylandOutputs({QStringLiteral("HEADLESS-1"), QStringLiteral("HEADLESS-9")}),
             QList<QImage>());
}

namespace {

// The memory of this process that was made for the compositor's copies:
// each mapping's first and last address.
QList<std::pair<quintptr, quintptr>> screencopyMappings()
{
    QList<std::pair<quintptr, quintptr>> mappings;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return mappings;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (!line.contains("memfd:huelark-screencopy"))
            continue;
        const QList<QByteArray> range = line.left(line.indexOf(' ')).split('-');
        mappings.append({range[0].toULongLong(nullptr, 16), range[1].toULongLong(nullptr, 16)});
    }
    return mappings;
}

bool inMappings(const QList<std::pair<quintptr, quintptr>>& mappings, const uchar* address)
{
    const auto at = reinterpret_cast<quintptr>(address);
    return std::any_of(mappings.begin(), mappings.end(),
                       [at](const auto& m) { return at >= m.first && at < m.second; });
}

} // namespace

// Got ready on the sniff's hint: a connection and a buffer per output as
// the compositor asks for it, which the next grab uses, and which are given
// back if no grab comes.
void TestWaylandSniff::copiesGotReadyBeforehand()
{
    if (!outputScreen(0) || !outputScreen(1))
        QSKIP("needs the outputs HEADLESS-1 and HEADLESS-2 (run by real_portal.sh)");
    PortalScreenCapture portal;
    WaylandScreenCapture capture(portal);
    QVERIFY(!capture.waitsForDesktop());
    const int before = int(screencopyMappings().size());

    // The compositor tells each output's buffer in the event loop.
    capture.prepare();
    QTRY_COMPARE(int(screencopyMappings().size()), before + 2);
    capture.dropPrepared();
    QCOMPARE(int(screencopyMappings().size()), before);

    capture.prepare();
    QTRY_COMPARE(int(screencopyMappings().size()), before + 2);
    const QList<std::pair<quintptr, quintptr>> ready = screencopyMappings();
    {
        const QList<QImage> pictures = capture.grabScreens({outputScreen(1), outputScreen(0)});
        QCOMPARE(pictures.size(), 2);
        QCOMPARE(portal.lastOutcome(), PortalScreenCapture::Outcome::Captured);
        QVERIFY(!capture.waitsForDesktop());
        // Neither output is turned, so each picture lies over the memory
        // that was got ready for it, and no other memory was made.
        QCOMPARE(screencopyMappings(), ready);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(inMappings(ready, pictures[i].constBits()));
            const QString difference =
                firstDifference(pictures[i], positionPicture({kOutputWidth, kOutputHeight},
                                                             {(1 - i) * kOutputWidth, 0}));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }
    // The grab took it all: nothing is held once its pictures have gone.
    QCOMPARE(int(screencopyMappings().size()), before);
    capture.dropPrepared();
    QCOMPARE(int(screencopyMappings().size()), before);
}

void TestWaylandSniff::everyOutput_data()
{
    QTest::addColumn<QList<Move>>("moves");
    QFile file(QStringLiteral(":/two_monitor_cases.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('|'));
        QList<Move> moves;
        for (const QString& move : parts.value(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList fields = move.split(QRegularExpression(QStringLiteral("[:,]")));
            moves.append({fields[0].toInt(), QPoint(fields[1].toInt(), fields[2].toInt())});
        }
        QTest::newRow(qPrintable(parts[0])) << moves;
    }
}

void TestWaylandSniff::everyOutput()
{
    QFETCH(QList<Move>, moves);
    if (!outputScreen(0) || !outputScreen(1))
        QSKIP("needs the outputs HEADLESS-1 and HEADLESS-2 (run by real_portal.sh)");

    SniffDesk desk;
    RealPointer& pointer = desk.pointer;
    QVERIFY2(pointer.error().isEmpty(), qPrintable(pointer.error()));

    // Each output's picture names its own device pixels, the second's
    // counted on from the first's right edge.
    QList<QImage> pictures;
    for (int i = 0; i < 2; ++i)
        pictures.append(positionPicture({kOutputWidth, kOutputHeight}, {i * kOutputWidth, 0}));

    // sway opens a window on the output with the focus, which the pointer
    // of the last case may have taken to the second.
    QProcess::execute(QStringLiteral("swaymsg"),
                      {QStringLiteral("focus"), QStringLiteral("output"), outputScreen(0)->name()});
    TestWindow window;
    TFrmMain& frm = window.frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));

    const Move last = moves.last();
    QRgb taken = 0;
    QPointF button; // where the Sniff button was clicked, in the layout
    SniffRun run = outputsSniff(frm, 2);
    run.whileUp = [&] {
        // The main window, its frame and the pointer over the Sniff
        // button were on the first output when it was copied.
        const QPointF origin = button - QPointF(frm.BtnPick->mapTo(&frm, QPoint(0, 0))) -
                               QPointF(frm.BtnPick->width() / 2.0, frm.BtnPick->height() / 2.0);
        const QRect mainWindow =
            QRectF(origin, QSizeF(frm.size())).toAlignedRect().adjusted(-40, -40, 40, 40);
        // Every output has its overlay, its still image at its own
        // device pixels, and the image is what the output showed.
        QList<TFrmPick*> overlays{nullptr, nullptr};
        QList<QImage> stills{QImage(), QImage()};
        QList<SniffArea> areas{SniffArea(), SniffArea()};
        for (const SniffScreen& sniffed : frm.Sniff->Screens()) {
            const int index = sniffed.screen == outputScreen(0) ? 0 : 1;
            QVERIFY(QTest::qWaitForWindowExposed(sniffed.overlay));
            QVERIFY(QTest::qWaitFor([&] {
                return sniffed.overlay->isFullScreen() &&
                       sniffed.overlay->windowHandle()->screen() == sniffed.screen;
            }));
            overlays[index] = sniffed.overlay;
            areas[index] = sniffed.area;
            const QImage& still = *sniffed.still;
            stills[index] = still;
            QCOMPARE(still.size(), QSize(kOutputWidth, kOutputHeight));
            QImage expected = pictures[index];
            if (index == 0) // the main window's area, as the still has it
                QPainter(&expected).drawImage(mainWindow, still, mainWindow);
            const QString difference = firstDifference(still, expected);
            QVERIFY2(
                difference.isEmpty(),
                qPrintable(
                    QStringLiteral("still image of output %1: %2").arg(index + 1).arg(difference)));
        }
        QVERIFY(overlays[0] && overlays[1]);

        for (const Move& move : moves) {
            TFrmPick* pick = overlays[move.screen];
            // A pointer that rests is hidden, and one that lands on the
            // other output's window in one step is told where with the
            // entry alone.
            for (const QPoint pixel : stepsOnto(move.pixel)) {
                const QPointF local = quarterNear(centreOf(pixel, areas[move.screen].ratio));
                const QString failure =
                    pointer.moveTo(QPointF(areas[move.screen].geometry.topLeft()) + local,
                                   pick->windowHandle(), local);
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
            }
            QTRY_COMPARE(QPoint(frm.PickX, frm.PickY), move.pixel);
            QCOMPARE(frm.Sniff->Screens()[frm.Sniff->Current()].screen, outputScreen(move.screen));
            QCOMPARE(frm.BmpScreen, frm.Sniff->Screens()[frm.Sniff->Current()].still.get());
        }
        // The compositor shows a window's new frame when it has drawn
        // it, which a software renderer on two outputs takes a while
        // for, and it hides the pointer after it has rested a moment.
        for (int i = 0; i < 2; ++i) {
            const QImage expected = i == last.screen
                                        ? withPreview(stills[i], stills[i].rect(), last.pixel,
                                                      outputScreen(i)->devicePixelRatio())
                                        : stills[i];
            const QString file = desk.folder.filePath(QStringLiteral("output%1.png").arg(i + 1));
            QString difference;
            // The check below tells what differs if it never matches.
            (void)QTest::qWaitFor(
                [&] {
                    difference = firstDifference(outputPicture(outputScreen(i), file), expected);
                    return difference.isEmpty();
                },
                10000);
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("output %1: %2").arg(i + 1).arg(difference)));
        }
        taken = stills[last.screen].pixel(last.pixel);
        const QString failure = pointer.click();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The sniff ends once this returns to its event loop.
        QVERIFY(QTest::qWaitFor([&] { return !overlaysUp(frm, 1); }));
    };
    run.start = [&] { return clickSniff(pointer, frm, &button); };
    const QString failure = runSniff(run);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QCOMPARE(desk.fakes.dialogs.errorTexts, QStringList());
    QVERIFY(!frm.Sniff);
    QVERIFY(!frm.BmpScreen);
    QCOMPARE(frm.TxtWeb->text(), webOf(taken));
}

// A rotated output (transform 90), a flipped one and one flipped and
// rotated (flipped-270), each copied through the compositor and turned as it
// shows it: every pixel where the screen has it, with no output left to the
// portal's resampled picture.
void TestWaylandSniff::turnedOutputs()
{
    const QList<QScreen*> screens{outputScreen(0), outputScreen(1), outputScreen(2)};
    if (screens.contains(nullptr) ||
        screens[0]->geometry().size() != QSize(kOutputHeight, kOutputWidth))
        QSKIP("needs HEADLESS-1 to 3 turned (run by real_portal.sh)");
    const QList<QImage> expected{
        positionPicture({kOutputHeight, kOutputWidth}),
        positionPicture({kOutputWidth, kOutputHeight}, {kOutputHeight, 0}),
        positionPicture({kOutputHeight, kOutputWidth}, {kOutputHeight + kOutputWidth, 0})};

    const QList<QImage> copies =
        copyWaylandOutputs({screens[0]->name(), screens[1]->name(), screens[2]->name()});
    QCOMPARE(copies.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString difference = firstDifference(copies[i], expected[i]);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("output %1: %2").arg(i + 1).arg(difference)));
    }

    // The capture this desktop gets takes the same pictures, without the
    // portal.
    ScreenCapture* capture = chooseScreenCapture(SessionInfo::current());
    QElapsedTimer clock;
    clock.start();
    const QList<QImage> pictures = capture->grabScreens(screens);
    qInfo("three outputs copied in %lld ms", clock.elapsed());
    QCOMPARE(pictures.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(firstDifference(pictures[i], expected[i]).isEmpty(),
                 qPrintable(firstDifference(pictures[i], expected[i])));
}

void TestWaylandSniff::turnedSniff_data()
{
    QTest::addColumn<QList<Move>>("moves");
    // Corners of the rotated output, whose buffer's corners they are not,
    // and of the flipped one, whose left and right are swapped.
    QTest::newRow("rotated, bottom-left corner") << QList<Move>{{0, {0, kOutputWidth - 1}}};
    QTest::newRow("rotated, top-right corner") << QList<Move>{{0, {kOutputHeight - 1, 0}}};
    QTest::newRow("flipped, top-left corner") << QList<Move>{{1, {0, 0}}};
    QTest::newRow("flipped and rotated, odd pixel") << QList<Move>{{2, {777, 1333}}};
    QTest::newRow("rotated, then flipped") << QList<Move>{{0, {500, 900}}, {1, {1919, 1079}}};
}

// Whole sniffs over the turned outputs, the pointer moved and released
// through the compositor: the colour taken is the pixel the screen showed.
void TestWaylandSniff::turnedSniff()
{
    QFETCH(QList<Move>, moves);
    const QList<QScreen*> screens{outputScreen(0), outputScreen(1), outputScreen(2)};
    if (screens.contains(nullptr) ||
        screens[0]->geometry().size() != QSize(kOutputHeight, kOutputWidth))
        QSKIP("needs HEADLESS-1 to 3 turned (run by real_portal.sh)");

    SniffDesk desk;
    RealPointer& pointer = desk.pointer;
    QVERIFY2(pointer.error().isEmpty(), qPrintable(pointer.error()));
    QProcess::execute(QStringLiteral("swaymsg"),
                      {QStringLiteral("focus"), QStringLiteral("output"), screens[0]->name()});
    TestWindow window;
    TFrmMain& frm = window.frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));

    SniffRun run = outputsSniff(frm, 3);
    run.whileUp = [&] {
        for (const Move& move : moves) {
            const SniffScreen* sniffed = nullptr;
            for (const SniffScreen& s : frm.Sniff->Screens())
                if (s.screen == screens[move.screen])
                    sniffed = &s;
            QVERIFY(sniffed);
            QVERIFY(QTest::qWaitForWindowExposed(sniffed->overlay));
            for (const QPoint pixel : stepsOnto(move.pixel)) {
                const QPointF local = centreOf(pixel, 1);
                const QString failure =
                    pointer.moveTo(QPointF(screens[move.screen]->geometry().topLeft()) + local,
                                   sniffed->overlay->windowHandle(), local);
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
            }
            QTRY_COMPARE(QPoint(frm.PickX, frm.PickY), move.pixel);
        }
        const QString failure = pointer.click();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(QTest::qWaitFor([&] { return !overlaysUp(frm, 1); }));
    };
    QPointF button;
    run.start = [&] { return clickSniff(pointer, frm, &button); };
    const QString failure = runSniff(run);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QCOMPARE(desk.fakes.dialogs.errorTexts, QStringList());
    const Move last = moves.last();
    const QPoint global = screens[last.screen]->geometry().topLeft() + last.pixel;
    QCOMPARE(frm.TxtWeb->text(), webOf(positionPixel(global.x(), global.y())));
}

HUELARK_WAYLAND_TEST_MAIN(TestWaylandSniff)
#include "tst_waylandsniff.moc"
