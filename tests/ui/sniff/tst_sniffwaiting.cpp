// SPDX-License-Identifier: MIT
// The busy pointer of a sniff that waits for the desktop's picture (the
// portal): from the click until the overlay shows, or until the sniff
// fails, and restored on every path; never for a capture that copies at
// once.
#include "platform/errorreport.h"
#include "platform/screencapture.h"
#include "platform/services.h"
#include "platform/waitingpointer.h"
#include "sniff/tfrmpick.h"
#include "support/testwindow.h"
#include "ufrmmain/ufrmmain.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <optional>

namespace {

// The pointer every window of the program shows over its own, if any.
std::optional<Qt::CursorShape> overridePointer()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

// A capture that says beforehand whether it waits for the desktop, or
// finds out only while it grabs (a fallback to the portal), and notes the
// pointer while it grabs.
class DesktopCapture final : public ScreenCapture {
public:
    bool waitsBefore = false;
    bool findsOutWhileGrabbing = false;
    QImage image; // a null image makes the grab fail
    QString why;
    std::optional<Qt::CursorShape> whileGrabbing;

    QList<QImage> grabScreens(const QList<QScreen*>& screens) override
    {
        if (findsOutWhileGrabbing)
            waitingFromNow();
        whileGrabbing = overridePointer();
        QList<QImage> pictures;
        for (QScreen* screen : screens)
            pictures.append(screen == QGuiApplication::primaryScreen() ? image : QImage());
        return pictures;
    }
    QString failureText() const override { return image.isNull() ? why : QString(); }
    bool waitsForDesktop() const override { return waitsBefore; }
};

// A capture that always falls back to another.
class FallingBack final : public ScreenCapture {
public:
    explicit FallingBack(ScreenCapture& fallback) : m_fallback(fallback) {}
    QList<QImage> grabScreens(const QList<QScreen*>& screens) override
    {
        return grabThrough(m_fallback, screens);
    }

private:
    ScreenCapture& m_fallback;
};

} // namespace

class TestSniffWaiting : public QObject {
    Q_OBJECT
private slots:
    void pointerUntilTheOverlayShows_data();
    void pointerUntilTheOverlayShows();
    void pointerRestoredWhenTheSniffFails_data();
    void pointerRestoredWhenTheSniffFails();
    void spansOutsideASniffChangeNothing();
};

void TestSniffWaiting::pointerUntilTheOverlayShows_data()
{
    QTest::addColumn<bool>("waitsBefore");
    QTest::addColumn<bool>("findsOut");
    QTest::addColumn<bool>("busy"); // while the capture grabs
    QTest::newRow("portal") << true << false << true;
    QTest::newRow("falls back to the portal") << false << true << true;
    QTest::newRow("copies at once") << false << false << false;
}

void TestSniffWaiting::pointerUntilTheOverlayShows()
{
    QFETCH(bool, waitsBefore);
    QFETCH(bool, findsOut);
    QFETCH(bool, busy);

    FreshWindow w;
    DesktopCapture capture;
    capture.waitsBefore = waitsBefore;
    capture.findsOutWhileGrabbing = findsOut;
    const QSize device = QGuiApplication::primaryScreen()->geometry().size() *
                         QGuiApplication::primaryScreen()->devicePixelRatio();
    capture.image = QImage(device, QImage::Format_RGB32);
    capture.image.fill(qRgb(0x33, 0x66, 0xcc));
    services().capture = &capture;

    std::optional<std::optional<Qt::CursorShape>> whileShown;
    QTimer inside;
    inside.setSingleShot(true);
    connect(&inside, &QTimer::timeout, &w.frm, [&] {
        if (!w.frm.FrmPick)
            return;
        if (QTest::qWaitForWindowExposed(w.frm.FrmPick))
            whileShown = overridePointer();
        w.frm.FrmPick->close();
    });
    inside.start(0);
    QTest::mouseClick(w.frm.BtnPick, Qt::LeftButton);

    QCOMPARE(capture.whileGrabbing,
             busy ? std::optional(Qt::BusyCursor) : std::optional<Qt::CursorShape>());
    // The overlay's eyedropper takes over as the overlay shows.
    QVERIFY(whileShown.has_value());
    QCOMPARE(*whileShown, std::optional<Qt::CursorShape>());
    QCOMPARE(overridePointer(), std::optional<Qt::CursorShape>());
    QCOMPARE(w.fakes.dialogs.errorTexts, QStringList());
}

void TestSniffWaiting::pointerRestoredWhenTheSniffFails_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("failed") << QString();
    QTest::newRow("refused") << QStringLiteral("The desktop refused.");
}

void TestSniffWaiting::pointerRestoredWhenTheSniffFails()
{
    QFETCH(QString, why);

    FreshWindow w;
    DesktopCapture capture;
    capture.waitsBefore = true;
    capture.why = why;
    services().capture = &capture;

    // The report is held open as the real one is, and the pointer noted
    // while it is up: the user answers it with the ordinary pointer.
    std::optional<std::optional<Qt::CursorShape>> whileReported;
    w.fakes.dialogs.holdErrorReport = true;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, &w.frm, [&] {
        if (w.fakes.dialogs.errorTexts.isEmpty())
            return;
        whileReported = overridePointer();
        w.fakes.dialogs.dismissOpen();
        answer.stop();
    });
    answer.start();
    QTest::mouseClick(w.frm.BtnPick, Qt::LeftButton);

    QCOMPARE(capture.whileGrabbing, std::optional(Qt::BusyCursor));
    QCOMPARE(w.fakes.dialogs.errorTexts,
             QStringList{ErrorReportText(
                 why.isEmpty() ? QStringLiteral("Failed to get raw image from device") : why)});
    QVERIFY(whileReported.has_value());
    QCOMPARE(*whileReported, std::optional<Qt::CursorShape>());
    QCOMPARE(overridePointer(), std::optional<Qt::CursorShape>());
    QVERIFY(w.frm.FrmPick.isNull());
}

void TestSniffWaiting::spansOutsideASniffChangeNothing()
{
    // A capture used outside a sniff (the portal's own tests, a tool)
    // leaves the pointer as it was: only the caller of a grab hears that
    // it waits, and only that grab's caller, through a fallback too.
    DesktopCapture capture;
    capture.findsOutWhileGrabbing = true;
    const QList<QScreen*> screens{QGuiApplication::primaryScreen()};
    (void)capture.grabScreens(screens);
    QCOMPARE(capture.whileGrabbing, std::optional<Qt::CursorShape>());
    (void)capture.grab(screens);
    QCOMPARE(capture.whileGrabbing, std::optional<Qt::CursorShape>());
    {
        WaitingPointer outer(false);
        {
            WaitingPointer inner(false);
            FallingBack through(capture);
            (void)through.grab(screens, [&inner] { inner.busyFromNow(); });
            QCOMPARE(capture.whileGrabbing, std::optional(Qt::BusyCursor));
            QVERIFY(inner.busy());
            QVERIFY(!outer.busy());
            QCOMPARE(overridePointer(), std::optional(Qt::BusyCursor));
        }
        QCOMPARE(overridePointer(), std::optional<Qt::CursorShape>());
    }
    (void)capture.grabScreens(screens);
    QCOMPARE(overridePointer(), std::optional<Qt::CursorShape>());
}

QTEST_MAIN(TestSniffWaiting)
#include "tst_sniffwaiting.moc"
