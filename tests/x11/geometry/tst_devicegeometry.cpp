// SPDX-License-Identifier: MIT
// The device geometry against a real X server with ten monitors, whose
// widths and heights are each of the lengths below once, at the scale
// that QT_SCALE_FACTOR gives: every screen's device rectangle is the
// monitor the server reports, Qt's logical screen is that rectangle
// divided as Qt divides it, an overlay's window lies on exactly the
// monitor's device pixels with Qt painting all of them, and a capture of
// the screen has the monitor's size. Run by run-monitors-test.sh, which
// starts the server; the program lays out the monitors itself.
#include "platform/capture/x11/qtscreengrab_p.h"
#include "platform/capture/x11/x11shmcapture_p.h"
#include "platform/devicegeometry.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

struct Monitor {
    const char* name;
    QRect device;
};

// 720, 768, 1024, 1080, 1200, 1280, 1366, 1600, 1920 and 2560, each once
// as a width and once as a height, in two rows side by side.
constexpr int kRow2 = 1280;
const std::array<Monitor, 10> kMonitors{{
    {"M720x768", {0, 0, 720, 768}},
    {"M768x1024", {720, 0, 768, 1024}},
    {"M1024x1080", {1488, 0, 1024, 1080}},
    {"M1080x1200", {2512, 0, 1080, 1200}},
    {"M1200x1280", {3592, 0, 1200, 1280}},
    {"M1280x1366", {0, kRow2, 1280, 1366}},
    {"M1366x1600", {1280, kRow2, 1366, 1600}},
    {"M1600x1920", {2646, kRow2, 1600, 1920}},
    {"M1920x2560", {4246, kRow2, 1920, 2560}},
    {"M2560x720", {6166, kRow2, 2560, 720}},
}};

QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// The native window's rectangle as the X server has it.
QRect serverGeometry(QWindow& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    return geometry ? QRect(geometry->x, geometry->y, geometry->width, geometry->height) : QRect();
}

} // namespace

class TestDeviceGeometry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run-monitors-test.sh)");
        QTRY_COMPARE(QGuiApplication::screens().size(), int(kMonitors.size()));
    }

    void screens_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("device");
        const double scale =
            qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        for (const Monitor& monitor : kMonitors)
            QTest::addRow("%s at %g", monitor.name, scale)
                << QString::fromLatin1(monitor.name) << monitor.device;
    }

    void deviceRectIsTheServers_data() { screens_data(); }
    void deviceRectIsTheServers()
    {
        QFETCH(QString, name);
        QFETCH(QRect, device);
        QScreen* screen = screenNamed(name);
        QVERIFY(screen);
        QCOMPARE(screenDeviceRect(*screen), device);
        // Qt's own screen: the corner in device pixels, the size divided.
        const double ratio = screen->devicePixelRatio();
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
        QCOMPARE(screen->geometry(),
                 QRect(device.topLeft(), QSize(logicalLength(device.width(), ratio),
                                               logicalLength(device.height(), ratio))));
    }

    void overlayLiesOnExactlyTheMonitor_data() { screens_data(); }
    void overlayLiesOnExactlyTheMonitor()
    {
        QFETCH(QString, name);
        QFETCH(QRect, device);
        QScreen* screen = screenNamed(name);
        QVERIFY(screen);
        const double ratio = screen->devicePixelRatio();
        const QRect logical = coveringLogicalGeometry(*screen);
        // Qt paints every device pixel of the monitor, and less than one
        // logical pixel more on either axis, which the window system cuts
        // off.
        QVERIFY(deviceLength(logical.width(), ratio) >= device.width());
        QVERIFY(deviceLength(logical.width(), ratio) < device.width() + ratio);
        QVERIFY(deviceLength(logical.height(), ratio) >= device.height());
        QVERIFY(deviceLength(logical.height(), ratio) < device.height() + ratio);

        QWindow overlay;
        overlay.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        overlay.setGeometry(logical);
        overlay.create();
        QVERIFY(placeOnDevicePixels(overlay, device));
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        QTRY_COMPARE(serverGeometry(overlay), device);
        // Qt keeps the size that it paints the whole monitor at.
        QCoreApplication::processEvents();
        QCOMPARE(overlay.geometry(), logical);
    }

    void captureHasTheMonitorsSize_data() { screens_data(); }
    void captureHasTheMonitorsSize()
    {
        QFETCH(QString, name);
        QFETCH(QRect, device);
        QScreen* screen = screenNamed(name);
        QVERIFY(screen);
        QtScreenGrab qtGrab;
        X11ShmCapture capture(qtGrab);
        QCOMPARE(capture.grabScreens({screen}).value(0).size(), device.size());
    }
};

// The monitors are laid out before Qt connects, so that Qt starts with
// them as its screens.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("DISPLAY")) {
        for (const Monitor& monitor : kMonitors) {
            const QRect& d = monitor.device;
            // Physical sizes at 96 dpi; nothing here reads them.
            const QString geometry = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                         .arg(d.width())
                                         .arg(d.width() * 254 / 960)
                                         .arg(d.height())
                                         .arg(d.height() * 254 / 960)
                                         .arg(d.x())
                                         .arg(d.y());
            if (QProcess::execute(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"),
                                                             QString::fromLatin1(monitor.name),
                                                             geometry, QStringLiteral("none")}) !=
                0)
                return 3;
        }
    }
    QGuiApplication app(argc, argv);
    TestDeviceGeometry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devicegeometry.moc"
