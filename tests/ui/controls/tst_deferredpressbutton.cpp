// SPDX-License-Identifier: MIT
// The button that paints its press a turn later: a held press is still
// painted, a press and release that arrive together are painted once, and
// the press behaves as a plain button's otherwise.
#include "controls/deferredpressbutton.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Counts the paints of a widget and whether the button was down in each.
class PaintLog : public QObject {
public:
    explicit PaintLog(QAbstractButton& button) : m_button(button)
    {
        button.installEventFilter(this);
    }
    QList<bool> downInPaint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_button && event->type() == QEvent::Paint)
            downInPaint.append(m_button.isDown());
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton& m_button;
};

} // namespace

class TstDeferredPressButton : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void heldPressIsPaintedAtTheNextTurn();
    void pressAndReleaseTogetherArePaintedOnceReleased();
    void dragOffTheButtonStillLiftsIt();

private:
    QWidget* m_window = nullptr;
    DeferredPressButton* m_button = nullptr;
    PaintLog* m_log = nullptr;
};

void TstDeferredPressButton::init()
{
    m_window = new QWidget;
    m_window->resize(200, 100);
    m_button = new DeferredPressButton(QStringLiteral("Sniff"), m_window);
    m_button->setGeometry(10, 10, 104, 35);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Whatever the window's first show paints is done before counting.
    QTest::qWait(50);
    m_log = new PaintLog(*m_button);
}

void TstDeferredPressButton::cleanup()
{
    delete m_log;
    delete m_window;
}

void TstDeferredPressButton::heldPressIsPaintedAtTheNextTurn()
{
    QSignalSpy pressed(m_button, &QAbstractButton::pressed);
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(50, 17));
    QCOMPARE(pressed.count(), 1);
    QVERIFY(m_button->isDown());
    QVERIFY(m_log->downInPaint.isEmpty());
    QTRY_VERIFY(m_log->downInPaint.contains(true));
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(50, 17));
}

void TstDeferredPressButton::pressAndReleaseTogetherArePaintedOnceReleased()
{
    QSignalSpy clicked(m_button, &QAbstractButton::clicked);
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(50, 17));
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(50, 17));
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!m_button->isDown());
    QTest::qWait(50);
    QVERIFY(!m_log->downInPaint.isEmpty());
    QVERIFY(!m_log->downInPaint.contains(true));
}

void TstDeferredPressButton::dragOffTheButtonStillLiftsIt()
{
    QSignalSpy clicked(m_button, &QAbstractButton::clicked);
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(50, 17));
    QTest::mouseMove(m_button, QPoint(150, 80));
    QVERIFY(!m_button->isDown());
    QTest::mouseMove(m_button, QPoint(50, 17));
    QVERIFY(m_button->isDown());
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(150, 80));
    QCOMPARE(clicked.count(), 0);
}

QTEST_MAIN(TstDeferredPressButton)
#include "tst_deferredpressbutton.moc"
