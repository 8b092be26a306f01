// SPDX-License-Identifier: MIT
// The X11 capture on a real X server: the shared-memory path and Qt's grab
// give the same pixels of a generated picture, the server shows a still
// image as a window's background with patches over it (made before the grab
// too), and the memory goes when the image does. Run by run-xvfb-test.sh, with and without MIT-SHM,
// and on two monitors.
#include "platform/capture/x11/qtscreengrab_p.h"
#include "platform/capture/x11/x11shmcapture_p.h"
#include "platform/devicegeometry.h"
#include "platform/screencapture.h"
#include "support/positionpicture.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace {

// A different colour for every pixel of the screen, all three channels
// moving, so that a swapped channel or a shifted row shows.
QRgb generatedPixel(int x, int y)
{
    return qRgb((x * 7 + y) & 0xFF, (y * 5 + (x >> 3)) & 0xFF,
                ((x >> 8) * 41 + (y >> 4) * 3) & 0xFF);
}

QImage generatedPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = generatedPixel(x, y);
    }
    return image;
}

// Covers the screen with a picture, outside any window manager's reach.
class PictureWindow : public QRasterWindow {
public:
    explicit PictureWindow(QImage picture,
                           const QRect& area = QGuiApplication::primaryScreen()->geometry())
        : m_picture(std::move(picture))
    {
        setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setGeometry(area);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_picture); }

private:
    QtScreenGrab m_qtGrab;
    QImage m_picture;
};

bool shmPresent()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(x11->connection(), &xcb_shm_id);
    return shm && shm->present;
}

int stillMappings()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    return static_cast<int>(maps.readAll().count("huelark-still"));
}

// A native window over the whole of a screen (the primary one unless
// told), not yet shown, as a sniff's overlay is when its background is set.
void makeOverlay(QWindow& overlay, const QRect& area = QGuiApplication::primaryScreen()->geometry())
{
    overlay.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                     Qt::WindowStaysOnTopHint);
    overlay.setGeometry(area);
    overlay.create();
}

} // namespace

class TestX11Capture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run-xvfb-test.sh)");
        m_picture = generatedPicture(screenDeviceRect(*QGuiApplication::primaryScreen()).size());
        m_window = std::make_unique<PictureWindow>(m_picture);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The picture is on the screen once Qt's own grab sees it.
        QTRY_VERIFY(firstDifference(m_qtGrab.grabPrimaryScreen(), m_picture).isEmpty());
    }

    void bothPathsGiveThePicture()
    {
        X11ShmCapture capture(m_qtGrab);
        QCOMPARE(capture.sharesMemory(), shmPresent());
        const QImage shared = capture.grabRoot(screenDeviceRect(*QGuiApplication::primaryScreen()));
        QCOMPARE(shared.isNull(), !shmPresent());
        if (!shared.isNull()) {
            QCOMPARE(shared.format(), QImage::Format_RGB32);
            QCOMPARE(firstDifference(shared, m_picture), QString());
        }
        // What the sniffer takes, through whichever path the server allows.
        QCOMPARE(firstDifference(capture.grabPrimaryScreen(), m_picture), QString());
        QCOMPARE(firstDifference(m_qtGrab.grabPrimaryScreen(), m_picture), QString());
    }

    void partOfTheRoot()
    {
        X11ShmCapture capture(m_qtGrab);
        if (!capture.sharesMemory())
            QSKIP("the server shares no memory");
        const QRect part(37, 11, 101, 53);
        QCOMPARE(firstDifference(capture.grabRoot(part), m_picture.copy(part)), QString());
        // Beyond every screen.
        const int desktopWidth = QGuiApplication::primaryScreen()->virtualGeometry().width();
        QVERIFY(capture.grabRoot(part.translated(desktopWidth, 0)).isNull());
    }

    void memoryGoesWithTheImage()
    {
        X11ShmCapture capture(m_qtGrab);
        if (!capture.sharesMemory())
            QSKIP("the server shares no memory");
        const int before = stillMappings();
        {
            const QImage still = capture.grabPrimaryScreen();
            QCOMPARE(stillMappings(), before + 1);
        }
        QCOMPARE(stillMappings(), before);
    }

    void preparedMemoryIsUsedOrGivenBack()
    {
        X11ShmCapture capture(m_qtGrab);
        if (!capture.sharesMemory())
            QSKIP("the server shares no memory");
        const int before = stillMappings();
        // Memory for each screen.
        const int screens = int(QGuiApplication::screens().size());
        capture.prepare();
        QCOMPARE(stillMappings(), before + screens);
        capture.dropPrepared();
        QCOMPARE(stillMappings(), before);

        capture.prepare();
        {
            // The primary screen's is taken; the others' are given back.
            const QImage still = capture.grabPrimaryScreen();
            QCOMPARE(stillMappings(), before + 1);
            QCOMPARE(firstDifference(still, m_picture), QString());
        }
        QCOMPARE(stillMappings(), before);
    }

    void backgroundShowsStillImageAndPatches()
    {
        X11ShmCapture capture(m_qtGrab);
        if (!capture.sharesMemory())
            QSKIP("the server shares no memory");
        const QImage still = capture.grabPrimaryScreen();
        // The window paints nothing itself: whatever shows is the server's.
        QWindow overlay;
        makeOverlay(overlay);
        ServerStillImages* stills = capture.serverStillImages();
        QVERIFY(stills);
        std::unique_ptr<StillBackground> background = stills->stillBackground(still, &overlay);
        QVERIFY(background);
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        QTRY_COMPARE(firstDifference(m_qtGrab.grabPrimaryScreen(), m_picture), QString());

        patchesShowOver(*background, m_picture);
    }

    void backgroundMadeBeforeTheGrabShowsTheGrab()
    {
        X11ShmCapture capture(m_qtGrab);
        if (!capture.sharesMemory())
            QSKIP("the server shares no memory");
        QWindow overlay;
        makeOverlay(overlay);
        ServerStillImages* stills = capture.serverStillImages();
        QVERIFY(stills);
        capture.prepare();
        stills->prepareBackground(overlay);
        // The screen changes between the background and the grab: what
        // shows is the grab, not what the memory held before it.
        QImage changed = m_picture;
        changed.invertPixels();
        PictureWindow cover(changed);
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        QTRY_COMPARE(firstDifference(m_qtGrab.grabPrimaryScreen(), changed), QString());
        const QImage still = capture.grabPrimaryScreen();
        QCOMPARE(firstDifference(still, changed), QString());
        std::unique_ptr<StillBackground> background = stills->stillBackground(still, &overlay);
        QVERIFY(background);
        cover.hide();
        QTRY_COMPARE(firstDifference(m_qtGrab.grabPrimaryScreen(), m_picture), QString());
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        QTRY_COMPARE(firstDifference(m_qtGrab.grabPrimaryScreen(), changed), QString());

        patchesShowOver(*background, changed);
    }

    // Every screen's memory is made ready before the click, and every
    // screen's overlay shows its own screen's grab as its background. Run
    // with one screen and with two monitors side by side.
    void everyScreenPreparedAndShownByTheServer()
    {
        X11ShmCapture capture(m_qtGrab);
        if (!capture.sharesMemory())
            QSKIP("the server shares no memory");
        QList<QScreen*> screens = QGuiApplication::screens();
        screens.removeAll(QGuiApplication::primaryScreen());
        screens.prepend(QGuiApplication::primaryScreen());
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        PictureWindow before(generatedPicture(desktop.size()), desktop);
        before.show();
        QVERIFY(QTest::qWaitForWindowExposed(&before));

        const int mappings = stillMappings();
        capture.prepare();
        QCOMPARE(stillMappings(), mappings + int(screens.size()));
        ServerStillImages* stills = capture.serverStillImages();
        QVERIFY(stills);
        std::vector<std::unique_ptr<QWindow>> overlays;
        for (QScreen* screen : screens) {
            overlays.push_back(std::make_unique<QWindow>());
            makeOverlay(*overlays.back(), screen->geometry());
            stills->prepareBackground(*overlays.back());
        }
        // The screens change between the backgrounds and the grab.
        QImage changed = generatedPicture(desktop.size());
        changed.invertPixels();
        PictureWindow cover(changed, desktop);
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        QTRY_COMPARE(firstDifference(m_qtGrab.grabScreens({screens.back()}).value(0),
                                     changed.copy(screens.back()->geometry())),
                     QString());
        {
            QList<QImage> grabbed = capture.grabScreens(screens);
            QCOMPARE(grabbed.size(), screens.size());
            QCOMPARE(stillMappings(), mappings + int(screens.size()));
            std::vector<std::unique_ptr<StillBackground>> backgrounds;
            for (int i = 0; i < screens.size(); ++i) {
                const QRect area = screens[i]->geometry();
                QCOMPARE(firstDifference(grabbed[i], changed.copy(area)), QString());
                backgrounds.push_back(stills->stillBackground(grabbed[i], overlays[i].get()));
                QVERIFY(backgrounds.back());
            }
            cover.hide();
            before.hide();
            for (const auto& overlay : overlays)
                overlay->show();
            for (int i = 0; i < screens.size(); ++i)
                QTRY_COMPARE(firstDifference(m_qtGrab.grabScreens({screens[i]}).value(0),
                                             changed.copy(screens[i]->geometry())),
                             QString());
            patchesShowOver(*backgrounds.back(), changed.copy(screens.back()->geometry()),
                            screens.back());
            overlays.clear();
        }
        QCOMPARE(stillMappings(), mappings);
    }

    void noBackgroundForAForeignImage()
    {
        X11ShmCapture capture(m_qtGrab);
        QWindow overlay;
        overlay.setGeometry(QGuiApplication::primaryScreen()->geometry());
        overlay.create();
        // Without shared memory there are no server-side still images at all.
        ServerStillImages* stills = capture.serverStillImages();
        QCOMPARE(stills != nullptr, capture.sharesMemory());
        if (stills)
            QVERIFY(!stills->stillBackground(m_picture, &overlay));
    }

private:
    // A patch drawn over the shown `still`, then moved: the screen shows
    // the still with the patch where it is now, and nothing where it was.
    void patchesShowOver(StillBackground& background, const QImage& still,
                         QScreen* screen = QGuiApplication::primaryScreen())
    {
        QImage patch(20, 10, QImage::Format_RGB32);
        patch.fill(qRgb(255, 102, 0));
        background.showPatch({}, patch, {30, 40});
        QImage wanted = still;
        QPainter(&wanted).drawImage(30, 40, patch);
        QTRY_COMPARE(firstDifference(m_qtGrab.grabScreens({screen}).value(0), wanted), QString());

        background.showPatch({30, 40, 20, 10}, patch, {300, 200});
        wanted = still;
        QPainter(&wanted).drawImage(300, 200, patch);
        QTRY_COMPARE(firstDifference(m_qtGrab.grabScreens({screen}).value(0), wanted), QString());
    }

    QtScreenGrab m_qtGrab;
    QImage m_picture;
    std::unique_ptr<PictureWindow> m_window;
};

QTEST_MAIN(TestX11Capture)
#include "tst_x11capture.moc"
