// SPDX-License-Identifier: MIT
// Whole sniffs on a headless GNOME Shell (gnome_session.sh), as a Wayland
// client, the still image coming from GNOME's portal, with real input
// through mutter's remote desktop service. Every monitor shows one picture
// of 1920 x 1080 whose pixels name their positions, so a colour taken
// tells which device pixel was taken. The permission cases answer GNOME's
// own question ("Allow Applications to Take Screenshots?") with its keys.
// HUELARK_BIN, the built program, is closed through the compositor and
// timed. HUELARK_SHOTS, where given, receives pictures of what GNOME showed
// while each sniff was up.
#include "gnomedesktop.h"
#include "platform/capture/portal/portalscreencapture_p.h"
#include "platform/capturebackend.h"
#include "platform/sessioninfo.h"
#include "sniff/sniffsession.h"
#include "sniff/tfrmpick.h"
#include "support/fakeservices.h"
#include "support/positionpicture.h"
#include "support/testwindow.h"
#include "support/windowviews.h"
#include "ufrmmain/ufrmmain.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr QSize kMonitor(1920, 1080); // device pixels of every monitor
constexpr unsigned kEscape = 0xff1b;
// How long mutter may take, under load, to show and focus a new window,
// and to tell it of the pointer at all.
constexpr int kActiveMs = 20000;
constexpr int kToldBoundMs = 25000;
constexpr int kQuestionMs = 20000;
// GNOME Shell's question, "Allow Applications to Take Screenshots?", sits in
// the middle of a monitor of 1920 x 1080 at scale 1 with its two buttons
// side by side at its foot.
constexpr QPointF kDeny(835, 637);
constexpr QPointF kAllow(1082, 637);

// The centre of a device pixel, where the hotspot has that pixel under it.
QPointF centreOf(QPoint pixel)
{
    return QPointF(pixel) + QPointF(0.5, 0.5);
}

bool busyCursorShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BusyCursor;
}

// The files of a folder, hidden ones included.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

struct Move {
    int monitor;
    QPoint pixel;
};

// What a case runs among: a scratch folder as the current one, dialogs
// faked so that a failure is recorded instead of waiting for an answer,
// and the main window, made once the capture this desktop gets is chosen.
class SniffWindow {
public:
    SniffWindow()
    {
        services().capture = chooseScreenCapture(SessionInfo::current());
        home = filesIn(QDir::homePath());
        m_window = std::make_unique<TestWindow>();
    }

    TFrmMain& frm() { return m_window->frm; }
    // Shows the main window; false unless it was exposed.
    bool shown()
    {
        frm().show();
        return QTest::qWaitForWindowExposed(&frm());
    }

    ScratchFolder folder;
    FakeServices fakes;
    // The home folder's files before the window, where the portal leaves
    // its pictures.
    QStringList home;

private:
    std::unique_ptr<TestWindow> m_window;
};

} // namespace

Q_DECLARE_METATYPE(Move)

class TestGnomeSniff : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sniff_data();
    void sniff();
    void clickWithoutMove();
    void closeTimed();
    void sniffTwice();

    void allowAnswered();
    void denyAnswered();
    void questionLeftOpen();
    void storedNo();
    void noBackEnd();

private:
    struct Sniff {
        // Run from the event loop while the portal is asked, once, after
        // `askedAfterMs`; empty when nothing is asked.
        std::function<void()> whileAsked;
        int askedAfterMs = 2000;
        // Run once the overlays are up; it ends the sniff with a release.
        std::function<void()> overlayUp;
        int boundMs = 60000;
    };
    // Clicks the Sniff button with the real pointer and runs the sniff's
    // steps; false when it did not end within its bound.
    bool runSniff(TFrmMain& frm, const Sniff& steps);
    // Runs a sniff that GNOME asks about, answers Allow and ends with a
    // click on the overlay; `waiting` tells, while GNOME asks, whether the
    // program shows that it waits. Returns what went wrong, or an empty
    // text.
    QString allowedSniff(TFrmMain& frm, const std::function<bool()>& waiting);
    QString clickSniff(TFrmMain& frm);
    // Clicks a button of GNOME's question.
    void answer(QPointF button);
    QString shotName(const QString& what) const;
    // What GNOME shows, or a null image.
    QImage shown();

    std::unique_ptr<GnomeDesktop> m_desktop;
    QString m_picture;
    // Where the Sniff button was last clicked: a monitor's device pixel.
    QPoint m_clicked;
    // What GNOME showed before the Sniff button was clicked, to tell when
    // its question has come.
    QImage m_beforeQuestion;
};

void TestGnomeSniff::initTestCase()
{
    if (!SessionInfo::current().waylandDesktop() ||
        qEnvironmentVariable("XDG_CURRENT_DESKTOP") != QLatin1String("GNOME"))
        QSKIP("needs GNOME Shell (run by gnome_session.sh)");
    for (QScreen* screen : QGuiApplication::screens())
        qInfo("screen %s at %d,%d %dx%d, scale %g", qPrintable(screen->name()),
              screen->geometry().x(), screen->geometry().y(), screen->geometry().width(),
              screen->geometry().height(), screen->devicePixelRatio());
    m_desktop = std::make_unique<GnomeDesktop>();
    QVERIFY2(m_desktop->error().isEmpty(), qPrintable(m_desktop->error()));
    // GNOME Shell starts in its overview.
    const QString left = m_desktop->leaveOverview();
    QVERIFY2(left.isEmpty(), qPrintable(left));

    // Every monitor shows the picture at its device pixels.
    m_picture = QDir::home().filePath(QStringLiteral(".position.png"));
    QVERIFY(positionPicture(kMonitor).save(m_picture));
    const QStringList settings[] = {
        {QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"),
         QUrl::fromLocalFile(m_picture).toString()},
        {QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-options"),
         QStringLiteral("stretched")},
        {QStringLiteral("org.gnome.mutter"), QStringLiteral("center-new-windows"),
         QStringLiteral("true")},
    };
    for (const QStringList& setting : settings)
        QCOMPARE(QProcess::execute(QStringLiteral("gsettings"), QStringList{"set"} + setting), 0);
    QTest::qWait(1000);
}

void TestGnomeSniff::init()
{
    const QString left = m_desktop->leaveOverview();
    QVERIFY2(left.isEmpty(), qPrintable(left));
    // mutter opens a new window on the monitor with the pointer: each case
    // starts with the pointer on the first, away from where windows open.
    QCOMPARE(m_desktop->moveOver(0, QPointF(100.5, 900.5)), QString());
    // The sniff cases run as a user who has allowed screenshots before.
    if (!QByteArray(QTest::currentTestFunction()).contains("sniff") &&
        !QByteArray(QTest::currentTestFunction()).contains("click") &&
        !QByteArray(QTest::currentTestFunction()).contains("close"))
        return;
    QVERIFY(GnomeDesktop::storeScreenshotAnswer(QStringLiteral("yes")));
}

void TestGnomeSniff::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    // A question that a failed case left open would answer the next case's
    // sniff; Escape refuses it.
    if (const QString shot = shotName(QStringLiteral("after-failure")); !shot.isEmpty())
        (void)m_desktop->screenshot(shot);
    (void)m_desktop->key(kEscape);
    QTest::qWait(500);
}

QString TestGnomeSniff::shotName(const QString& what) const
{
    const QString folder = qEnvironmentVariable("HUELARK_SHOTS");
    if (folder.isEmpty())
        return {};
    QString name = QStringLiteral("%1-%2-%3.png")
                       .arg(qEnvironmentVariable("HUELARK_SHOT_PREFIX", QStringLiteral("gnome")),
                            QString::fromLatin1(QTest::currentTestFunction()), what);
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QDir(folder).filePath(name);
}

QImage TestGnomeSniff::shown()
{
    const QString shot = QDir::current().filePath(QStringLiteral("shown.png"));
    const QImage image = m_desktop->screenshot(shot).isEmpty() ? QImage(shot) : QImage();
    QFile::remove(shot);
    return image;
}

void TestGnomeSniff::answer(QPointF button)
{
    // The question can come well after the request under load: the button
    // is clicked once the screen shows something else there.
    const QPoint pixel = button.toPoint();
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QImage now = shown();
                     return !now.isNull() && !m_beforeQuestion.isNull() &&
                            now.pixel(pixel) != m_beforeQuestion.pixel(pixel);
                 },
                 kQuestionMs),
             "GNOME's question did not come up");
    const QString failure = m_desktop->moveOver(0, button);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(m_desktop->click(), QString());
}

QString TestGnomeSniff::clickSniff(TFrmMain& frm)
{
    QWindow* window = frm.windowHandle();
    // The shell's overview, should it have come back, hides the window.
    QString failure = m_desktop->leaveOverview();
    if (!failure.isEmpty())
        return failure;
    // The window is on the screen once mutter gives it the focus (Qt's
    // Wayland client does not claim to know of activation, so
    // qWaitForWindowActive would only wait for the exposure).
    if (!QTest::qWaitFor([&] { return window->isActive(); }, kActiveMs))
        return QStringLiteral("mutter did not make the main window active within %1 ms%2")
            .arg(kActiveMs)
            .arg(GnomeDesktop::overviewShown() ? QStringLiteral("; GNOME Shell shows its overview")
                                               : QString());
    // mutter centres the new window on the first monitor: a move to the
    // centre lands in it and tells where it lies. Each move is retried with
    // a jiggle for a while; a pixel beside, the whole move once more.
    QPointF centre(kMonitor.width() / 2.0 + 0.5, kMonitor.height() / 2.0 + 0.5);
    // An X11 client places its window itself, and knows where.
    if (SessionInfo::current().reportsWindowPosition())
        centre =
            QPointF(window->geometry().center()) * window->devicePixelRatio() + QPointF(0.5, 0.5);
    const QDeadlineTimer bound(kToldBoundMs);
    for (int attempt = 0;; ++attempt) {
        failure = m_desktop->move(0, centre + QPointF(attempt % 2, 0), window);
        if (failure.isEmpty() || failure.contains(QLatin1String("NotifyPointer")) ||
            bound.hasExpired())
            break;
        QTest::qWait(200);
    }
    if (!failure.isEmpty())
        return failure;
    const qreal ratio = window->devicePixelRatio();
    const QPointF origin = centre - *m_desktop->seenIn(window) * ratio;
    const QPointF button = QPointF(frm.BtnPick->mapTo(&frm, QPoint(0, 0))) +
                           QPointF(frm.BtnPick->width() / 2.0, frm.BtnPick->height() / 2.0);
    const QPointF at = origin + button * ratio;
    m_clicked = QPoint(int(std::floor(at.x())), int(std::floor(at.y())));
    failure = m_desktop->move(0, centreOf(m_clicked), window);
    m_beforeQuestion = shown();
    if (failure.isEmpty())
        failure = m_desktop->press();
    if (failure.isEmpty())
        failure = m_desktop->release();
    return failure;
}

bool TestGnomeSniff::runSniff(TFrmMain& frm, const Sniff& steps)
{
    bool finished = false;
    QTimer asked;
    asked.setSingleShot(true);
    if (steps.whileAsked) {
        QObject::connect(&asked, &QTimer::timeout, &frm, steps.whileAsked);
    }
    QTimer inside;
    QObject::connect(&inside, &QTimer::timeout, &frm, [&] {
        if (!frm.Sniff || frm.Sniff->Screens().empty() || !frm.Sniff->Screens().front().overlay ||
            !frm.Sniff->Screens().front().overlay->isVisible())
            return;
        inside.stop();
        steps.overlayUp();
        if (frm.Sniff)
            frm.Sniff->Abort();
        finished = true;
    });
    // Its own timer, which ends with this call: a later sniff of the same
    // window is not ended by this one's bound.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &frm, [&] {
        inside.stop();
        // A question still open would keep the capture waiting.
        if (steps.whileAsked && busyCursorShown())
            answer(kDeny);
        if (frm.Sniff)
            frm.Sniff->Abort();
        finished = true;
    });
    // Connected after the window's own handler, so called once the whole
    // sniff has run inside that handler, however it ended.
    bool clicked = false;
    const QMetaObject::Connection done =
        QObject::connect(frm.BtnPick, &QPushButton::clicked, &frm, [&] { clicked = true; });
    const auto disconnect = qScopeGuard([&] { QObject::disconnect(done); });
    // The question's time counts from the click, however long the pointer
    // took to get there.
    const QMetaObject::Connection released =
        QObject::connect(frm.BtnPick, &QPushButton::released, &frm, [&] {
            if (steps.whileAsked)
                asked.start(steps.askedAfterMs);
        });
    const auto disconnectReleased = qScopeGuard([&] { QObject::disconnect(released); });
    inside.start(20);
    bound.start(steps.boundMs);
    const QString failure = clickSniff(frm);
    if (!failure.isEmpty()) {
        qWarning("%s", qPrintable(failure));
        return false;
    }
    return QTest::qWaitFor([&] { return clicked; }, steps.boundMs + 10000);
}

QString TestGnomeSniff::allowedSniff(TFrmMain& frm, const std::function<bool()>& waiting)
{
    bool asked = false;
    bool overlayUp = false;
    Sniff steps;
    steps.whileAsked = [&] {
        asked = waiting();
        answer(kAllow);
    };
    steps.overlayUp = [&] {
        overlayUp = true;
        (void)m_desktop->press();
        (void)m_desktop->release();
        (void)QTest::qWaitFor([&] { return !frm.FrmPick || !frm.FrmPick->isVisible(); });
    };
    if (!runSniff(frm, steps))
        return QStringLiteral("the sniff did not end");
    if (!asked)
        return QStringLiteral("the program did not show that it waited while GNOME asked");
    if (!overlayUp)
        return QStringLiteral("no overlay came after Allow");
    return {};
}

void TestGnomeSniff::sniff_data()
{
    QTest::addColumn<QList<Move>>("moves");
    // Away from the top bar and the main window in the middle of the first.
    QTest::newRow("first, bottom-left corner") << QList<Move>{{0, {0, 1079}}};
    QTest::newRow("first, far bottom-right corner") << QList<Move>{{0, {1919, 1079}}};
    QTest::newRow("first, odd pixel") << QList<Move>{{0, {1777, 333}}};
    QTest::newRow("second, top-left corner") << QList<Move>{{1, {0, 0}}};
    QTest::newRow("second, far bottom-right corner") << QList<Move>{{1, {1919, 1079}}};
    QTest::newRow("second, odd pixel") << QList<Move>{{1, {777, 333}}};
    QTest::newRow("across the seam") << QList<Move>{{0, {1900, 701}}, {1, {5, 700}}};
    QTest::newRow("across the seam and back")
        << QList<Move>{{0, {1900, 301}}, {1, {20, 300}}, {0, {1910, 303}}};
}

void TestGnomeSniff::sniff()
{
    QFETCH(QList<Move>, moves);
    for (const Move& move : moves)
        if (move.monitor >= m_desktop->monitors().size())
            QSKIP("needs two monitors");

    SniffWindow desk;
    TFrmMain& frm = desk.frm();
    QVERIFY(desk.shown());

    bool overlayChecked = false;
    Sniff steps;
    steps.overlayUp = [&] {
        const auto shotOnFailure = qScopeGuard([&] {
            if (const QString shot = shotName(QStringLiteral("failed"));
                !shot.isEmpty() && !overlayChecked)
                (void)m_desktop->screenshot(shot);
        });
        [&] {
            // Each monitor has its overlay, its picture at the monitor's
            // device pixels, and the overlay covers the monitor.
            QCOMPARE(int(frm.Sniff->Screens().size()), m_desktop->monitors().size());
            for (const SniffScreen& sniffed : frm.Sniff->Screens()) {
                QVERIFY(QTest::qWaitForWindowExposed(sniffed.overlay));
                QVERIFY(QTest::qWaitFor([&] { return sniffed.overlay->isFullScreen(); }));
                qInfo("overlay for %s on %s, %dx%d", qPrintable(sniffed.screen->name()),
                      qPrintable(sniffed.overlay->windowHandle()->screen()->name()),
                      sniffed.overlay->width(), sniffed.overlay->height());
                const QImage& still = *sniffed.still;
                QCOMPARE(still.size(), kMonitor);
                QCOMPARE(sniffed.area.device, kMonitor);
            }
            for (const Move& move : moves) {
                QScreen* screen = GnomeDesktop::screenOf(m_desktop->monitors()[move.monitor]);
                QVERIFY(screen);
                int index = -1;
                for (int i = 0; i < int(frm.Sniff->Screens().size()); ++i)
                    if (frm.Sniff->Screens()[i].screen == screen)
                        index = i;
                QVERIFY(index >= 0);
                QWindow* overlay = frm.Sniff->Screens()[index].overlay->windowHandle();
                // A pointer that jumps onto a window is told with the entry
                // alone: each move comes from two pixels beside it.
                const QPoint beside = move.pixel + QPoint(move.pixel.x() < 2 ? 2 : -2, 0);
                for (const QPoint pixel : {beside, move.pixel}) {
                    const QString failure = m_desktop->move(move.monitor, centreOf(pixel), overlay);
                    QVERIFY2(failure.isEmpty(), qPrintable(failure));
                }
                QTRY_COMPARE(QPoint(frm.PickX, frm.PickY), move.pixel);
                QCOMPARE(frm.Sniff->Current(), index);
            }
            if (const QString shot = shotName(QString::fromLatin1(QTest::currentDataTag()));
                !shot.isEmpty())
                QCOMPARE(m_desktop->screenshot(shot), QString());
            QCOMPARE(m_desktop->press(), QString());
            QCOMPARE(m_desktop->release(), QString());
            QVERIFY(QTest::qWaitFor([&] {
                return !frm.Sniff || frm.Sniff->Screens().empty() ||
                       !frm.Sniff->Screens().front().overlay ||
                       !frm.Sniff->Screens().front().overlay->isVisible();
            }));
            overlayChecked = true;
        }();
    };
    QVERIFY(runSniff(frm, steps));
    QCOMPARE(desk.fakes.dialogs.errorTexts, QStringList());
    QVERIFY(overlayChecked);
    // The pixel under the hotspot, as the monitor showed it.
    QCOMPARE(frm.TxtWeb->text(),
             webOf(positionPixel(moves.last().pixel.x(), moves.last().pixel.y())));
    // The portal's picture of the screen is gone.
    QCOMPARE(filesIn(QDir::homePath()), desk.home);
}

// Not in the test suite: mutter 43 tells the overlay, which appears under
// the resting pointer, where the pointer is only now and then (one try in
// four here); without that the click goes to no window of the program.
void TestGnomeSniff::clickWithoutMove()
{
    SniffWindow desk;
    TFrmMain& frm = desk.frm();
    QVERIFY(desk.shown());

    QRgb under = 0;
    bool overlayChecked = false;
    Sniff steps;
    steps.overlayUp = [&] {
        [&] {
            QWindow* overlay = frm.Sniff->Screens().front().overlay->windowHandle();
            // The pointer rests where it clicked the Sniff button, and the
            // overlay's entry tells the program so.
            QVERIFY(QTest::qWaitFor([&] { return m_desktop->seenIn(overlay).has_value(); }));
            QTRY_COMPARE(QPoint(frm.PickX, frm.PickY), m_clicked);
            const QImage still = *frm.BmpScreen;
            under = still.pixel(m_clicked);
            // Else a sniff that knows no pointer, which starts at the
            // centre, would pass as well.
            QVERIFY(under != still.pixel(kMonitor.width() / 2, kMonitor.height() / 2));
            if (const QString shot = shotName(QStringLiteral("overlay")); !shot.isEmpty())
                QCOMPARE(m_desktop->screenshot(shot), QString());
            QCOMPARE(m_desktop->press(), QString());
            QCOMPARE(m_desktop->release(), QString());
            QVERIFY(QTest::qWaitFor([&] { return !frm.FrmPick || !frm.FrmPick->isVisible(); }));
            overlayChecked = true;
        }();
    };
    QVERIFY(runSniff(frm, steps));
    QCOMPARE(desk.fakes.dialogs.errorTexts, QStringList());
    QVERIFY(overlayChecked);
    QCOMPARE(frm.TxtWeb->text(), webOf(under));
    QCOMPARE(filesIn(QDir::homePath()), desk.home);
}

namespace {

// Where GNOME shows something other than the desktop's picture on the first
// monitor, away from the main window in `mainWindow`, the top bar with the
// notifications below it and the pointer at `pointer`: the positions, or an
// empty text.
QString notDesktop(const QImage& shown, const QRect& mainWindow, QPoint pointer)
{
    QStringList wrong;
    for (int y = 150; y < kMonitor.height() - 20; y += 37) {
        for (int x = 20; x < kMonitor.width() - 20; x += 41) {
            const QPoint at(x, y);
            if (mainWindow.contains(at) || (at - pointer).manhattanLength() < 80)
                continue;
            if (shown.pixel(at) != positionPixel(x, y))
                wrong.append(QStringLiteral("%1,%2").arg(x).arg(y));
        }
    }
    if (wrong.isEmpty())
        return {};
    return QStringLiteral("%1 positions show something else, first %2")
        .arg(wrong.size())
        .arg(wrong.mid(0, 5).join(QLatin1Char(' ')));
}

} // namespace

// Two sniffs in a row, each exact, and nothing of a sniff left on the
// screen after it. Run as an X11 client (gnome_session.sh --x11) the
// overlay is shown through Xwayland, which keeps showing a window's last
// picture until the window goes.
void TestGnomeSniff::sniffTwice()
{
    SniffWindow desk;
    TFrmMain& frm = desk.frm();
    QVERIFY(desk.shown());
    // The main window with its shadow: where an X11 client put it, else in
    // the middle, where mutter puts a new window.
    const QRect mainWindow = SessionInfo::current().reportsWindowPosition()
                                 ? frm.frameGeometry().adjusted(-60, -60, 60, 60)
                                 : QRect(600, 0, 720, kMonitor.height());
    // Away from the main window either way.
    for (const QPoint target : {QPoint(1401, 703), QPoint(1717, 911)}) {
        bool overlayChecked = false;
        Sniff steps;
        steps.overlayUp = [&] {
            [&] {
                const SniffScreen& sniffed = frm.Sniff->Screens().front();
                QVERIFY(QTest::qWaitForWindowExposed(sniffed.overlay));
                QWindow* overlay = sniffed.overlay->windowHandle();
                for (const QPoint pixel : {target + QPoint(-2, 0), target}) {
                    const QString failure = m_desktop->move(0, centreOf(pixel), overlay);
                    QVERIFY2(failure.isEmpty(), qPrintable(failure));
                }
                QTRY_COMPARE(QPoint(frm.PickX, frm.PickY), target);
                if (const QString shot = shotName(QStringLiteral("overlay-%1").arg(target.x()));
                    !shot.isEmpty())
                    QCOMPARE(m_desktop->screenshot(shot), QString());
                QCOMPARE(m_desktop->press(), QString());
                QCOMPARE(m_desktop->release(), QString());
                QVERIFY(QTest::qWaitFor([&] { return !frm.FrmPick || !frm.FrmPick->isVisible(); }));
                overlayChecked = true;
            }();
        };
        QVERIFY(runSniff(frm, steps));
        QCOMPARE(desk.fakes.dialogs.errorTexts, QStringList());
        QVERIFY(overlayChecked);
        QCOMPARE(frm.TxtWeb->text(), webOf(positionPixel(target.x(), target.y())));
        QString left = QStringLiteral("no picture of the screen");
        const bool clear = QTest::qWaitFor(
            [&] {
                const QImage now = shown();
                left = now.isNull() ? QStringLiteral("no picture of the screen")
                                    : notDesktop(now, mainWindow, target);
                return left.isEmpty();
            },
            5000);
        if (const QString shot = shotName(QStringLiteral("after-%1").arg(target.x()));
            !shot.isEmpty())
            (void)m_desktop->screenshot(shot);
        QVERIFY2(clear, qPrintable(QStringLiteral("after the sniff of %1,%2: %3")
                                       .arg(target.x())
                                       .arg(target.y())
                                       .arg(left)));
    }
    QCOMPARE(filesIn(QDir::homePath()), desk.home);
}

// The real program closed through the compositor (Alt+F4), timed from the
// last write of its settings to the end of its process.
void TestGnomeSniff::closeTimed()
{
    const QString program = qEnvironmentVariable("HUELARK_BIN");
    if (program.isEmpty())
        QSKIP("HUELARK_BIN names no program");
    for (int run = 0; run < 3; ++run) {
        ScratchFolder folder;
        QProcess huelark;
        huelark.setProcessChannelMode(QProcess::ForwardedChannels);
        huelark.setWorkingDirectory(QDir::currentPath());
        huelark.start(program, {});
        QVERIFY(huelark.waitForStarted());
        // The window shows in the middle of the first monitor, over the
        // picture there, and takes the keyboard.
        const QString shot = QDir(QDir::currentPath()).filePath(QStringLiteral("shot.png"));
        const QPoint middle(kMonitor.width() / 2, kMonitor.height() / 2);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return m_desktop->screenshot(shot).isEmpty() &&
                       QImage(shot).pixel(middle) != positionPixel(middle.x(), middle.y());
            },
            20000));
        QTest::qWait(500);
        // Alt+F4, GNOME's close: Alt held while F4 goes down and up.
        QCOMPARE(m_desktop->keyState(0xffe9, true), QString());
        QCOMPARE(m_desktop->key(0xffc1), QString());
        QCOMPARE(m_desktop->keyState(0xffe9, false), QString());
        QVERIFY2(huelark.waitForFinished(20000), "the program did not end");
        struct stat written {};
        timespec ended{};
        ::clock_gettime(CLOCK_REALTIME, &ended);
        QCOMPARE(huelark.exitStatus(), QProcess::NormalExit);
        QCOMPARE(huelark.exitCode(), 0);
        const QByteArray settings = QFile::encodeName(folder.settingsPath());
        QCOMPARE(::stat(settings.constData(), &written), 0);
        const double ms = (ended.tv_sec - written.st_mtim.tv_sec) * 1e3 +
                          (ended.tv_nsec - written.st_mtim.tv_nsec) / 1e6;
        std::printf("close on GNOME: the process ended %.0f ms after the settings were written\n",
                    ms);
        std::fflush(stdout);
        // Far beyond what a close should take, only to catch a hang.
        QVERIFY2(ms < 1000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    }
}

namespace {

const QString refusalText = QStringLiteral(
    "The desktop refused to let Huelark take a picture of the screen, so there is nothing to "
    "sniff. The desktop keeps that answer for every program outside a sandbox");

// Runs the command that a refusal's report gives to have the desktop ask
// again; false when the report gives none or it fails.
bool runReportedCommand(const QString& report)
{
    const QStringList lines = report.split(QLatin1Char('\n'));
    const auto command = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith(QLatin1String("gdbus call "));
    });
    if (command == lines.end())
        return false;
    // As a terminal's shell runs it.
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), *command}) == 0;
}

} // namespace

void TestGnomeSniff::allowAnswered()
{
    QVERIFY(GnomeDesktop::storeScreenshotAnswer(QString()));
    SniffWindow desk;
    TFrmMain& frm = desk.frm();
    QVERIFY(desk.shown());

    // GNOME asks, and the program shows that it waits.
    const auto waiting = [&] {
        const bool shown =
            busyCursorShown() && !frm.FrmPick && desk.fakes.dialogs.errorTexts.isEmpty();
        if (const QString shot = shotName(QStringLiteral("question")); !shot.isEmpty())
            (void)m_desktop->screenshot(shot);
        return shown;
    };
    QCOMPARE(allowedSniff(frm, waiting), QString());
    QCOMPARE(desk.fakes.dialogs.errorTexts, QStringList());
    QVERIFY(!busyCursorShown());
    QCOMPARE(GnomeDesktop::storedScreenshotAnswer(), QStringLiteral("yes"));
}

void TestGnomeSniff::denyAnswered()
{
    QVERIFY(GnomeDesktop::storeScreenshotAnswer(QString()));
    SniffWindow desk;
    TFrmMain& frm = desk.frm();
    QVERIFY(desk.shown());

    bool asked = false;
    Sniff deny;
    deny.whileAsked = [&] {
        asked = busyCursorShown() && !frm.FrmPick;
        answer(kDeny);
    };
    deny.overlayUp = [] { QFAIL("a refused sniff shows no overlay"); };
    deny.boundMs = 20000;
    QVERIFY(runSniff(frm, deny));
    QVERIFY(asked);
    QTRY_COMPARE(desk.fakes.dialogs.errorTexts.size(), 1);
    QVERIFY2(desk.fakes.dialogs.errorTexts.front().startsWith(refusalText),
             qPrintable(desk.fakes.dialogs.errorTexts.front()));
    QVERIFY(!busyCursorShown());
    // The refusal is every unsandboxed program's: it stays, and the next
    // sniff is refused at once with the same report.
    QCOMPARE(GnomeDesktop::storedScreenshotAnswer(), QStringLiteral("no"));
    Sniff refused;
    refused.overlayUp = [] { QFAIL("a refused sniff shows no overlay"); };
    refused.boundMs = 10000;
    QVERIFY(runSniff(frm, refused));
    QTRY_COMPARE(desk.fakes.dialogs.errorTexts.size(), 2);
    QCOMPARE(desk.fakes.dialogs.errorTexts.back(), desk.fakes.dialogs.errorTexts.front());
    QCOMPARE(GnomeDesktop::storedScreenshotAnswer(), QStringLiteral("no"));

    // The report's command has the desktop ask again.
    QVERIFY2(runReportedCommand(desk.fakes.dialogs.errorTexts.front()),
             qPrintable(desk.fakes.dialogs.errorTexts.front()));
    const auto waitingAgain = [&] {
        return busyCursorShown() && !frm.FrmPick && desk.fakes.dialogs.errorTexts.size() == 2;
    };
    QCOMPARE(allowedSniff(frm, waitingAgain), QString());
    QCOMPARE(desk.fakes.dialogs.errorTexts.size(), 2);
}

// The portal waits for GNOME's question for 25 s, then drops the request
// while the question stays on the screen: the program says so instead of
// waiting for an answer that cannot come, and the next Sniff asks again.
void TestGnomeSniff::questionLeftOpen()
{
    QVERIFY(GnomeDesktop::storeScreenshotAnswer(QString()));
    SniffWindow desk;
    TFrmMain& frm = desk.frm();
    QVERIFY(desk.shown());

    bool waited = false;
    Sniff left;
    left.askedAfterMs = 20000;
    left.whileAsked = [&] {
        waited = busyCursorShown() && !frm.FrmPick && desk.fakes.dialogs.errorTexts.isEmpty();
    };
    left.overlayUp = [] { QFAIL("an unanswered question shows no overlay"); };
    left.boundMs = 40000;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(runSniff(frm, left));
    std::printf("question left open: the program told the user after %lld ms\n", clock.elapsed());
    std::fflush(stdout);
    QVERIFY(waited);
    QCOMPARE(desk.fakes.dialogs.errorTexts.size(), 1);
    QVERIFY2(desk.fakes.dialogs.errorTexts.front().contains(QStringLiteral("stopped waiting")),
             qPrintable(desk.fakes.dialogs.errorTexts.front()));
    QVERIFY(!busyCursorShown());
    if (const QString shot = shotName(QStringLiteral("left-open")); !shot.isEmpty())
        (void)m_desktop->screenshot(shot);
    // The stale question, answered, goes away.
    answer(kAllow);

    QCOMPARE(allowedSniff(frm, [&] { return busyCursorShown() && !frm.FrmPick; }), QString());
    QCOMPARE(desk.fakes.dialogs.errorTexts.size(), 1);
}

void TestGnomeSniff::storedNo()
{
    QVERIFY(GnomeDesktop::storeScreenshotAnswer(QStringLiteral("no")));
    SniffWindow desk;
    TFrmMain& frm = desk.frm();
    QVERIFY(desk.shown());

    Sniff steps;
    steps.overlayUp = [] { QFAIL("a refused sniff shows no overlay"); };
    steps.boundMs = 10000;
    QVERIFY(runSniff(frm, steps));
    QTRY_COMPARE(desk.fakes.dialogs.errorTexts.size(), 1);
    QVERIFY2(desk.fakes.dialogs.errorTexts.front().startsWith(refusalText),
             qPrintable(desk.fakes.dialogs.errorTexts.front()));
    // The answer kept from before stays as it was.
    QCOMPARE(GnomeDesktop::storedScreenshotAnswer(), QStringLiteral("no"));
}

// The portal runs, but no back end of its takes screenshots: the program
// says so at once instead of waiting.
void TestGnomeSniff::noBackEnd()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
    // The portal the bus started goes; one that finds no back ends takes
    // its place.
    if (bus->isServiceRegistered(portal)) {
        const uint pid = bus->servicePid(portal);
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
        QTRY_VERIFY(!bus->isServiceRegistered(portal));
    }
    QTemporaryDir none;
    QProcess empty;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"), none.path());
    empty.setProcessEnvironment(env);
    empty.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    empty.start(QStringLiteral("/usr/libexec/xdg-desktop-portal"), {QStringLiteral("-r")});
    QVERIFY(empty.waitForStarted());
    const auto stop = qScopeGuard([&] {
        empty.terminate();
        empty.waitForFinished(5000);
    });
    QTRY_VERIFY(bus->isServiceRegistered(portal));

    SniffWindow desk;
    TFrmMain& frm = desk.frm();
    QVERIFY(desk.shown());

    // From the release that clicks the button to the end of its handler,
    // which is connected first and reports the failure.
    QElapsedTimer clock;
    qint64 told = -1;
    QObject::connect(frm.BtnPick, &QPushButton::released, &frm, [&] { clock.start(); });
    QObject::connect(frm.BtnPick, &QPushButton::clicked, &frm, [&] { told = clock.elapsed(); });
    Sniff steps;
    steps.overlayUp = [] { QFAIL("a sniff without a picture shows no overlay"); };
    steps.boundMs = 10000;
    QVERIFY(runSniff(frm, steps));
    QTRY_COMPARE(desk.fakes.dialogs.errorTexts.size(), 1);
    std::printf("no back end: the report came %lld ms after the press\n", told);
    std::fflush(stdout);
    QVERIFY2(
        desk.fakes.dialogs.errorTexts.front().contains(QStringLiteral("no screenshot service")),
        qPrintable(desk.fakes.dialogs.errorTexts.front()));
    QVERIFY(told >= 0 && told < 1000);
}

// QTEST_MAIN, but ending without Qt's teardown: Qt's Wayland client can
// deadlock while it takes its connection down (seen with Qt 6.4), as the
// program's own main says.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestGnomeSniff test;
        QTEST_SET_MAIN_SOURCE_PATH
        status = QTest::qExec(&test, argc, argv);
    }
    std::fflush(nullptr);
    std::_Exit(status);
}
#include "tst_gnomesniff.moc"
