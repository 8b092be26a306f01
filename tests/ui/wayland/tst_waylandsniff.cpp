// SPDX-License-Identifier: MIT
// Whole sniffs on a real Wayland compositor, the still image coming from
// the real desktop portal. real_portal.sh runs this inside a headless sway
// that shows one colour, HUELARK_DESKTOP_COLOUR. The compositor has no
// pointer device, so the pointer alone is played inside Qt.
#include "platform/capturebackend.h"
#include "platform/portalscreencapture.h"
#include "platform/sessioninfo.h"
#include "support/fakeservices.h"
#include "support/testwindow.h"
#include "ufrmmain/tfrmpick.h"
#include "ufrmmain/ufrmmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

QScreen* primary()
{
    return QGuiApplication::primaryScreen();
}

QString webOf(QRgb rgb)
{
    return QString::asprintf("#%02X%02X%02X", qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// Delivered as the compositor delivers it: to the widget's native window,
// at the fractional logical position, before any widget sees it.
void sendMouse(QWidget* widget, QEvent::Type type, QPointF logical, Qt::MouseButton button)
{
    const QPointF inWindow = logical + QPointF(widget->mapTo(widget->window(), QPoint(0, 0)));
    QMouseEvent event(type, inWindow, widget->mapToGlobal(logical), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                      Qt::NoModifier);
    QApplication::sendEvent(widget->window()->windowHandle(), &event);
}

} // namespace

class TestWaylandSniff : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sniff_data();
    void sniff();

private:
    QColor m_desktop;
};

void TestWaylandSniff::initTestCase()
{
    if (!SessionInfo::current().waylandClient())
        QSKIP("needs a Wayland compositor (run by real_portal.sh)");
    m_desktop = QColor(qEnvironmentVariable("HUELARK_DESKTOP_COLOUR"));
    QVERIFY2(m_desktop.isValid(), "HUELARK_DESKTOP_COLOUR names the desktop's colour");
}

void TestWaylandSniff::sniff_data()
{
    QTest::addColumn<std::optional<QPoint>>("move"); // device pixel of the overlay
    QTest::newRow("move to the desktop, release") << std::optional<QPoint>(QPoint(40, 30));
    // The pointer's place is unknown until it moves: the centre counts.
    QTest::newRow("release without a move") << std::optional<QPoint>();
}

void TestWaylandSniff::sniff()
{
    QFETCH(std::optional<QPoint>, move);

    QTemporaryDir dir;
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    // Dialogs are faked, so that a failure is recorded instead of waiting
    // for an answer; the capture is the one this desktop gets.
    FakeServices fakes;
    services().capture = chooseScreenCapture(SessionInfo::current());
    QVERIFY(dynamic_cast<PortalScreenCapture*>(services().capture));

    TestWindow window;
    TFrmMain& frm = window.frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));

    const QRect screen = primary()->geometry();
    const qreal ratio = primary()->devicePixelRatio();
    const QSize device = screen.size() * ratio;
    bool overlayChecked = false;
    QRgb expected = m_desktop.rgb();

    // The capture waits for the portal in an event loop of its own, so this
    // polls until the overlay is up; a sniff it leaves running is closed.
    QTimer inside;
    QObject::connect(&inside, &QTimer::timeout, &frm, [&] {
        if (!frm.FrmPick || !frm.FrmPick->isVisible())
            return;
        inside.stop();
        TFrmPick& pick = *frm.FrmPick;
        [&] {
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
            QCOMPARE(QPoint(frm.PickX, frm.PickY), QPoint(device.width() / 2, device.height() / 2));

            if (move)
                sendMouse(pick.ImgPick, QEvent::MouseMove, QPointF(*move) / ratio, Qt::NoButton);
            else
                expected = frm.BmpScreen->pixel(frm.PickX, frm.PickY);
            sendMouse(pick.ImgPick, QEvent::MouseButtonRelease,
                      QPointF(move.value_or(QPoint(5, 5))) / ratio, Qt::LeftButton);
            overlayChecked = true;
        }();
        if (frm.FrmPick && frm.FrmPick->isVisible())
            frm.FrmPick->close();
    });
    inside.start(20);
    // Not forever: an overlay that never shows ends the wait.
    QTimer::singleShot(30000, &frm, [&] {
        inside.stop();
        if (frm.FrmPick)
            frm.FrmPick->close();
    });
    QTest::mouseClick(frm.BtnPick, Qt::LeftButton);

    QCOMPARE(fakes.dialogs.errorTexts, QStringList());
    QVERIFY(overlayChecked);
    QVERIFY(!frm.FrmPick);
    QCOMPARE(frm.TxtWeb->text(), webOf(expected));
}

// QTEST_MAIN, but ending without Qt's teardown: Qt's Wayland client can
// deadlock while it takes its connection down (seen with Qt 6.4), as the
// program's own main says.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    int status = 0;
    {
        TestWaylandSniff test;
        QTEST_SET_MAIN_SOURCE_PATH
        status = QTest::qExec(&test, argc, argv);
    }
    std::fflush(nullptr);
    std::_Exit(status);
}
#include "tst_waylandsniff.moc"
