// SPDX-License-Identifier: MIT
// Which capture back end and which abilities each kind of desktop gets, and
// the override.
#include "platform/capturebackend.h"
#include "platform/desktopabilities.h"
#include "platform/portalscreencapture.h"
#include "platform/sessioninfo.h"

#include <QTest>

// Checks the choice of capture back end and the desktop abilities against tables of session
// descriptions. Qt Test runs each _data slot first, then its test slot once a row, which fetches
// the columns by name. choice() and abilities() build a SessionInfo from the row's strings, so the
// desktop running the test does not matter to them; environment() takes the current session and
// changes the process environment instead. The metatype declaration lets a CaptureBackend stand in
// a table column.
Q_DECLARE_METATYPE(CaptureBackend)

class TestCaptureBackend : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void environment_data();
    void environment();
    void abilities_data();
    void abilities();
};

// Values are streamed in the order the columns are added, and their types must match; a plain
// string literal arrives as a QString.
void TestCaptureBackend::choice_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("forced");
    QTest::addColumn<CaptureBackend>("expected");

    const auto grab = CaptureBackend::QtGrab;
    const auto portal = CaptureBackend::Portal;
    QTest::newRow("X11 desktop") << "xcb"
                                 << "x11"
                                 << ""
                                 << "" << grab;
    QTest::newRow("X11, no session type") << "xcb"
                                          << ""
                                          << ""
                                          << "" << grab;
    QTest::newRow("Wayland client") << "wayland"
                                    << "wayland"
                                    << "wayland-0"
                                    << "" << portal;
    // The platform name is enough: with both session strings empty a Wayland client still gets the
    // portal.
    QTest::newRow("Wayland client, bare environment") << "wayland"
                                                      << ""
                                                      << ""
                                                      << "" << portal;
    // The plugin's name is not exactly "wayland", yet it must count as a Wayland platform.
    QTest::newRow("wayland-egl plugin") << "wayland-egl"
                                        << ""
                                        << "wayland-1"
                                        << "" << portal;
    // Under xcb either trace of a Wayland session is enough for the portal: here the session type,
    // in the next row the display.
    QTest::newRow("Xwayland client, session type") << "xcb"
                                                   << "wayland"
                                                   << ""
                                                   << "" << portal;
    QTest::newRow("Xwayland client, display only") << "xcb"
                                                   << ""
                                                   << "wayland-1"
                                                   << "" << portal;
    // The session strings equal those of the Wayland client above, but they must not sway a
    // platform that is neither xcb nor Wayland.
    QTest::newRow("offscreen on a Wayland desktop") << "offscreen"
                                                    << "wayland"
                                                    << "wayland-0"
                                                    << "" << grab;
    QTest::newRow("forced portal on X11") << "xcb"
                                          << "x11"
                                          << ""
                                          << "portal" << portal;
    QTest::newRow("forced x11 on Wayland") << "wayland"
                                           << "wayland"
                                           << "wayland-0"
                                           << "x11" << grab;
    // Without the override these strings would lead to the portal, so the row shows that the
    // forced value wins over the session.
    QTest::newRow("forced x11 on Xwayland") << "xcb"
                                            << "wayland"
                                            << "wayland-0"
                                            << "x11" << grab;
    // The expected portal comes from the session, as in the "display only" row; an unknown value
    // taken for x11 would give the grab.
    QTest::newRow("unknown value ignored") << "xcb"
                                           << ""
                                           << "wayland-1"
                                           << "grim" << portal;
    // Matching is case-sensitive: "Portal" counts as unknown, and the plain X11 session then gives
    // the grab.
    QTest::newRow("values are lower case") << "xcb"
                                           << "x11"
                                           << ""
                                           << "Portal" << grab;
}

void TestCaptureBackend::choice()
{
    QFETCH(QString, platform);
    QFETCH(QString, sessionType);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, forced);
    QFETCH(CaptureBackend, expected);
    QCOMPARE(chooseCaptureBackend(SessionInfo(platform, sessionType, waylandDisplay), forced),
             expected);
}

void TestCaptureBackend::environment_data()
{
    QTest::addColumn<QByteArray>("value"); // null: unset
    QTest::addColumn<bool>("portal");
    // A null array makes environment() remove the variable, so a value inherited from the shell
    // cannot decide this row.
    QTest::newRow("unset") << QByteArray() << false;
    QTest::newRow("portal") << QByteArray("portal") << true;
    QTest::newRow("x11") << QByteArray("x11") << false;
}

// The override comes from HUELARK_CAPTURE; this runs on the offscreen
// platform, which on its own gets Qt's grab.
void TestCaptureBackend::environment()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, portal);
    // isNull() and not isEmpty(): an empty but non-null value would mean a variable that is set to
    // nothing.
    if (value.isNull())
        qunsetenv("HUELARK_CAPTURE");
    else
        qputenv("HUELARK_CAPTURE", value);
    // The rows share one process, so the variable must be in place before this call, and a choice
    // kept from the "unset" row would fail the "portal" row.
    ScreenCapture* capture = chooseScreenCapture(SessionInfo::current());
    // Removed before the checks, since a failing QVERIFY or QCOMPARE returns at once and would
    // leave the override to later tests.
    qunsetenv("HUELARK_CAPTURE");
    QVERIFY(capture);
    QCOMPARE(dynamic_cast<PortalScreenCapture*>(capture) != nullptr, portal);
}

void TestCaptureBackend::abilities_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("expected");

    // The phrases, their order and the ", " between them must match what abilities() puts
    // together.
    const QString all =
        QStringLiteral("overlay before capture, pointer known, placed, position reported");
    QTest::newRow("X11 desktop") << "xcb"
                                 << "x11"
                                 << "" << all;
    // Xwayland places X11 windows where they ask and knows the pointer.
    QTest::newRow("Xwayland client") << "xcb"
                                     << "wayland"
                                     << "wayland-0" << all;
    QTest::newRow("offscreen") << "offscreen"
                               << ""
                               << "" << all;
    // A native Wayland client differs from the rows above in all four abilities.
    QTest::newRow("Wayland client")
        << "wayland"
        << "wayland"
        << "wayland-0"
        << "overlay when shown, pointer unknown, full screen, position unknown";
    QTest::newRow("wayland-egl plugin")
        << "wayland-egl"
        << ""
        << "wayland-1"
        << "overlay when shown, pointer unknown, full screen, position unknown";
}

void TestCaptureBackend::abilities()
{
    QFETCH(QString, platform);
    QFETCH(QString, sessionType);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, expected);
    const DesktopAbilities can =
        desktopAbilities(SessionInfo(platform, sessionType, waylandDisplay));
    // Each flag picks one of two phrases, so a failed comparison shows in words which ability is
    // wrong. With true, true, false, true the joined text is the `all` of the table: "placed"
    // stands for overlayFullScreen being false.
    const QStringList parts{can.overlayBeforeCapture ? "overlay before capture"
                                                     : "overlay when shown",
                            can.pointerKnownBeforeMove ? "pointer known" : "pointer unknown",
                            can.overlayFullScreen ? "full screen" : "placed",
                            can.windowPositionReported ? "position reported" : "position unknown"};
    QCOMPARE(parts.join(QStringLiteral(", ")), expected);
}

QTEST_MAIN(TestCaptureBackend)
#include "tst_capturebackend.moc"
