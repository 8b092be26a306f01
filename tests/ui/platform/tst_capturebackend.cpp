// SPDX-License-Identifier: MIT
// Which capture back end, which overlay face and which abilities each kind
// of desktop gets, from the session alone.
#include "platform/capture/portal/portalscreencapture_p.h"
#include "platform/capturebackend.h"
#include "platform/desktopabilities.h"
#include "platform/overlaysurface.h"
#include "platform/sessioninfo.h"
#include "platform/wayland/waylandoverlay_p.h"

#include <QTest>

// Builds sessions from plain strings, hands them to the functions that choose the capture back end
// and the overlay and that report the abilities, and compares the answers with tables. Qt Test
// fills a table through each _data slot, then runs the slot of the same name once for every row.
// The rows can thus describe desktops other than the one the test runs on. Only the environment
// test asks for the current session, and no picture is taken anywhere.
Q_DECLARE_METATYPE(CaptureBackend)

class TestCaptureBackend : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its table by the _data ending, so the two have to be renamed
    // together.
    void choice_data();
    void choice();
    void desktopChoice_data();
    void desktopChoice();
    void environmentIsIgnored();
    void abilities_data();
    void abilities();
};

void TestCaptureBackend::choice_data()
{
    // QFETCH looks a column up by name and type, so both must match the variables in choice().
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<CaptureBackend>("expected");

    const auto grab = CaptureBackend::QtGrab;
    const auto portal = CaptureBackend::Portal;
    const auto outputs = CaptureBackend::WaylandOutputs;
    QTest::newRow("X11 desktop") << QString("xcb") << QString("x11") << QString("") << grab;
    QTest::newRow("X11, no session type") << QString("xcb") << QString("") << QString("") << grab;
    QTest::newRow("Wayland client")
        << QString("wayland") << QString("wayland") << QString("wayland-0") << outputs;
    // The platform plugin's name has to be enough by itself: session type and display are both
    // empty, and the outputs are still expected.
    QTest::newRow("Wayland client, bare environment")
        << QString("wayland") << QString("") << QString("") << outputs;
    QTest::newRow("wayland-egl plugin")
        << QString("wayland-egl") << QString("") << QString("wayland-1") << outputs;
    // For xcb either sign of Wayland is enough alone: here the session type, in the next row only
    // the display.
    QTest::newRow("Xwayland client, session type")
        << QString("xcb") << QString("wayland") << QString("") << portal;
    QTest::newRow("Xwayland client, display only")
        << QString("xcb") << QString("") << QString("wayland-1") << portal;
    // Both signs of Wayland are set, yet Qt's grab is expected: they turn xcb to the portal, not
    // every platform that isn't Wayland.
    QTest::newRow("offscreen on a Wayland desktop")
        << QString("offscreen") << QString("wayland") << QString("wayland-0") << grab;
}

// No desktop name is passed here, so Wayland rows expect WaylandOutputs; desktopChoice() covers
// the names.
void TestCaptureBackend::choice()
{
    QFETCH(QString, platform);
    QFETCH(QString, sessionType);
    QFETCH(QString, waylandDisplay);
    QFETCH(CaptureBackend, expected);
    QCOMPARE(chooseCaptureBackend(SessionInfo(platform, sessionType, waylandDisplay)), expected);
}

// The desktop's name (XDG_CURRENT_DESKTOP) tells KDE Plasma, whose KWin
// copies the outputs without the pointer for a Wayland client.
void TestCaptureBackend::desktopChoice_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("currentDesktop");
    QTest::addColumn<CaptureBackend>("expected");
    // Whether the overlay shows a still on an output of fractional scale
    // on a surface of its own: KWin shrinks what Qt draws there.
    QTest::addColumn<bool>("coversFractional");

    QTest::newRow("Wayland client on KDE Plasma")
        << QString("wayland") << QString("KDE") << CaptureBackend::KWinScreenshot << true;
    // The variable may hold several names parted by colons, and letter case must not matter:
    // "Plasma:kde" counts as KDE through its second name.
    QTest::newRow("Wayland client, KDE among the names")
        << QString("wayland") << QString("Plasma:kde") << CaptureBackend::KWinScreenshot << true;
    QTest::newRow("Wayland client on GNOME")
        << QString("wayland") << QString("GNOME") << CaptureBackend::WaylandOutputs << false;
    QTest::newRow("Wayland client on sway")
        << QString("wayland") << QString("sway") << CaptureBackend::WaylandOutputs << false;
    // A name has to match as a whole; a search for "KDE" inside the text would wrongly take this
    // one.
    QTest::newRow("Wayland client, a name holding KDE")
        << QString("wayland") << QString("NotKDE") << CaptureBackend::WaylandOutputs << false;
    // An X11 client's screens are Xwayland's, whose names KWin does not know.
    QTest::newRow("Xwayland client on KDE Plasma")
        << QString("xcb") << QString("KDE") << CaptureBackend::Portal << false;
}

void TestCaptureBackend::desktopChoice()
{
    QFETCH(QString, platform);
    QFETCH(QString, currentDesktop);
    QFETCH(CaptureBackend, expected);
    QFETCH(bool, coversFractional);
    // Session type and display are Wayland's in every row, so the xcb row describes an Xwayland
    // client, not a plain X11 one.
    const SessionInfo session(platform, QStringLiteral("wayland"), QStringLiteral("wayland-0"),
                              currentDesktop);
    QCOMPARE(chooseCaptureBackend(session), expected);
    // The cast gives null for any other kind of overlay, and the comparison below then counts that
    // as not covering.
    const auto* wayland = dynamic_cast<WaylandOverlay*>(chooseOverlaySurface(session));
    QCOMPARE(wayland && wayland->coversFractional(), coversFractional);
}

// The program takes no configuration from the environment: a variable that
// once chose the back end changes nothing. This runs on the offscreen
// platform, which gets Qt's grab.
void TestCaptureBackend::environmentIsIgnored()
{
    // Set before the session is read and the capture chosen, so that either would have the chance
    // to notice it.
    qputenv("HUELARK_CAPTURE", "portal");
    ScreenCapture* capture = chooseScreenCapture(SessionInfo::current());
    // Unset ahead of the checks, since a failing QVERIFY returns at once and would leave the
    // variable to later slots.
    qunsetenv("HUELARK_CAPTURE");
    // A null pointer would also pass the cast check below, so it is ruled out first.
    QVERIFY(capture);
    QVERIFY(!dynamic_cast<PortalScreenCapture*>(capture));
}

void TestCaptureBackend::abilities_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("expected");

    // Must equal the text abilities() joins, down to the order of the parts and the ", " between
    // them.
    const QString all = QStringLiteral(
        "overlay before capture, pointer known, placed, position reported, teardown safe");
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
    QTest::newRow("Wayland client")
        << "wayland"
        << "wayland"
        << "wayland-0"
        << "overlay before capture, pointer unknown, full screen, position unknown, no teardown";
    QTest::newRow("wayland-egl plugin")
        << "wayland-egl"
        << ""
        << "wayland-1"
        << "overlay before capture, pointer unknown, full screen, position unknown, no teardown";
}

void TestCaptureBackend::abilities()
{
    QFETCH(QString, platform);
    QFETCH(QString, sessionType);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, expected);
    const SessionInfo session(platform, sessionType, waylandDisplay);
    const DesktopAbilities can = desktopAbilities(session);
    OverlaySurface* overlay = chooseOverlaySurface(session);
    // Five choices of two wordings each, joined so that one comparison shows every difference. The
    // first and third come from the overlay, the others from the abilities. No row expects
    // "overlay when shown", so an overlay not made before the capture fails its row.
    const QStringList parts{overlay->madeBeforeCapture() ? "overlay before capture"
                                                         : "overlay when shown",
                            can.pointerKnownBeforeMove ? "pointer known" : "pointer unknown",
                            dynamic_cast<WaylandOverlay*>(overlay) ? "full screen" : "placed",
                            can.windowPositionReported ? "position reported" : "position unknown",
                            can.displayTeardownSafe ? "teardown safe" : "no teardown"};
    QCOMPARE(parts.join(QStringLiteral(", ")), expected);
}

// Makes an application object before the slots run, so it exists when environmentIsIgnored() asks
// for the current session.
QTEST_MAIN(TestCaptureBackend)
#include "tst_capturebackend.moc"
