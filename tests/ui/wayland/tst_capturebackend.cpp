// SPDX-License-Identifier: MIT
// Which capture back end each kind of desktop gets, from the session alone.
#include "capturebackend.h"
#include "portalscreencapture.h"
#include "sessioninfo.h"

#include <QTest>

Q_DECLARE_METATYPE(CaptureBackend)

class TestCaptureBackend : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void environmentIsIgnored();
};

void TestCaptureBackend::choice_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<CaptureBackend>("expected");

    const auto grab = CaptureBackend::QtGrab;
    const auto portal = CaptureBackend::Portal;
    QTest::newRow("X11 desktop") << QString("xcb") << QString("x11") << QString("") << grab;
    QTest::newRow("X11, no session type") << QString("xcb") << QString("") << QString("") << grab;
    QTest::newRow("Wayland client")
        << QString("wayland") << QString("wayland") << QString("wayland-0") << portal;
    QTest::newRow("Wayland client, bare environment")
        << QString("wayland") << QString("") << QString("") << portal;
    QTest::newRow("wayland-egl plugin")
        << QString("wayland-egl") << QString("") << QString("wayland-1") << portal;
    QTest::newRow("Xwayland client, session type")
        << QString("xcb") << QString("wayland") << QString("") << portal;
    QTest::newRow("Xwayland client, display only")
        << QString("xcb") << QString("") << QString("wayland-1") << portal;
    QTest::newRow("offscreen on a Wayland desktop")
        << QString("offscreen") << QString("wayland") << QString("wayland-0") << grab;
}

void TestCaptureBackend::choice()
{
    QFETCH(QString, platform);
    QFETCH(QString, sessionType);
    QFETCH(QString, waylandDisplay);
    QFETCH(CaptureBackend, expected);
    QCOMPARE(chooseCaptureBackend(SessionInfo(platform, sessionType, waylandDisplay)), expected);
}

// The program takes no configuration from the environment: a variable that
// once chose the back end changes nothing. This runs on the offscreen
// platform, which gets Qt's grab.
void TestCaptureBackend::environmentIsIgnored()
{
    qputenv("HUELARK_CAPTURE", "portal");
    ScreenCapture* capture = chooseScreenCapture();
    qunsetenv("HUELARK_CAPTURE");
    QVERIFY(capture);
    QVERIFY(!dynamic_cast<PortalScreenCapture*>(capture));
}

QTEST_MAIN(TestCaptureBackend)
#include "tst_capturebackend.moc"
