// SPDX-License-Identifier: MIT
// Whole sniffs on KDE Plasma's compositor. kde_session.sh runs this inside
// a headless KWin with one or two outputs side by side at one scale, from
// the path that the installed KWin desktop entry names, so that KWin's
// screenshot service serves it as it serves the installed program. Each
// output shows a picture whose pixels name their positions (a full-screen
// window of this test: KWin alone draws no wallpaper). The pointer and the
// keyboard are KWin's own, driven through its fake input protocol by the
// tool HUELARK_POINTER_TOOL. Run as an X11 client of KWin's Xwayland
// (HUELARK_KWIN_CLIENT=x11), the program asks the portal for its still.
#include "kwinshown.h"
#include "platform/capture/kwin/kwinscreenshot_p.h"
#include "platform/capture/portal/kdeportalfailure_p.h"
#include "platform/capturebackend.h"
#include "platform/sessioninfo.h"
#include "realpointer.h"
#include "sniff/sniffgeometry.h"
#include "sniff/sniffsession.h"
#include "sniff/tfrmpick.h"
#include "sniffrun.h"
#include "support/fakeservices.h"
#include "support/positionpicture.h"
#include "support/testwindow.h"
#include "ufrmmain/ufrmmain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// linux/input-event-codes.h
constexpr int kSpaceKey = 57;

// The screens left to right, as KWin lays out its virtual outputs.
QList<QScreen*> outputs()
{
    QList<QScreen*> screens = QGuiApplication::screens();
    std::sort(screens.begin(), screens.end(),
              [](QScreen* a, QScreen* b) { return a->geometry().x() < b->geometry().x(); });
    return screens;
}

QSize deviceSize(const QScreen* screen)
{
    return screen->geometry().size() * screen->devicePixelRatio();
}

// What output `index` shows: the pixels of every output counted on from
// the left one's left edge.
QImage outputPicture(int index)
{
    const QSize size = deviceSize(outputs()[index]);
    return positionPicture(size, {index * size.width(), 0});
}

// KWin 5.27 tells its clients the pointer's position in whole logical
// pixels, rounded, whatever the pointer's own position: at scale 2 only the
// even device pixels can be reported. The cases name logical pixels, whose
// first device pixel the hotspot has under it.
QPoint devicePixelAt(QPoint logical, const QScreen* screen)
{
    return logical * screen->devicePixelRatio();
}

// The smallest rectangle that holds every pixel in which two pictures of
// one size differ.
QRect differenceBounds(const QImage& a, const QImage& b)
{
    QRect bounds;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if ((rowA[x] ^ rowB[x]) & 0xffffff)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

// A full-screen window that shows an output's picture one to one.
class Backdrop : public QWidget {
public:
    Backdrop(QScreen* screen, QImage picture) : m_picture(std::move(picture))
    {
        m_picture.setDevicePixelRatio(screen->devicePixelRatio());
        setWindowTitle(QStringLiteral("backdrop %1").arg(screen->name()));
        winId();
        windowHandle()->setScreen(screen);
        // An X11 window is made full screen on the output it lies on.
        setGeometry(screen->geometry());
        showFullScreen();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_picture); }

private:
    QImage m_picture;
};

struct Spot {
    int output = 0;
    QPoint logical; // logical pixel of that output
    QPoint pixel() const { return devicePixelAt(logical, outputs()[output]); }
};

// The overlay that the running sniff of `frm` shows on an output, if any.
QWindow* overlayOn(const TFrmMain& frm, int output)
{
    if (!frm.Sniff)
        return nullptr;
    for (const SniffScreen& sniffed : frm.Sniff->Screens())
        if (sniffed.screen == outputs()[output] && sniffed.overlay)
            return sniffed.overlay->windowHandle();
    return nullptr;
}

// The files in the user's pictures folder, where KDE's portal would leave
// a copy of the screen.
QStringList picturesFolder()
{
    return QDir(QDir::home().filePath(QStringLiteral("Pictures")))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

Q_DECLARE_METATYPE(Spot)

class TestKdeSniff : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void stillImages();
    void sniff_data();
    void sniff();
    void sniffTwice();
    void stillShownOneToOne();
    void unlisted();
    void unlistedWithoutPictures();
    void listedForTheRun();

private:
    QString parkPointer(RealPointer& pointer, Spot spot);

    std::vector<std::unique_ptr<Backdrop>> m_backdrops;
};

void TestKdeSniff::initTestCase()
{
    const SessionInfo session = SessionInfo::current();
    if (!session.waylandDesktop() || !session.kdeDesktop())
        QSKIP("needs KWin (run by kde_session.sh)");
    QVERIFY(QDir::home().exists(QStringLiteral("Pictures")));
    const QList<QScreen*> screens = outputs();
    for (int i = 0; i < screens.size(); ++i) {
        qInfo("output %s at %d,%d %dx%d, scale %g", qPrintable(screens[i]->name()),
              screens[i]->geometry().x(), screens[i]->geometry().y(),
              screens[i]->geometry().width(), screens[i]->geometry().height(),
              screens[i]->devicePixelRatio());
        m_backdrops.push_back(std::make_unique<Backdrop>(screens[i], outputPicture(i)));
    }
    for (const auto& backdrop : m_backdrops)
        QVERIFY(QTest::qWaitForWindowExposed(backdrop.get()));
}

void TestKdeSniff::cleanupTestCase()
{
    m_backdrops.clear();
}

// Puts the hotspot over a device pixel of an output's backdrop.
QString TestKdeSniff::parkPointer(RealPointer& pointer, Spot spot)
{
    QScreen* screen = outputs()[spot.output];
    return pointer.moveTo(screen->geometry().topLeft() + spot.logical,
                          m_backdrops[spot.output]->windowHandle(), spot.logical);
}

// KWin's pictures of every output, at its device pixels, are what the
// outputs show: no pointer anywhere, though it rests over the first, and
// no file written.
void TestKdeSniff::stillImages()
{
    FakeServices fakes;
    services().capture = chooseScreenCapture(SessionInfo::current());
    auto* kwin = dynamic_cast<KWinScreenCapture*>(services().capture);
    QVERIFY(kwin);
    RealPointer pointer;
    QVERIFY2(pointer.error().isEmpty(), qPrintable(pointer.error()));
    const QString parked = parkPointer(pointer, {0, QPoint(300, 200)});
    QVERIFY2(parked.isEmpty(), qPrintable(parked));
    const QStringList before = picturesFolder();

    QElapsedTimer clock;
    clock.start();
    const QList<QImage> pictures = kwin->grabScreens(outputs());
    const qint64 took = clock.elapsed();
    QCOMPARE(kwin->lastOutcome(), KWinScreenCapture::Outcome::Captured);
    qInfo("KWin copied %lld outputs in %lld ms", qlonglong(pictures.size()), took);
    QCOMPARE(pictures.size(), outputs().size());
    for (int i = 0; i < pictures.size(); ++i) {
        QCOMPARE(pictures[i].format(), QImage::Format_RGB32);
        const QString difference = firstDifference(pictures[i], outputPicture(i));
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("output %1: %2").arg(i + 1).arg(difference)));
    }
    QCOMPARE(picturesFolder(), before);
}

void TestKdeSniff::sniff_data()
{
    QTest::addColumn<Spot>("rest"); // where the pointer rests as the sniff starts
    QTest::addColumn<QList<Spot>>("moves");

    const QSize logical = outputs().front()->geometry().size();
    const int right = logical.width() - 1;
    const int bottom = logical.height() - 1;
    QTest::newRow("click without a move") << Spot{0, {101, 77}} << QList<Spot>();
    QTest::newRow("top-left corner") << Spot{0, {400, 300}} << QList<Spot>{{0, {0, 0}}};
    QTest::newRow("bottom-right corner")
        << Spot{0, {400, 300}} << QList<Spot>{{0, {right, bottom}}};
    QTest::newRow("odd pixel") << Spot{0, {400, 300}} << QList<Spot>{{0, {777, 333}}};
    if (outputs().size() < 2)
        return;
    QTest::newRow("click without a move on the second") << Spot{1, {333, 223}} << QList<Spot>();
    QTest::newRow("first, left of the seam")
        << Spot{0, {400, 300}} << QList<Spot>{{0, {right, logical.height() / 2}}};
    QTest::newRow("across the seam")
        << Spot{0, {400, 300}} << QList<Spot>{{0, {right - 3, 401}}, {1, {1, 401}}};
    QTest::newRow("across the seam and back")
        << Spot{0, {400, 300}}
        << QList<Spot>{{0, {right - 20, 300}}, {1, {20, 300}}, {0, {right - 9, 301}}};
    QTest::newRow("far bottom-right corner of the second")
        << Spot{1, {400, 300}} << QList<Spot>{{1, {right, bottom}}};
    QTest::newRow("top-right corner of the second")
        << Spot{1, {400, 300}} << QList<Spot>{{1, {right, 0}}};
}

void TestKdeSniff::sniff()
{
    QFETCH(Spot, rest);
    QFETCH(QList<Spot>, moves);
    const Spot last = moves.isEmpty() ? rest : moves.last();
    const QRgb expected = outputPicture(last.output).pixel(last.pixel());

    SniffDesk desk;
    QVERIFY(dynamic_cast<KWinScreenCapture*>(services().capture));
    RealPointer& pointer = desk.pointer;
    QVERIFY2(pointer.error().isEmpty(), qPrintable(pointer.error()));
    const QStringList before = picturesFolder();

    TestWindow window;
    TFrmMain& frm = window.frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    // KWin gives a new window the keyboard, which the space bar needs.
    QVERIFY2(QTest::qWaitFor([&] { return frm.isActiveWindow(); }, 20000),
             "KWin did not make the main window active");
    frm.BtnPick->setFocus();
    QString failure = parkPointer(pointer, rest);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    SniffRun run = overlaySniff(frm);
    run.whileUp = [&] {
        QVERIFY(QTest::qWaitForWindowExposed(frm.FrmPick));
        if (moves.isEmpty()) {
            // The overlay appears under the resting pointer, whose
            // entry tells the program where it is.
            QTRY_COMPARE(QPoint(frm.PickX, frm.PickY), rest.pixel());
            // The still image shows what lies under the pointer, not
            // the pointer: the arrow would lie below and right of
            // its hotspot.
            QVERIFY(frm.BmpScreen);
            const QRect around(rest.pixel() - QPoint(8, 8), QSize(64, 64));
            const QString difference = firstDifference(frm.BmpScreen->copy(around),
                                                       outputPicture(rest.output).copy(around));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
            // Elsewhere only the main window differs from the backdrop:
            // its frame, title bar and shadow are KWin's and lie
            // around it.
            const QRect changed = differenceBounds(*frm.BmpScreen, outputPicture(rest.output));
            const QSize mainWindow = (frm.frameGeometry().size() + QSize(200, 200)) *
                                     outputs()[rest.output]->devicePixelRatio();
            qInfo("the main window (%dx%d) changed %d,%d %dx%d of the still image",
                  frm.frameGeometry().width(), frm.frameGeometry().height(), changed.x(),
                  changed.y(), changed.width(), changed.height());
            QVERIFY(changed.width() <= mainWindow.width() &&
                    changed.height() <= mainWindow.height());
        }
        for (const Spot& move : moves) {
            QScreen* screen = outputs()[move.output];
            QWindow* overlay = nullptr;
            // Each output has its overlay, found by its screen.
            for (QWindow* w : QGuiApplication::topLevelWindows())
                if (w->isVisible() && w->screen() == screen && w != frm.windowHandle() &&
                    w != m_backdrops[move.output]->windowHandle() &&
                    w->visibility() == QWindow::FullScreen)
                    overlay = w;
            QVERIFY2(overlay, "no overlay on the output");
            for (const QPoint local : stepsOnto(move.logical)) {
                failure = pointer.moveTo(screen->geometry().topLeft() + local, overlay, local);
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
            }
            QTRY_COMPARE(QPoint(frm.PickX, frm.PickY), move.pixel());
        }
        failure = pointer.click();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(QTest::qWaitFor([&] { return !run.up(); }));
    };
    // The Sniff button has the focus; the space bar clicks it, and the
    // pointer stays where it rests.
    run.start = [&] { return pointer.key(kSpaceKey); };
    failure = runSniff(run);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QCOMPARE(desk.fakes.dialogs.errorTexts, QStringList());
    QVERIFY(!frm.FrmPick);
    QCOMPARE(frm.TxtWeb->text(), webOf(expected));
    QCOMPARE(picturesFolder(), before);
}

// Two sniffs in a row, each exact, and nothing of a sniff left on the
// screen after it: what KWin shows is the backdrop but for the main window
// (with what KWin draws around it), and the pixels around both targets,
// where the overlay shows its preview, are the backdrop's. Run as an X11
// client (HUELARK_KWIN_CLIENT=x11) the overlay is shown through Xwayland,
// which keeps showing a window's last picture until the window goes.
void TestKdeSniff::sniffTwice()
{
    SniffDesk desk;
    RealPointer& pointer = desk.pointer;
    QVERIFY2(pointer.error().isEmpty(), qPrintable(pointer.error()));
    // What the first output shows, copied by KWin, which authorises this
    // program, without the pointer; the outputs of an X11 client bear
    // Xwayland's names, not KWin's.
    const QString shownOutput =
        SessionInfo::current().waylandClient() ? outputs().front()->name() : kwinVirtualOutput(0);
    const QStringList before = picturesFolder();

    TestWindow window;
    TFrmMain& frm = window.frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    QVERIFY2(QTest::qWaitFor([&] { return frm.isActiveWindow(); }, 20000),
             "KWin did not make the main window active");
    frm.BtnPick->setFocus();
    // Each sniff starts with the pointer away from both targets: the
    // portal's still, which an X11 client gets, shows it.
    const Spot rest{0, QPoint(1100, 150)};
    QString failure;
    const QSize mainWindow =
        (frm.frameGeometry().size() + QSize(200, 200)) * outputs().front()->devicePixelRatio();

    const QList<QPoint> targets{QPoint(1401, 703), QPoint(1717, 911)};
    for (const QPoint target : targets) {
        const Spot spot{0, target};
        failure = parkPointer(pointer, rest);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        SniffRun run = overlaySniff(frm);
        run.whileUp = [&] {
            QVERIFY(QTest::qWaitForWindowExposed(frm.FrmPick));
            // The still holds nothing of an earlier sniff.
            QVERIFY(frm.BmpScreen);
            for (const QPoint sniffed : targets) {
                const QRect around(Spot{0, sniffed}.pixel() - QPoint(64, 64), QSize(128, 128));
                const QString difference =
                    firstDifference(frm.BmpScreen->copy(around), outputPicture(0).copy(around));
                QVERIFY2(difference.isEmpty(),
                         qPrintable(QStringLiteral("the still around %1,%2: %3")
                                        .arg(sniffed.x())
                                        .arg(sniffed.y())
                                        .arg(difference)));
            }
            QWindow* overlay = overlayOn(frm, 0);
            QVERIFY2(overlay, "no overlay on the first output");
            for (const QPoint local : stepsOnto(target)) {
                failure =
                    pointer.moveTo(outputs().front()->geometry().topLeft() + local, overlay, local);
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
            }
            QTRY_COMPARE(QPoint(frm.PickX, frm.PickY), spot.pixel());
            failure = pointer.click();
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QVERIFY(QTest::qWaitFor([&] { return !run.up(); }));
        };
        run.start = [&] { return pointer.key(kSpaceKey); };
        failure = runSniff(run);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(desk.fakes.dialogs.errorTexts, QStringList());
        QVERIFY(!frm.FrmPick);
        QCOMPARE(frm.TxtWeb->text(), webOf(outputPicture(0).pixel(spot.pixel())));

        // KWin may show the last frame of a window that has gone for a
        // moment: what it shows settles within a bound.
        QString left;
        const bool clear = QTest::qWaitFor(
            [&] {
                const QImage now = kwinShows(shownOutput, &left);
                if (now.isNull())
                    return false;
                const QImage backdrop = outputPicture(0);
                if (now.size() != backdrop.size()) {
                    left = QStringLiteral("KWin's picture is %1x%2")
                               .arg(now.width())
                               .arg(now.height());
                    return false;
                }
                const QRect changed = differenceBounds(now, backdrop);
                left.clear();
                if (changed.width() > mainWindow.width() || changed.height() > mainWindow.height())
                    left = QStringLiteral("%1,%2 %3x%4 differ from the backdrop")
                               .arg(changed.x())
                               .arg(changed.y())
                               .arg(changed.width())
                               .arg(changed.height());
                for (const QPoint sniffed : targets) {
                    const QRect around(Spot{0, sniffed}.pixel() - QPoint(64, 64), QSize(128, 128));
                    if (changed.intersects(around))
                        left += QStringLiteral("; the backdrop around %1,%2 is covered")
                                    .arg(sniffed.x())
                                    .arg(sniffed.y());
                }
                return left.isEmpty();
            },
            5000);
        QVERIFY2(clear, qPrintable(QStringLiteral("after the sniff of %1,%2: %3")
                                       .arg(target.x())
                                       .arg(target.y())
                                       .arg(left)));
    }
    // KDE's portal, which an X11 client's sniff asks, saves its picture
    // there, and the capture removes it.
    QCOMPARE(picturesFolder(), before);
}

// While a sniff runs, every output shows its still one to one, at its own
// device pixels (KWin's picture of it, without the pointer, is the still)
// but for the preview around the pointer: nothing of it is resampled, at a
// fractional scale too.
void TestKdeSniff::stillShownOneToOne()
{
    SniffDesk desk;
    RealPointer& pointer = desk.pointer;
    QVERIFY2(pointer.error().isEmpty(), qPrintable(pointer.error()));
    TestWindow window;
    TFrmMain& frm = window.frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    QVERIFY2(QTest::qWaitFor([&] { return frm.isActiveWindow(); }, 20000),
             "KWin did not make the main window active");
    frm.BtnPick->setFocus();
    const Spot target{0, QPoint(1301, 703)}; // away from the main window
    const QPoint rest(1100, 150);
    QString failure = parkPointer(pointer, {0, rest});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    SniffRun run = overlaySniff(frm);
    run.whileUp = [&] {
        QVERIFY(QTest::qWaitForWindowExposed(frm.FrmPick));
        QWindow* overlay = overlayOn(frm, 0);
        QVERIFY2(overlay, "no overlay on the first output");
        for (const QPoint local : stepsOnto(target.logical)) {
            failure =
                pointer.moveTo(outputs().front()->geometry().topLeft() + local, overlay, local);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        // At a fractional scale Qt 6.4 takes the output's ratio for the
        // next whole one, and only the still's size tells the output's
        // own: the pixel under the pointer is the still's.
        const double ratio = double(frm.Sniff->Screens().front().still->width()) /
                             outputs().front()->geometry().width();
        const QPoint under(int(target.logical.x() * ratio), int(target.logical.y() * ratio));
        QTRY_VERIFY2((QPoint(frm.PickX, frm.PickY) - under).manhattanLength() <= 2 * ratio,
                     qPrintable(QStringLiteral("the sniff is at %1,%2, the pointer over %3,%4")
                                    .arg(frm.PickX)
                                    .arg(frm.PickY)
                                    .arg(under.x())
                                    .arg(under.y())));
        const QPoint picked(frm.PickX, frm.PickY);
        const QPoint restPixel(int(rest.x() * ratio), int(rest.y() * ratio));
        for (int output = 0; output < outputs().size(); ++output) {
            const SniffScreen* sniffed = nullptr;
            for (const SniffScreen& each : frm.Sniff->Screens())
                if (each.screen == outputs()[output])
                    sniffed = &each;
            QVERIFY(sniffed && sniffed->still);
            const QImage still = sniffed->still->convertToFormat(QImage::Format_RGB32);
            // What KWin shows settles once the overlay has been drawn.
            QString left;
            const bool shown = QTest::qWaitFor(
                [&] {
                    const QImage now = kwinShows(outputs()[output]->name(), &left);
                    if (now.isNull())
                        return false;
                    if (now.size() != still.size()) {
                        left = QStringLiteral("KWin's picture is %1x%2, the still %3x%4")
                                   .arg(now.width())
                                   .arg(now.height())
                                   .arg(still.width())
                                   .arg(still.height());
                        return false;
                    }
                    // The preview lies beside the pointer, on the first output,
                    // and KWin's busy pointer of a program that is starting
                    // (its launch feedback, not the pointer) beside where it
                    // rested.
                    QRegion moving;
                    if (output == 0)
                        moving = QRegion(QRect(picked - QPoint(400, 400), QSize(800, 800))) +
                                 QRect(restPixel - QPoint(32, 32), QSize(128, 128));
                    qsizetype differ = 0;
                    int levels = 0;
                    QPoint first(-1, -1);
                    for (int y = 0; y < still.height(); ++y) {
                        const auto* shownRow = reinterpret_cast<const QRgb*>(now.constScanLine(y));
                        const auto* stillRow =
                            reinterpret_cast<const QRgb*>(still.constScanLine(y));
                        for (int x = 0; x < still.width(); ++x) {
                            if (((shownRow[x] ^ stillRow[x]) & 0xffffff) == 0 ||
                                moving.contains(QPoint(x, y)))
                                continue;
                            if (differ++ == 0)
                                first = QPoint(x, y);
                            levels =
                                std::max({levels, std::abs(qRed(shownRow[x]) - qRed(stillRow[x])),
                                          std::abs(qGreen(shownRow[x]) - qGreen(stillRow[x])),
                                          std::abs(qBlue(shownRow[x]) - qBlue(stillRow[x]))});
                        }
                    }
                    // And the preview's fill is shown on exactly its device
                    // pixels, in the colour under the pointer.
                    if (output == 0) {
                        const QRgb fill = still.pixel(picked);
                        const QRect square =
                            previewSquares(picked.x(), picked.y(), still.width(), still.height(),
                                           sniffed->still->devicePixelRatio())
                                .fill &
                            still.rect();
                        qsizetype off = 0;
                        for (int y = square.top(); y <= square.bottom(); ++y)
                            for (int x = square.left(); x <= square.right(); ++x)
                                off += ((now.pixel(x, y) ^ fill) & 0xffffff) != 0;
                        if (square.isEmpty() || off != 0) {
                            left = QStringLiteral("%1 of the preview's %2 pixels at %3,%4 are "
                                                  "not %5")
                                       .arg(off)
                                       .arg(square.width() * square.height())
                                       .arg(square.x())
                                       .arg(square.y())
                                       .arg(fill & 0xffffff, 6, 16, QLatin1Char('0'));
                            return false;
                        }
                    }
                    left = differ == 0 ? QString()
                                       : QStringLiteral("%1 pixels (%2 %) differ by up to %3 "
                                                        "levels, first %4,%5")
                                             .arg(differ)
                                             .arg(100.0 * differ / (still.width() * still.height()),
                                                  0, 'f', 2)
                                             .arg(levels)
                                             .arg(first.x())
                                             .arg(first.y());
                    return differ == 0;
                },
                5000);
            QVERIFY2(shown, qPrintable(QStringLiteral("output %1 at scale %2: %3")
                                           .arg(output + 1)
                                           .arg(double(still.width()) /
                                                outputs()[output]->geometry().width())
                                           .arg(left)));
        }
        failure = pointer.click();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(QTest::qWaitFor([&] { return !run.up(); }));
    };
    run.start = [&] { return pointer.key(kSpaceKey); };
    run.limitMs = 60000;
    failure = runSniff(run);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(desk.fakes.dialogs.errorTexts, QStringList());
    QVERIFY(!frm.FrmPick);
}

// Run from a path that no desktop entry names (HUELARK_KWIN_UNLISTED=1),
// the program is refused by KWin and takes the portal's picture instead.
void TestKdeSniff::unlisted()
{
    if (qEnvironmentVariableIntValue("HUELARK_KWIN_UNLISTED") != 1)
        QSKIP("run by kde_session.sh from a path no desktop entry names");
    auto* kwin = dynamic_cast<KWinScreenCapture*>(chooseScreenCapture(SessionInfo::current()));
    QVERIFY(kwin);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(kwin->copyOutputs({outputs().front()->name()}), QList<QImage>());
    QCOMPARE(kwin->lastOutcome(), KWinScreenCapture::Outcome::Refused);
    qInfo("KWin refused in %lld ms", clock.elapsed());
    clock.restart();
    // KDE's portal saves its picture into the pictures folder, under its
    // own name, and the capture removes it.
    const QStringList before = picturesFolder();
    const QList<QImage> pictures = kwin->grabScreens(outputs());
    qInfo("the portal answered in %lld ms", clock.elapsed());
    QCOMPARE(picturesFolder(), before);
    QCOMPARE(pictures.size(), outputs().size());
    for (int i = 0; i < pictures.size(); ++i) {
        QCOMPARE(pictures[i].size(), deviceSize(outputs()[i]));
        QCOMPARE(pictures[i].pixel(0, 0), outputPicture(i).pixel(0, 0));
    }
}

// KDE's portal saves its picture in the Pictures folder and fails without
// one, giving no reason: the program tells the likely one.
void TestKdeSniff::unlistedWithoutPictures()
{
    if (qEnvironmentVariableIntValue("HUELARK_KWIN_UNLISTED") != 1)
        QSKIP("run by kde_session.sh from a path no desktop entry names");
    auto* kwin = dynamic_cast<KWinScreenCapture*>(chooseScreenCapture(SessionInfo::current()));
    QVERIFY(kwin);
    const QString pictures = QDir::home().filePath(QStringLiteral("Pictures"));
    QVERIFY(QDir(pictures).removeRecursively());
    const auto restore = qScopeGuard([&] { QDir().mkpath(pictures); });
    const QList<QImage> grabbed = kwin->grabScreens(outputs());
    QVERIFY(std::all_of(grabbed.begin(), grabbed.end(),
                        [](const QImage& picture) { return picture.isNull(); }));
    QCOMPARE(kwin->lastOutcome(), KWinScreenCapture::Outcome::Refused);
    QCOMPARE(kwin->failureText(), kdePortalFailureText(pictures));
    QVERIFY2(kwin->failureText().contains(QLatin1String("does not exist")),
             qPrintable(kwin->failureText()));
}

// Run through scripts/kwin-entry.sh from a path that no installed entry
// names (HUELARK_KWIN_ENTRY=1), the program has an entry of the run's in
// the user's applications folder, and KWin copies every output for it, as
// the outputs show it.
void TestKdeSniff::listedForTheRun()
{
    if (qEnvironmentVariableIntValue("HUELARK_KWIN_ENTRY") != 1)
        QSKIP("run by kde_session.sh through kwin-entry.sh");
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QDir applications(qEnvironmentVariable("XDG_DATA_HOME") +
                            QStringLiteral("/applications"));
    const QStringList entries =
        applications.entryList({QStringLiteral("io.github.huelark.Huelark.run-*.desktop")});
    QCOMPARE(entries.size(), 1);
    QSettings entry(applications.filePath(entries.front()), QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), program);
    QCOMPARE(entry.value(QStringLiteral("NoDisplay")).toString(), QStringLiteral("true"));

    auto* kwin = dynamic_cast<KWinScreenCapture*>(chooseScreenCapture(SessionInfo::current()));
    QVERIFY(kwin);
    QStringList names;
    for (const QScreen* screen : outputs())
        names.append(screen->name());
    QElapsedTimer clock;
    clock.start();
    // The first call: the script waits until KWin knows the entry.
    const QList<QImage> pictures = kwin->copyOutputs(names);
    qInfo("KWin answered in %lld ms", clock.elapsed());
    QCOMPARE(kwin->lastOutcome(), KWinScreenCapture::Outcome::Captured);
    QCOMPARE(pictures.size(), outputs().size());
    for (int i = 0; i < pictures.size(); ++i) {
        const QString difference = firstDifference(pictures[i], outputPicture(i));
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("output %1: %2").arg(i + 1).arg(difference)));
    }
}

HUELARK_WAYLAND_TEST_MAIN(TestKdeSniff)
#include "tst_kdesniff.moc"
