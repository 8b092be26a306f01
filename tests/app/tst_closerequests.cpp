// SPDX-License-Identifier: MIT
// A request to close from outside (here SIGTERM, raised in the process)
// closes the main window the normal way, so the settings are written:
// while nothing is open, while the error report is open (which the dialog
// service then ends as OK), and when it comes before the window is made.
#include "app/closerequests.h"
#include "platform/errorreport.h"
#include "support/testwindow.h"
#include "support/windowviews.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <csignal>

class TestCloseRequests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void closesTheNormalWay_data();
    void closesTheNormalWay();

private:
    int m_terminations = 0;
};

void TestCloseRequests::initTestCase()
{
    SetErrorReportTerminate([this] { ++m_terminations; });
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestCloseRequests::closesTheNormalWay_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("nothing open") << "idle";
    QTest::newRow("error report open") << "report";
    QTest::newRow("before the window is made") << "early";
}

void TestCloseRequests::closesTheNormalWay()
{
    QFETCH(QString, when);
    m_terminations = 0;
    ScratchFolder folder;
    QVERIFY(folder.isValid());
    FakeServices fakes;
    CloseRequests requests;
    if (when == "early") {
        std::raise(SIGTERM);
        QTest::qWait(50);
    }
    TestWindow window;
    TFrmMain& frm = window.frm;
    requests.setWindow(&frm);
    frm.TxtWeb->setText("#123456");
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    if (when == "report") {
        fakes.dialogs.holdErrorReport = true;
        QTimer::singleShot(0, [] { ReportError(QStringLiteral("Something failed")); });
        QTimer::singleShot(50, [] { std::raise(SIGTERM); });
    } else if (when == "idle") {
        std::raise(SIGTERM);
    }

    QTRY_VERIFY(!frm.isVisible());
    QCOMPARE(folder.readSettings(),
             closedSettingsFile(200, 200, "#123456", kDefaultBoxColors, kDefaultBoxNames));
    QVERIFY(fakes.dialogs.dismissals > 0);
    QCOMPARE(fakes.dialogs.errorTexts.size(), when == "report" ? 1 : 0);
    QCOMPARE(m_terminations, 0);
}

QTEST_MAIN(TestCloseRequests)
#include "tst_closerequests.moc"
