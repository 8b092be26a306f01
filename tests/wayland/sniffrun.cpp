// SPDX-License-Identifier: MIT
#include "sniffrun.h"

#include "platform/capturebackend.h"
#include "platform/sessioninfo.h"
#include "sniff/sniffsession.h"
#include "sniff/tfrmpick.h"
#include "ufrmmain/ufrmmain.h"

#include <QTest>
#include <QTimer>

SniffDesk::SniffDesk()
{
    // The members are built before this body runs, so this choice replaces any capture set while
    // the fakes were built.
    services().capture = chooseScreenCapture(SessionInfo::current());
}

SniffRun overlaySniff(TFrmMain& frm)
{
    SniffRun run;
    run.up = [&frm] { return frm.FrmPick && frm.FrmPick->isVisible(); };
    run.close = [&frm] {
        // Checks that end the sniff themselves may leave none to abort.
        if (frm.Sniff)
            frm.Sniff->Abort();
    };
    return run;
}

QString runSniff(const SniffRun& run)
{
    bool finished = false; // the sniff, or the wait for it
    bool cameUp = false;
    QTimer inside;
    QObject::connect(&inside, &QTimer::timeout, [&] {
        if (!run.up())
            return;
        // Stopped before the checks, which may run the event loop: another tick would start them
        // again inside themselves.
        inside.stop();
        cameUp = true;
        run.whileUp();
        run.close();
        finished = true;
    });
    inside.start(20);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        inside.stop();
        run.close();
        finished = true;
    });
    limit.start(run.limitMs);
    const QString failure = run.start();
    if (!failure.isEmpty())
        return failure;
    // By default this waits up to 40 s after start returns, so the limit timer, armed earlier for
    // 30 s, can close the sniff first.
    if (!QTest::qWaitFor([&] { return finished; }, run.limitMs + 10000))
        return QStringLiteral("the sniff did not end");
    if (!cameUp)
        return QStringLiteral("the sniff's overlays did not come up within %1 ms").arg(run.limitMs);
    return {};
}

std::array<QPoint, 2> stepsOnto(QPoint pixel)
{
    // From the left, or from the right near the left edge: x 5 gives 3 then 5, x 1 gives 3 then 1.
    return {pixel + QPoint(pixel.x() < 2 ? 2 : -2, 0), pixel};
}
