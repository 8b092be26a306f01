// SPDX-License-Identifier: MIT
// The overlay's modal loop, which ends however its window goes.
#include "sniff/modalloop.h"

#include <QTimer>
#include <QtTest>

class TestModalLoop : public QObject {
    Q_OBJECT
private slots:
    void ends_data();
    void ends();
    void endsWithItsOwner();
};

void TestModalLoop::ends_data()
{
    QTest::addColumn<bool>("endedBefore");
    QTest::newRow("fresh") << false;
    // An end while no loop runs does not end the next run early.
    QTest::newRow("ended while not running") << true;
}

void TestModalLoop::ends()
{
    QFETCH(bool, endedBefore);
    ModalLoop loop;
    if (endedBefore)
        loop.end();
    QVERIFY(!loop.running());
    bool ranInside = false;
    QTimer::singleShot(0, this, [&] {
        ranInside = loop.running();
        loop.end();
    });
    loop.run();
    QVERIFY(ranInside);
    QVERIFY(!loop.running());
}

// The window that owns the loop goes inside it (its owner deletes it): the
// loop ends, and run touches nothing of it after.
void TestModalLoop::endsWithItsOwner()
{
    auto* loop = new ModalLoop;
    QTimer::singleShot(0, this, [&loop] {
        delete loop;
        loop = nullptr;
    });
    loop->run();
    QCOMPARE(loop, nullptr);
}

QTEST_MAIN(TestModalLoop)
#include "tst_modalloop.moc"
