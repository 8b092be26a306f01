// SPDX-License-Identifier: MIT
// What is got ready for a sniff before its click: got ready on the hints
// that a sniff is coming, handed to the sniff, given back when the hint has
// gone without a click.
#include "sniff/sniffoverlays.h"
#include "sniff/sniffreadiness.h"
#include "sniff/tfrmpick.h"
#include "support/fakeservices.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Counts what the sniff asks of memory that the server would fill.
class CountingCapture final : public ScreenCapture, private ServerStillImages {
public:
    // Calls so far, so that a test can tell once from twice. They stay readable after the
    // readiness has let go.
    int prepared = 0;
    int dropped = 0;

    QList<QImage> grabScreens(const QList<QScreen*>& screens) override
    {
        return QList<QImage>(screens.size(), QImage(8, 8, QImage::Format_RGB32));
    }
    // The base is private, so outside code gets at the still images through this call alone.
    ServerStillImages* serverStillImages() override { return this; }

private:
    // Private here, but still reached by a virtual call through a base class, where access is
    // judged by the base's declaration.
    void prepare() override { ++prepared; }
    void dropPrepared() override { ++dropped; }
    std::unique_ptr<StillBackground> stillBackground(const QImage&, QWindow*) override
    {
        return nullptr;
    }
};

// A capture whose memory is the program's own (a Wayland compositor's
// copies), with no server-side still images.
class OwnMemoryCapture final : public ScreenCapture {
public:
    int prepared = 0;
    int dropped = 0;

    QList<QImage> grabScreens(const QList<QScreen*>& screens) override
    {
        return QList<QImage>(screens.size(), QImage(8, 8, QImage::Format_RGB32));
    }
    // The same two hooks as above, here overridden on ScreenCapture itself. serverStillImages() is
    // left as the base class has it.
    void prepare() override { ++prepared; }
    void dropPrepared() override { ++dropped; }
};

// The first four are expected to get a sniff ready, the last two are not.
enum class Hint { PointerEnters, TabFocus, BacktabFocus, Press, WindowFocus, MouseFocus };

// sendEvent delivers at once, so whatever the button's watchers do has happened when this returns.
// The events live on the stack, as sendEvent does not take them over.
void give(QPushButton& button, Hint hint)
{
    const auto focus = [&button](Qt::FocusReason reason) {
        QFocusEvent event(QEvent::FocusIn, reason);
        QCoreApplication::sendEvent(&button, &event);
    };
    switch (hint) {
    case Hint::PointerEnters: {
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&button, &enter);
        break;
    }
    case Hint::TabFocus:
        focus(Qt::TabFocusReason);
        break;
    case Hint::BacktabFocus:
        focus(Qt::BacktabFocusReason);
        break;
    case Hint::Press:
        // The bare signal, without a mouse event: the button does not go down and no click
        // follows.
        emit button.pressed();
        break;
    case Hint::WindowFocus:
        focus(Qt::ActiveWindowFocusReason);
        break;
    case Hint::MouseFocus:
        focus(Qt::MouseFocusReason);
        break;
    }
}

void leave(QPushButton& button)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &event);
}

} // namespace

// init and cleanup run around each test and each data row, so every row starts with a new window,
// button and readiness.
class TstSniffReadiness : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hintGetsReady_data();
    void hintGetsReady();
    void sniffTakesWhatIsReady();
    void overlaysOfOtherScreensAreNotHandedOut();
    void givenBackAfterTheHintHasGone_data();
    void givenBackAfterTheHintHasGone();
    void captureOfItsOwnMemoryToo();

private:
    std::unique_ptr<FakeServices> m_fakes;
    CountingCapture m_capture;
    std::unique_ptr<QWidget> m_owner;
    QPushButton* m_button = nullptr;
    SniffReadiness* m_ready = nullptr;
};

void TstSniffReadiness::init()
{
    m_fakes = std::make_unique<FakeServices>();
    // One test object serves all rows, so without this the counts of one row would run on into the
    // next.
    m_capture = {};
    // Set after the fakes are made, so that this capture is the one in place whatever their
    // constructor put there.
    services().capture = &m_capture;
    m_owner = std::make_unique<QWidget>();
    m_button = new QPushButton(QStringLiteral("Sniff"), m_owner.get());
    m_ready = new SniffReadiness(*m_owner, *m_button);
}

void TstSniffReadiness::cleanup()
{
    // The window goes first, so anything its widgets do while being destroyed still finds the fake
    // services.
    m_owner.reset();
    m_fakes.reset();
}

void TstSniffReadiness::hintGetsReady_data()
{
    QTest::addColumn<Hint>("hint");
    QTest::addColumn<bool>("ready");
    QTest::newRow("pointer enters") << Hint::PointerEnters << true;
    QTest::newRow("Tab brings the focus") << Hint::TabFocus << true;
    QTest::newRow("Shift+Tab brings the focus") << Hint::BacktabFocus << true;
    QTest::newRow("press") << Hint::Press << true;
    // The focus comes back to the button with its window, after a sniff
    // as well: no hint.
    QTest::newRow("window activated") << Hint::WindowFocus << false;
    QTest::newRow("click on the button") << Hint::MouseFocus << false;
}

void TstSniffReadiness::hintGetsReady()
{
    QFETCH(Hint, hint);
    QFETCH(bool, ready);
    give(*m_button, hint);
    QCOMPARE(m_capture.prepared, ready ? 1 : 0);
    QCOMPARE(m_ready->Holding(), ready);
    // The overlays are looked up below the owner window, one for each screen a sniff covers.
    const int overlays = int(m_owner->findChildren<TFrmPick*>().size());
    QCOMPARE(overlays, ready ? int(sniffedScreens().size()) : 0);
    // A second hint while ready gets nothing more ready.
    give(*m_button, hint);
    QCOMPARE(m_capture.prepared, ready ? 1 : 0);
}

void TstSniffReadiness::sniffTakesWhatIsReady()
{
    give(*m_button, Hint::PointerEnters);
    const QList<QScreen*> screens = sniffedScreens();
    // Asked for with the same screens the hint prepared for. QPointer turns null when an overlay
    // is deleted, which the checks below rely on.
    std::vector<QPointer<TFrmPick>> overlays = m_ready->TakeOverlays(screens);
    QCOMPARE(int(overlays.size()), int(screens.size()));
    for (int i = 0; i < int(overlays.size()); ++i) {
        QVERIFY(overlays[i]);
        // Ready means made and placed on its screen, in the order of the list, but not yet shown.
        QVERIFY(!overlays[i]->isVisible());
        QCOMPARE(overlays[i]->geometry().topLeft(), screens[i]->geometry().topLeft());
    }
    QVERIFY(!m_ready->Holding());
    // Handed out: neither the readiness's linger nor its end takes them.
    leave(*m_button);
    // Waits 300 ms beyond the linger, so a timer still set to give the overlays back would have
    // fired by now.
    QTest::qWait(SniffReadiness::kLingerMs + 300);
    QVERIFY(overlays.front());
    delete overlays.front().data();
    // The next hint gets the next sniff ready.
    give(*m_button, Hint::PointerEnters);
    // One for each hint: taking the overlays and leaving the button have prepared nothing in
    // between.
    QCOMPARE(m_capture.prepared, 2);
}

void TstSniffReadiness::overlaysOfOtherScreensAreNotHandedOut()
{
    give(*m_button, Hint::PointerEnters);
    QPointer<TFrmPick> made = m_owner->findChild<TFrmPick*>();
    QVERIFY(made);
    // An empty list does not match the screens prepared for. Nothing is handed out, and the
    // overlay must already be deleted when the call returns, since no event loop runs before the
    // next check.
    QVERIFY(m_ready->TakeOverlays({}).empty());
    QVERIFY(!made);
}

void TstSniffReadiness::givenBackAfterTheHintHasGone_data()
{
    QTest::addColumn<Hint>("hint");
    QTest::newRow("pointer left") << Hint::PointerEnters;
    QTest::newRow("focus by Tab, no click") << Hint::TabFocus;
}

void TstSniffReadiness::givenBackAfterTheHintHasGone()
{
    QFETCH(Hint, hint);
    give(*m_button, hint);
    // Focus by Tab has no leave event to follow it, so there the linger has to run out without
    // one.
    if (hint == Hint::PointerEnters)
        leave(*m_button);
    // Kept for a little while: a click may still come.
    QTest::qWait(SniffReadiness::kLingerMs / 2);
    QVERIFY(m_ready->Holding());
    QCOMPARE(m_capture.dropped, 0);
    // About half the linger has passed already, so a full one more leaves a margin of half.
    QTRY_VERIFY_WITH_TIMEOUT(!m_ready->Holding(), SniffReadiness::kLingerMs);
    // Exactly one: the memory is given back once, together with the overlays.
    QCOMPARE(m_capture.dropped, 1);
    QVERIFY(m_owner->findChildren<TFrmPick*>().isEmpty());
}

void TstSniffReadiness::captureOfItsOwnMemoryToo()
{
    OwnMemoryCapture capture;
    // Swapped in after init has built the readiness, so the capture must be looked up when the
    // hint comes and not kept from construction. The last check, that m_capture was not asked,
    // depends on this.
    services().capture = &capture;
    give(*m_button, Hint::PointerEnters);
    QCOMPARE(capture.prepared, 1);
    leave(*m_button);
    QTRY_COMPARE_WITH_TIMEOUT(capture.dropped, 1, SniffReadiness::kLingerMs + 1000);
    QCOMPARE(capture.prepared, 1);
    QCOMPARE(m_capture.prepared, 0);
}

// Unlike the geometry tests, these need an application object, for the widgets, the screens and
// the event loop that runs the linger.
QTEST_MAIN(TstSniffReadiness)
#include "tst_sniffreadiness.moc"
