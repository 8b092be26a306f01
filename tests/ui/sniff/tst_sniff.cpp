// SPDX-License-Identifier: MIT
// Sniffs in the real main window over a known still image, driven by
// pointer events on the overlay. The same program also runs on scaled
// screens (QT_SCALE_FACTOR), where every position below is a device pixel.
#include "controls/tpanel.h"
#include "controls/tspinedit.h"
#include "platform/errorreport.h"
#include "platform/screencapture.h"
#include "platform/services.h"
#include "sniff/pixelreader.h"
#include "sniff/tfrmpick.h"
#include "support/fakeservices.h"
#include "support/positionpicture.h"
#include "support/testwindow.h"
#include "support/windowviews.h"
#include "ufrmmain/ufrmmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QWindow>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

QScreen* primary()
{
    return QGuiApplication::primaryScreen();
}

double ratio()
{
    return primary()->devicePixelRatio();
}

// The primary screen in device pixels: the size of its still image.
QSize deviceSize()
{
    const QSize logical = primary()->geometry().size();
    return {static_cast<int>(std::lround(logical.width() * ratio())),
            static_cast<int>(std::lround(logical.height() * ratio()))};
}

QImage filledImage(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TColor colourOf(QRgb rgb)
{
    return qRed(rgb) + 256 * qGreen(rgb) + 65536 * qBlue(rgb);
}

// Where the windowing system reports a pointer that rests on a device pixel.
QPointF logicalOf(QPointF device)
{
    return device / ratio();
}

// Delivered as the windowing system delivers it: to the widget's native
// window, at the fractional logical position, before any widget sees it.
void sendMouse(QWidget* widget, QEvent::Type type, QPointF logical,
               Qt::MouseButton button = Qt::NoButton, Qt::MouseButtons buttons = Qt::NoButton)
{
    const QPointF inWindow = logical + QPointF(widget->mapTo(widget->window(), QPoint(0, 0)));
    QMouseEvent event(type, inWindow, widget->mapToGlobal(logical), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget->window()->windowHandle(), &event);
}

void moveTo(TFrmPick& pick, QPoint device, Qt::MouseButtons held = Qt::NoButton)
{
    sendMouse(pick.ImgPick, QEvent::MouseMove, logicalOf(device), Qt::NoButton, held);
}

void pressAt(TFrmPick& pick, QPoint device, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(pick.ImgPick, QEvent::MouseButtonPress, logicalOf(device), button, button);
}

void releaseAt(TFrmPick& pick, QPoint device, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(pick.ImgPick, QEvent::MouseButtonRelease, logicalOf(device), button);
}

// What the overlay has put on the screen, in device pixels: the offscreen
// platform's screen grab composes what the windows have painted so far.
// (Its grab of one window cuts a scaled window to its logical size.)
QImage shownOverlay(TFrmPick& pick)
{
    QCoreApplication::processEvents();
    QImage shown = pick.screen()->grabWindow(0).toImage();
    shown.setDevicePixelRatio(1);
    return shown.convertToFormat(QImage::Format_RGB32);
}

// Counts overlays shown, to prove that a failed capture shows none.
class OverlayShowCounter : public QObject {
public:
    int shown = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TFrmPick*>(watched))
            ++shown;
        return false;
    }
};

// A capture that notes whether any overlay was on the screen while it ran,
// and whether one had been made at all.
class OverlayWatchingCapture final : public ScreenCapture {
public:
    QImage image;
    int grabs = 0;
    int overlaysSeen = 0;
    int overlaysMade = 0;
    QList<QImage> grabScreens(const QList<QScreen*>& screens) override
    {
        ++grabs;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* pick = qobject_cast<TFrmPick*>(widget);
            if (pick)
                ++overlaysMade;
            if (pick && (pick->isVisible() ||
                         (pick->windowHandle() && (pick->windowHandle()->isVisible() ||
                                                   pick->windowHandle()->isExposed()))))
                ++overlaysSeen;
        }
        QList<QImage> pictures;
        for (QScreen* screen : screens)
            pictures.append(screen == primary() ? image : QImage());
        return pictures;
    }
};

// A started main window in a folder of its own, over faked platform services.
// The offscreen platform tells an overlay that appears under the pointer
// of an entry whose position it scales twice (half the position at scale
// 2); real window systems tell it exactly, which the tests under Xvfb see.
// The tests here send the entries they mean themselves.
class PlatformEntriesDropped : public QObject {
public:
    PlatformEntriesDropped() { qApp->installEventFilter(this); }
    ~PlatformEntriesDropped() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::Enter && event->spontaneous() && watched->isWindowType();
    }
};

class SniffWindow : public FreshWindow {
public:
    // Clicks Sniff with the pointer resting on a device pixel; during() runs
    // inside the sniff once the overlay is on the screen. A sniff that it
    // leaves running is closed, so a failing check never hangs the test.
    void sniff(QPoint pointerAt, const std::function<void(TFrmPick&)>& during)
    {
        QCursor::setPos(primary(),
                        primary()->geometry().topLeft() + logicalOf(pointerAt).toPoint());
        ran = false;
        QTimer inside;
        inside.setSingleShot(true);
        QObject::connect(&inside, &QTimer::timeout, &frm, [&] {
            ran = true;
            [&] {
                QVERIFY(frm.FrmPick);
                QVERIFY(QTest::qWaitForWindowExposed(frm.FrmPick));
                during(*frm.FrmPick);
            }();
            if (frm.FrmPick && frm.FrmPick->isVisible())
                frm.FrmPick->close();
        });
        inside.start(0);
        QTest::mouseClick(frm.BtnPick, Qt::LeftButton);
    }

    bool ran = false;

private:
    PlatformEntriesDropped m_entries;
};

// Start positions whose logical form is whole on every tested scale, since
// the pointer position that Qt reports is whole logical pixels.
const QPoint kStart(250, 150);

} // namespace

class TestSniff : public QObject {
    Q_OBJECT
private slots:
    void releaseTakesThePixelUnderTheHotspot_data();
    void releaseTakesThePixelUnderTheHotspot();
    void pickedColourReachesEveryView();
    void onlyTheFirstReleaseCounts();
    void eachSniffTakesItsOwnStillImage();
    void captureFailureIsReportedAndShowsNoWindow();
    void escapeDoesNothing();
    void closingTheOverlayTakesNoColour_data();
    void closingTheOverlayTakesNoColour();
    void overlayCoversThePrimaryScreenModally();
    void overlayAfterMovesEqualsAFullRedraw_data();
    void overlayAfterMovesEqualsAFullRedraw();
    void positionsBeyondTheScreenAreClamped_data();
    void positionsBeyondTheScreenAreClamped();
    void mainWindowIsActiveAgainAfterASniff();
    void captureNeverSeesTheOverlay();
    void desktopThatPlacesNoWindow();
    void pictureAtTheOutputsOwnScale();
    void entryTellsWhereThePointerIs_data();
    void entryTellsWhereThePointerIs();
};

void TestSniff::releaseTakesThePixelUnderTheHotspot_data()
{
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<bool>("pressFirst");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("expected");

    const QSize size = deviceSize();
    const QPoint last(size.width() - 1, size.height() - 1);
    QTest::newRow("no move: the pixel under the pointer at the click")
        << QList<QPoint>{} << false << Qt::LeftButton << kStart;
    QTest::newRow("left after moves")
        << QList<QPoint>{{40, 30}, {401, 303}} << false << Qt::LeftButton << QPoint(401, 303);
    QTest::newRow("right") << QList<QPoint>{{401, 303}} << false << Qt::RightButton
                           << QPoint(401, 303);
    QTest::newRow("middle") << QList<QPoint>{{401, 303}} << false << Qt::MiddleButton
                            << QPoint(401, 303);
    QTest::newRow("press, move, release: the last move")
        << QList<QPoint>{{100, 100}, {683, 411}} << true << Qt::LeftButton << QPoint(683, 411);
    QTest::newRow("odd device pixel")
        << QList<QPoint>{{1, 599}} << false << Qt::LeftButton << QPoint(1, 599);
    QTest::newRow("bottom-right pixel") << QList<QPoint>{last} << false << Qt::LeftButton << last;
    QTest::newRow("top-left pixel")
        << QList<QPoint>{{0, 0}} << false << Qt::LeftButton << QPoint(0, 0);
}

void TestSniff::releaseTakesThePixelUnderTheHotspot()
{
    QFETCH(QList<QPoint>, moves);
    QFETCH(bool, pressFirst);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, expected);

    SniffWindow w;
    const QImage still = positionPicture(deviceSize());
    w.fakes.capture.image = still;
    w.sniff(kStart, [&](TFrmPick& pick) {
        if (pressFirst)
            pressAt(pick, {5, 5}, button);
        for (const QPoint& at : moves)
            moveTo(pick, at, pressFirst ? Qt::MouseButtons(button) : Qt::NoButton);
        // Where the release itself happens is not consulted.
        releaseAt(pick, {300, 20}, button);
    });

    QVERIFY(w.ran);
    QCOMPARE(w.fakes.capture.grabs, 1);
    QCOMPARE(w.frm.TxtWeb->text(), webOf(still.pixel(expected)));
    QCOMPARE(w.frm.PanelColor->Color(), colourOf(still.pixel(expected)));
    QVERIFY(w.frm.FrmPick.isNull());
    QVERIFY(!w.frm.BmpScreen);
    QVERIFY(!w.frm.ScreenPixels);
    QVERIFY(w.frm.findChildren<TFrmPick*>().isEmpty());
    QVERIFY(w.fakes.dialogs.errorTexts.isEmpty());
}

void TestSniff::pickedColourReachesEveryView()
{
    SniffWindow w;
    QImage still = positionPicture(deviceSize());
    const QPoint at(333, 222);
    still.setPixel(at, qRgb(255, 102, 0));
    w.fakes.capture.image = still;
    w.sniff(kStart, [&](TFrmPick& pick) {
        moveTo(pick, at);
        releaseAt(pick, at);
    });

    QCOMPARE(w.frm.TxtWeb->text(), QStringLiteral("#FF6600"));
    QCOMPARE(w.frm.TxtDec->text(), QStringLiteral("16737792"));
    QCOMPARE(w.frm.SpinRed->value(), 255);
    QCOMPARE(w.frm.SpinGreen->value(), 102);
    QCOMPARE(w.frm.SpinBlue->value(), 0);
    QCOMPARE(w.frm.TrackRed->value(), 255);
    QCOMPARE(w.frm.TrackGreen->value(), 102);
    QCOMPARE(w.frm.TrackBlue->value(), 0);
    QCOMPARE(w.frm.PanelColor->Color(), 255 + 256 * 102);
    QCOMPARE(w.frm.PanelColor->FontColor(), 0 + 256 * 153 + 65536 * 255);
}

void TestSniff::onlyTheFirstReleaseCounts()
{
    SniffWindow w;
    const QImage still = positionPicture(deviceSize());
    w.fakes.capture.image = still;
    w.sniff(kStart, [&](TFrmPick& pick) {
        moveTo(pick, {120, 80});
        releaseAt(pick, {120, 80});
        // Events still on their way when the first release ended the sniff.
        moveTo(pick, {500, 400});
        pressAt(pick, {500, 400}, Qt::RightButton);
        releaseAt(pick, {500, 400}, Qt::RightButton);
    });

    QCOMPARE(w.frm.TxtWeb->text(), webOf(still.pixel(120, 80)));
    QCOMPARE(w.frm.PickX, 120);
    QCOMPARE(w.frm.PickY, 80);
    QVERIFY(w.fakes.dialogs.errorTexts.isEmpty());
}

void TestSniff::eachSniffTakesItsOwnStillImage()
{
    SniffWindow w;
    const QRgb first = qRgb(10, 20, 30);
    const QRgb second = qRgb(200, 150, 100);
    QList<QRgb> shown;

    w.fakes.capture.image = filledImage(deviceSize(), first);
    w.sniff(kStart, [&](TFrmPick& pick) {
        shown.append(shownOverlay(pick).pixel(kStart));
        releaseAt(pick, kStart);
    });
    QCOMPARE(w.frm.TxtWeb->text(), webOf(first));

    w.fakes.capture.image = filledImage(deviceSize(), second);
    w.sniff(kStart, [&](TFrmPick& pick) {
        shown.append(shownOverlay(pick).pixel(kStart));
        releaseAt(pick, kStart);
    });
    QCOMPARE(w.frm.TxtWeb->text(), webOf(second));
    QCOMPARE(w.fakes.capture.grabs, 2);
    QCOMPARE(shown, (QList<QRgb>{first, second}));
}

void TestSniff::captureFailureIsReportedAndShowsNoWindow()
{
    SniffWindow w;
    w.frm.ApplyCurrentColor(0x123456, ColorSource::None);
    const QString webBefore = w.frm.TxtWeb->text();
    w.fakes.capture.image = QImage();
    OverlayShowCounter counter;
    qApp->installEventFilter(&counter);

    QTest::mouseClick(w.frm.BtnPick, Qt::LeftButton);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&counter);

    QCOMPARE(w.fakes.capture.grabs, 1);
    QCOMPARE(w.fakes.dialogs.errorTexts,
             QStringList{ErrorReportText(QStringLiteral("Failed to get raw image from device"))});
    QCOMPARE(w.fakes.dialogs.errorTitles, QStringList{QStringLiteral("Huelark")});
    QCOMPARE(counter.shown, 0);
    QCOMPARE(w.frm.TxtWeb->text(), webBefore);
    QCOMPARE(w.frm.PanelColor->Color(), 0x123456);
    QVERIFY(w.frm.FrmPick.isNull());
    QVERIFY(!w.frm.BmpScreen);
    QVERIFY(!w.frm.ScreenPixels);
}

void TestSniff::escapeDoesNothing()
{
    SniffWindow w;
    const QImage still = positionPicture(deviceSize());
    w.fakes.capture.image = still;
    bool stillSniffing = false;
    w.sniff(kStart, [&](TFrmPick& pick) {
        QTest::keyClick(&pick, Qt::Key_Escape);
        QTest::keyClick(pick.ImgPick, Qt::Key_Escape);
        QCoreApplication::processEvents();
        stillSniffing = pick.isVisible() && w.frm.ScreenPixels;
        releaseAt(pick, {1, 1});
    });

    QVERIFY(stillSniffing);
    QCOMPARE(w.frm.TxtWeb->text(), webOf(still.pixel(kStart)));
}

void TestSniff::closingTheOverlayTakesNoColour_data()
{
    QTest::addColumn<bool>("byWindowSystem");
    QTest::newRow("closed by the program") << false;
    QTest::newRow("closed through its window") << true;
}

void TestSniff::closingTheOverlayTakesNoColour()
{
    QFETCH(bool, byWindowSystem);
    SniffWindow w;
    w.frm.ApplyCurrentColor(0x123456, ColorSource::None);
    const QString webBefore = w.frm.TxtWeb->text();
    w.fakes.capture.image = positionPicture(deviceSize());
    w.sniff(kStart, [&](TFrmPick& pick) {
        moveTo(pick, {300, 300});
        if (byWindowSystem)
            pick.windowHandle()->close();
        else
            pick.close();
    });

    QVERIFY(w.ran);
    QCOMPARE(w.frm.TxtWeb->text(), webBefore);
    QCOMPARE(w.frm.PanelColor->Color(), 0x123456);
    QVERIFY(w.frm.FrmPick.isNull());
    QVERIFY(!w.frm.BmpScreen);
    QVERIFY(!w.frm.ScreenPixels);
}

void TestSniff::overlayCoversThePrimaryScreenModally()
{
    SniffWindow w;
    const QImage still = positionPicture(deviceSize());
    w.fakes.capture.image = still;
    w.sniff(kStart, [&](TFrmPick& pick) {
        QCOMPARE(pick.geometry(), primary()->geometry());
        QCOMPARE(pick.ImgPick->geometry(), pick.rect());
        QCOMPARE(pick.parentWidget(), &w.frm);
        QCOMPARE(QApplication::activeModalWidget(), &pick);
#ifndef HUELARK_OVERLAY_WINDOWED
        QVERIFY(pick.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(pick.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
#endif
        for (QWidget* withPicker : QList<QWidget*>{&pick, pick.ImgPick}) {
            QCOMPARE(withPicker->cursor().shape(), Qt::BitmapCursor);
            QCOMPARE(withPicker->cursor().hotSpot(), QPoint(1, 30));
        }
        QVERIFY(!w.frm.testAttribute(Qt::WA_SetCursor));
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(w.frm.PickX, kStart.x());
        QCOMPARE(w.frm.PickY, kStart.y());
        // Until the first move the overlay shows the still image alone.
        const QString difference = firstDifference(shownOverlay(pick), still);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        releaseAt(pick, kStart);
    });
    QVERIFY(w.ran);
}

void TestSniff::overlayAfterMovesEqualsAFullRedraw_data()
{
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<bool>("paintEachMove");

    const QSize size = deviceSize();
    const int w = size.width();
    const int h = size.height();
    QList<QPoint> steps;
    for (int i = 0; i < 20; ++i)
        steps.append({100 + 3 * i, 100 + 2 * i});

    const QList<std::pair<const char*, QList<QPoint>>> sequences{
        {"one move", {{200, 150}}},
        {"corners", {{0, 0}, {w - 1, h - 1}, {w - 1, 0}, {0, h - 1}}},
        {"across the middle",
         {{w / 2 - 1, h / 2 - 1}, {w / 2, h / 2 - 1}, {w / 2, h / 2}, {w / 2 - 1, h / 2}}},
        {"small overlapping steps", steps},
        {"same pixel twice", {{301, 201}, {301, 201}}},
        {"far and back", {{10, 10}, {w - 10, h - 10}, {11, 9}}},
    };
    for (const auto& [name, moves] : sequences) {
        QTest::addRow("%s, painted each move", name) << moves << true;
        QTest::addRow("%s, painted once", name) << moves << false;
    }
}

void TestSniff::overlayAfterMovesEqualsAFullRedraw()
{
    QFETCH(QList<QPoint>, moves);
    QFETCH(bool, paintEachMove);

    SniffWindow w;
    const QImage still = positionPicture(deviceSize());
    w.fakes.capture.image = still;
    QString difference = QStringLiteral("not run");
    w.sniff(kStart, [&](TFrmPick& pick) {
        for (const QPoint& at : moves) {
            moveTo(pick, at);
            if (paintEachMove)
                QCoreApplication::processEvents();
        }
        difference = firstDifference(shownOverlay(pick),
                                     withPreview(still, still.rect(), moves.last(), ratio()));
        releaseAt(pick, moves.last());
    });
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(w.frm.TxtWeb->text(), webOf(still.pixel(moves.last())));
}

void TestSniff::positionsBeyondTheScreenAreClamped_data()
{
    // Logical positions relative to the overlay, as Qt delivers them while a
    // button is held and the pointer leaves the screen.
    QTest::addColumn<QPointF>("logical");
    QTest::addColumn<QPoint>("expected");

    const QSize logicalSize = primary()->geometry().size();
    const QSize size = deviceSize();
    const QPoint inside(200, 100);
    const QPointF insideLogical = logicalOf(inside);
    QTest::newRow("left") << QPointF(-7.5, insideLogical.y()) << QPoint(0, inside.y());
    QTest::newRow("above") << QPointF(insideLogical.x(), -1) << QPoint(inside.x(), 0);
    QTest::newRow("one past the right edge")
        << QPointF(logicalSize.width(), insideLogical.y()) << QPoint(size.width() - 1, inside.y());
    QTest::newRow("beyond the bottom right")
        << QPointF(logicalSize.width() + 300, logicalSize.height() + 40)
        << QPoint(size.width() - 1, size.height() - 1);
}

void TestSniff::positionsBeyondTheScreenAreClamped()
{
    QFETCH(QPointF, logical);
    QFETCH(QPoint, expected);

    SniffWindow w;
    const QImage still = positionPicture(deviceSize());
    w.fakes.capture.image = still;
    QString difference = QStringLiteral("not run");
    w.sniff(kStart, [&](TFrmPick& pick) {
        pressAt(pick, kStart);
        sendMouse(pick.ImgPick, QEvent::MouseMove, logical, Qt::NoButton, Qt::LeftButton);
        difference = firstDifference(shownOverlay(pick),
                                     withPreview(still, still.rect(), expected, ratio()));
        sendMouse(pick.ImgPick, QEvent::MouseButtonRelease, logical, Qt::LeftButton);
    });

    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(w.frm.TxtWeb->text(), webOf(still.pixel(expected)));
    QVERIFY(w.fakes.dialogs.errorTexts.isEmpty());
}

void TestSniff::mainWindowIsActiveAgainAfterASniff()
{
    // The overlay is the active window while it is up; once it has gone the
    // keyboard must be back with the main window, not with the desktop.
    SniffWindow w;
    w.fakes.capture.image = positionPicture(deviceSize());
    w.frm.show();
    w.frm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.frm));
    w.sniff(kStart, [&](TFrmPick& pick) { releaseAt(pick, kStart); });
    QVERIFY(w.ran);
    QVERIFY(QTest::qWaitForWindowActive(&w.frm));
}

void TestSniff::captureNeverSeesTheOverlay()
{
    // The overlay may be prepared before the capture, but never shown.
    SniffWindow w;
    OverlayWatchingCapture capture;
    capture.image = positionPicture(deviceSize());
    services().capture = &capture;
    for (int round = 0; round < 2; ++round) {
        w.sniff(kStart, [&](TFrmPick& pick) { releaseAt(pick, kStart); });
        QVERIFY(w.ran);
        QCOMPARE(w.frm.PanelColor->Color(), colourOf(capture.image.pixel(kStart)));
        QVERIFY(w.frm.FrmPick.isNull());
    }
    QCOMPARE(capture.grabs, 2);
    QCOMPARE(capture.overlaysSeen, 0);
    QCOMPARE(capture.overlaysMade, 2);
}

void TestSniff::desktopThatPlacesNoWindow()
{
    // A Wayland client's desktop: the overlay is made before the capture
    // but not shown during it, the sniff starts at the centre until the
    // pointer moves, and the desktop is asked to cover the screen with the
    // overlay.
    SniffWindow w;
    services().desktop.pointerKnownBeforeMove = false;
    w.fakes.overlay.coverWhenShown();
    OverlayWatchingCapture capture;
    capture.image = positionPicture(deviceSize());
    services().capture = &capture;
    bool fullScreen = false;
    w.sniff(kStart, [&](TFrmPick& pick) {
        fullScreen = pick.isFullScreen();
        releaseAt(pick, kStart);
    });
    QVERIFY(w.ran);
    QCOMPARE(capture.overlaysMade, 1);
    QCOMPARE(capture.overlaysSeen, 0);
#ifndef HUELARK_OVERLAY_WINDOWED
    QVERIFY(fullScreen);
#endif
    const QPoint centre(deviceSize().width() / 2, deviceSize().height() / 2);
    QCOMPARE(w.frm.TxtWeb->text(), webOf(capture.image.pixel(centre)));
    QVERIFY(w.frm.FrmPick.isNull());
}

void TestSniff::pictureAtTheOutputsOwnScale()
{
    // A Wayland output of fractional scale: Qt draws at a higher ratio than
    // the output has pixels, and the picture, at the output's own pixels,
    // is smaller than Qt's idea of the screen. Pointer positions are the
    // output's logical ones.
    SniffWindow w;
    services().desktop.pointerKnownBeforeMove = false;
    w.fakes.overlay.coverWhenShown();
    const double scale = ratio() * 0.75;
    const QSize logical = primary()->geometry().size();
    OverlayWatchingCapture capture;
    capture.image = positionPicture(
        {int(std::lround(logical.width() * scale)), int(std::lround(logical.height() * scale))});
    services().capture = &capture;
    const QPoint pixel(301, 203);
    const QPointF at = (QPointF(pixel) + QPointF(0.5, 0.5)) / scale;
    QImage shown;
    w.sniff(kStart, [&](TFrmPick& pick) {
        sendMouse(pick.ImgPick, QEvent::MouseMove, at);
        shown = shownOverlay(pick);
        sendMouse(pick.ImgPick, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    });
    QVERIFY(w.ran);
    QCOMPARE(w.frm.TxtWeb->text(), webOf(capture.image.pixel(pixel)));
    // The picture covers the screen at its own scale: the pixel under the
    // pointer is where the pointer is, and the last one at the far corner.
    const QPoint device = (at * ratio()).toPoint();
    QCOMPARE(webOf(shown.pixel(device)), webOf(capture.image.pixel(pixel)));
    const QPoint corner(shown.width() - 1, shown.height() - 1);
    QCOMPARE(webOf(shown.pixel(corner)),
             webOf(capture.image.pixel(capture.image.width() - 1, capture.image.height() - 1)));
}

void TestSniff::entryTellsWhereThePointerIs_data()
{
    QTest::addColumn<bool>("placeKnown"); // whether the desktop tells the start
    QTest::addColumn<QPoint>("entry");    // device pixel
    QTest::addColumn<bool>("preview");    // shown by the entry
    // A Wayland compositor tells where the pointer lies only as it comes
    // onto a window, and when it jumps there, with the entry alone.
    QTest::newRow("unknown start, entry elsewhere") << false << QPoint(301, 203) << true;
    // On X11 the overlay appears under the pointer, which the start knows.
    QTest::newRow("known start, entry at it") << true << kStart << false;
    QTest::newRow("known start, entry elsewhere") << true << QPoint(77, 411) << true;
}

void TestSniff::entryTellsWhereThePointerIs()
{
    QFETCH(bool, placeKnown);
    QFETCH(QPoint, entry);
    QFETCH(bool, preview);

    SniffWindow w;
    services().desktop.pointerKnownBeforeMove = placeKnown;
    const QImage still = positionPicture(deviceSize());
    w.fakes.capture.image = still;
    QImage shown;
    w.sniff(kStart, [&](TFrmPick& pick) {
        const QPointF local = logicalOf(QPointF(entry) + QPointF(0.5, 0.5));
        const QPointF inWindow = local + QPointF(pick.ImgPick->mapTo(&pick, QPoint(0, 0)));
        QEnterEvent event(inWindow, inWindow, pick.ImgPick->mapToGlobal(local));
        QApplication::sendEvent(pick.windowHandle(), &event);
        shown = shownOverlay(pick);
        releaseAt(pick, entry);
    });
    QVERIFY(w.ran);
    QCOMPARE(w.frm.TxtWeb->text(), webOf(still.pixel(entry)));
    const QImage expected = preview ? withPreview(still, still.rect(), entry, ratio()) : still;
    const QString difference = firstDifference(shown, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_MAIN(TestSniff)
#include "tst_sniff.moc"
