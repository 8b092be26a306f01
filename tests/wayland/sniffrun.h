// SPDX-License-Identifier: MIT
// What the whole sniffs on real compositors share (tst_waylandsniff,
// tst_kdesniff): a sniff runs while the click or key that starts it is
// handled, so its checks run from a timer once its overlays are up, and a
// sniff they leave running is closed.
#pragma once

#include "realpointer.h"
#include "support/fakeservices.h"
#include "support/testwindow.h"
#include "support/windowviews.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <array>
#include <functional>

struct SniffRun {
    // True once the sniff's overlays are up.
    std::function<bool()> up;
    // The checks, with the sniff running; it ends once they return to the
    // event loop.
    std::function<void()> whileUp;
    // Closes what the sniff left open, after the checks or at the limit.
    std::function<void()> close;
    // Clicks or types what starts the sniff; returns what went wrong, or an
    // empty text.
    std::function<QString()> start;
    // Not forever: overlays that never come up end the wait after this.
    int limitMs = 30000;
};

// What a whole sniff runs among: a scratch folder as the current one,
// dialogs faked so that a failure is recorded instead of waiting for an
// answer, the capture this desktop gets, and the compositor's pointer,
// whose error() the test checks.
struct SniffDesk {
    SniffDesk();
    ScratchFolder folder;
    FakeServices fakes;
    RealPointer pointer;
};

// A sniff that is up while the main window's overlay (FrmPick) shows, and
// is closed by closing it; the test gives the checks and the start.
SniffRun overlaySniff(TFrmMain& frm);

// Runs the sniff; returns what went wrong (start's failure, overlays that
// never came up, or a sniff that never ended), or an empty text. Whether
// the checks passed is theirs to record.
QString runSniff(const SniffRun& run);

// The pixels a move onto a pixel takes: a pointer that lands on a window
// in one step is told where with the entry alone, so each move comes from
// two pixels beside it, and the program sees the entry and then a motion.
std::array<QPoint, 2> stepsOnto(QPoint pixel);

// QTEST_MAIN, but ending without Qt's teardown: Qt's Wayland client can
// deadlock while it takes its connection down (seen with Qt 6.4), as the
// program's own main says.
#define HUELARK_WAYLAND_TEST_MAIN(TestObject)                                                      \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        QApplication::setAttribute(Qt::AA_Use96Dpi, true);                                         \
        int status = 0;                                                                            \
        {                                                                                          \
            TestObject test;                                                                       \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            status = QTest::qExec(&test, argc, argv);                                              \
        }                                                                                          \
        std::fflush(nullptr);                                                                      \
        std::_Exit(status);                                                                        \
    }
