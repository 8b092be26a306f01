// SPDX-License-Identifier: MIT
// The capture alone, as the sniffer takes it: the first capture after
// start and the later ones, each image released before the next, through
// the program's own back end from fresh memory and prepared as a press of
// the Sniff button prepares it, and through Qt's grab for comparison.
//
// Run it through bench/run-sniff-bench.sh, which prints it beside the
// XShmGetImage floor of the same X server; run by hand it measures the
// display in DISPLAY.
// Prints: PATH FIRST_MS LATER_MEDIAN_MS PREPARED_MEDIAN_MS QT_MEDIAN_MS
#include "platform/capture/x11/qtscreengrab_p.h"
#include "platform/screencapture.h"
#include "platform/services.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 20;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double timed(ScreenCapture* capture)
{
    QElapsedTimer clock;
    clock.start();
    {
        const QImage image = capture->grabPrimaryScreen();
        if (image.isNull())
            return -1;
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "huelark_sniffbench needs an X server\n");
        return 2;
    }
    ScreenCapture* capture = services().capture;
    ServerStillImages* stills = capture->serverStillImages();
    QtScreenGrab qtGrab;
    const double first = timed(capture);
    std::vector<double> later;
    std::vector<double> prepared;
    std::vector<double> qt;
    for (int i = 0; i < kRuns; ++i) {
        later.push_back(timed(capture));
        // A press comes about 100 ms before the click.
        capture->prepare();
        QThread::msleep(100);
        prepared.push_back(timed(capture));
        qt.push_back(timed(&qtGrab));
    }
    const bool shm = stills != nullptr;
    std::printf("%s %.2f %.2f %.2f %.2f\n", shm ? "shm" : "qt-grab", first, median(later),
                median(prepared), median(qt));
    return 0;
}
