// SPDX-License-Identifier: MIT
// Figures for the screen sniffer on a real X server: the time from the
// Sniff click to the overlay on the screen (capture included), the capture
// alone, one pointer move with its repaint flushed to the server, a full
// repaint of the overlay for comparison, and the resident memory before,
// during and after a sniff.
//
// Run it through bench/run-sniff-bench.sh, which starts an Xvfb of each
// size; run by hand it measures the display in DISPLAY. It works in a
// temporary folder, so no settings file of the user is read or written.
#include "platform/screencapture.h"
#include "platform/services.h"
#include "ufrmmain/tfrmpick.h"
#include "ufrmmain/ufrmmain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kSniffRuns = 10;
constexpr int kCaptureRuns = 10;
constexpr int kMoves = 400;
constexpr int kFullRepaints = 30;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double milliseconds(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// A field of /proc/self/status in KiB: VmRSS is all resident memory,
// RssShmem the part shared with the X server (the window's pixels).
long statusKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Resident memory once the allocator has handed back what it keeps cached:
// glibc keeps freed blocks of a screen image's size for reuse, which would
// hide whether the sniff's own objects were released.
long residentKiB()
{
    malloc_trim(0);
    return statusKiB("VmRSS");
}

double mebibytes(long kib)
{
    return static_cast<double>(kib) / 1024.0;
}

// Processes events until the window is on the screen, then waits for the
// X server to have drawn what was sent.
void waitUntilShown(QWidget* widget)
{
    while (!widget->windowHandle() || !widget->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    QGuiApplication::sync();
}

// Lets the X server finish what the last step left it (the desktop and the
// main window drawn again where an overlay was), as a user's next click
// would find it.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QGuiApplication::sync();
}

// Clicks Sniff and runs during() inside the sniff once the overlay is
// shown; returns the milliseconds from the click to the overlay shown.
// during() must end the sniff.
double sniff(TFrmMain& frm, const std::function<void(TFrmPick&)>& during)
{
    QElapsedTimer clock;
    double shown = -1;
    QTimer::singleShot(0, &frm, [&] {
        waitUntilShown(frm.FrmPick);
        shown = milliseconds(clock);
        during(*frm.FrmPick);
    });
    clock.start();
    frm.BtnPick->click();
    settle();
    return shown;
}

void send(QWidget* widget, QEvent::Type type, QPointF logical, Qt::MouseButton button)
{
    QMouseEvent event(type, logical, widget->mapToGlobal(logical), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void endSniff(TFrmPick& pick)
{
    send(pick.ImgPick, QEvent::MouseButtonRelease, QPointF(10, 10), Qt::LeftButton);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr,
                     "huelark_sniffbench needs an X server; run bench/run-sniff-bench.sh\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        std::fprintf(stderr, "huelark_sniffbench: no temporary folder\n");
        return 2;
    }

    QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen->devicePixelRatio();
    int width = 0;
    int height = 0;
    double imageMiB = 0;
    {
        const QImage probe = services().capture->grabPrimaryScreen();
        if (probe.isNull()) {
            std::fprintf(stderr, "huelark_sniffbench: the screen cannot be captured\n");
            return 2;
        }
        width = probe.width();
        height = probe.height();
        imageMiB = static_cast<double>(probe.sizeInBytes()) / (1024.0 * 1024.0);
        std::printf("screen %dx%d device pixels, ratio %g, still image %.1f MiB (format %d)\n",
                    width, height, ratio, imageMiB, static_cast<int>(probe.format()));
    }

    TFrmMain frm;
    FrmMain = &frm;
    frm.FormCreate(&frm);
    frm.show();
    waitUntilShown(&frm);
    settle();

    std::vector<double> captures;
    for (int i = 0; i < kCaptureRuns; ++i) {
        QElapsedTimer clock;
        clock.start();
        const QImage image = services().capture->grabPrimaryScreen();
        captures.push_back(milliseconds(clock));
        settle();
    }

    // One sniff first, so that what Qt loads once (cursor, shared memory,
    // fonts) is not counted as the sniff's own memory.
    sniff(frm, endSniff);

    std::vector<double> shown;
    for (int i = 0; i < kSniffRuns - 1; ++i)
        shown.push_back(sniff(frm, endSniff));

    const long before = residentKiB();
    long during = 0;
    long duringShared = 0;
    const long beforeShared = statusKiB("RssShmem");
    std::vector<double> moves;
    std::vector<double> fullRepaints;
    shown.push_back(sniff(frm, [&](TFrmPick& pick) {
        // A walk over the whole screen, crossing both middles, so that the
        // preview flips sides as it goes.
        for (int i = 0; i < kMoves; ++i) {
            const int x = 5 + (i * 37) % (width - 10);
            const int y = 5 + (i * 23) % (height - 10);
            QElapsedTimer clock;
            clock.start();
            send(pick.ImgPick, QEvent::MouseMove, QPointF(x, y) / ratio, Qt::NoButton);
            QCoreApplication::processEvents();
            QGuiApplication::sync();
            moves.push_back(milliseconds(clock));
        }
        for (int i = 0; i < kFullRepaints; ++i) {
            QElapsedTimer clock;
            clock.start();
            pick.ImgPick->repaint();
            QGuiApplication::sync();
            fullRepaints.push_back(milliseconds(clock));
        }
        during = residentKiB();
        duringShared = statusKiB("RssShmem");
        endSniff(pick);
    }));
    const long after = residentKiB();

    std::printf("capture alone:               median %7.2f ms (%d runs)\n", median(captures),
                kCaptureRuns);
    std::printf(
        "click to overlay shown:      median %7.2f ms (%d runs), %+.2f ms over the capture\n",
        median(shown), kSniffRuns, median(shown) - median(captures));
    std::printf("one pointer move, flushed:   median %7.3f ms, max %.3f ms (%d moves)\n",
                median(moves), *std::max_element(moves.begin(), moves.end()), kMoves);
    std::printf("full overlay repaint:        median %7.2f ms (%d runs, for comparison)\n",
                median(fullRepaints), kFullRepaints);
    std::printf("resident memory:             before %.1f MiB, during %.1f MiB (%+.1f MiB = "
                "%.2f still images), after %.1f MiB (%+.1f MiB)\n",
                mebibytes(before), mebibytes(during), mebibytes(during - before),
                mebibytes(during - before) / imageMiB, mebibytes(after), mebibytes(after - before));
    std::printf("  of which shared with the X server: before %.1f MiB, during %.1f MiB\n",
                mebibytes(beforeShared), mebibytes(duringShared));
    FrmMain = nullptr;
    return 0;
}
