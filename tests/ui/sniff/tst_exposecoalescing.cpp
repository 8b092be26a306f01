// SPDX-License-Identifier: MIT
// The overlay's exposes that arrive together, handled as one.
#include "sniff/exposecoalescing.h"

#include <QExposeEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QtTest>

namespace {

// Counts the exposes that reach it, after the coalescing.
class ExposedWindow final : public QWindow {
public:
    ExposedWindow() { installEventFilter(&m_filter); }

    int exposes = 0;
    QRegion last;
    bool coalescing = false;

protected:
    void exposeEvent(QExposeEvent* event) override
    {
        ++exposes;
        // Qt still hands the region over; only its use for painting is
        // deprecated.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        last = event->region();
        QT_WARNING_POP
    }

private:
    class Filter final : public QObject {
    public:
        explicit Filter(ExposedWindow& window) : m_window(window) {}

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            return m_window.coalescing && m_coalescing.holdBack(m_window, *event);
        }

    private:
        ExposedWindow& m_window;
        ExposeCoalescing m_coalescing;
    };
    Filter m_filter{*this};
};

void sendExpose(QWindow& window, const QRect& rect)
{
    QExposeEvent expose{QRegion(rect)};
    QCoreApplication::sendEvent(&window, &expose);
}

} // namespace

class TestExposeCoalescing : public QObject {
    Q_OBJECT
private slots:
    void handledAsOne();
    void hiddenWindowsPass();
};

void TestExposeCoalescing::handledAsOne()
{
    ExposedWindow window;
    window.resize(64, 48);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const int before = window.exposes;
    window.coalescing = true;

    sendExpose(window, QRect(0, 0, 4, 4));
    sendExpose(window, QRect(10, 10, 4, 4));
    sendExpose(window, QRect(20, 20, 4, 4));
    QCOMPARE(window.exposes, before);
    QCoreApplication::processEvents();
    QCOMPARE(window.exposes, before + 1);
    QCOMPARE(window.last, QRegion(0, 0, 64, 48));
    // Another that comes after is its own.
    sendExpose(window, QRect(0, 0, 4, 4));
    QCoreApplication::processEvents();
    QCOMPARE(window.exposes, before + 2);
}

// A window that is not exposed (hidden, or about to be) hears of it at once.
void TestExposeCoalescing::hiddenWindowsPass()
{
    ExposedWindow window;
    window.resize(64, 48);
    window.coalescing = true;
    QVERIFY(!window.isExposed());
    sendExpose(window, QRect(0, 0, 4, 4));
    QCOMPARE(window.exposes, 1);
    QCOMPARE(window.last, QRegion(0, 0, 4, 4));
}

QTEST_MAIN(TestExposeCoalescing)
#include "tst_exposecoalescing.moc"
