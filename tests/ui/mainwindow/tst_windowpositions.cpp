// SPDX-License-Identifier: MIT
// Stored window positions against Qt's scaled pixels, on screens that do
// not start at the corner of the desktop, where no test display reaches.
#include "ufrmmain/windowpositions.h"

#include <QtTest>

class TestWindowPositions : public QObject {
    Q_OBJECT
private slots:
    void bothWays_data();
    void bothWays();
};

void TestWindowPositions::bothWays_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("device");
    QTest::addColumn<QPoint>("scaled");
    QTest::newRow("first screen, 1.25")
        << QPoint(0, 0) << 1.25 << QPoint(200, 150) << QPoint(160, 120);
    // A screen's corner is the same in both kinds of pixel.
    QTest::newRow("right of a 1280 screen, 2")
        << QPoint(1280, 0) << 2.0 << QPoint(1480, 300) << QPoint(1380, 150);
    QTest::newRow("above and left, 1.5")
        << QPoint(-1920, -1080) << 1.5 << QPoint(-1620, -930) << QPoint(-1720, -980);
}

void TestWindowPositions::bothWays()
{
    QFETCH(QPoint, corner);
    QFETCH(qreal, ratio);
    QFETCH(QPoint, device);
    QFETCH(QPoint, scaled);
    QCOMPARE(FromDevicePixels(device, corner, ratio), scaled);
    QCOMPARE(ToDevicePixels(scaled, corner, ratio), device);
}

QTEST_APPLESS_MAIN(TestWindowPositions)
#include "tst_windowpositions.moc"
