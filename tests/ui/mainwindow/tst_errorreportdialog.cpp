// SPDX-License-Identifier: MIT
// The desktop's own error report: which of the ways to close it ends the
// program. Only Cancel does; the close box and Escape count as OK, so that
// a report closed without a choice never loses the session.
#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

using BoxAction = std::function<void(QMessageBox&)>;
Q_DECLARE_METATYPE(BoxAction)

class TestErrorReportDialog : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void dismissedGivesOk();
};

void TestErrorReportDialog::choice_data()
{
    QTest::addColumn<BoxAction>("action");
    QTest::addColumn<bool>("ignore");
    QTest::newRow("OK") << BoxAction([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); })
                        << true;
    QTest::newRow("Cancel") << BoxAction([](QMessageBox& box) {
        box.button(QMessageBox::Cancel)->click();
    }) << false;
    QTest::newRow("Return, on the default button")
        << BoxAction([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }) << true;
    QTest::newRow("Escape") << BoxAction([](QMessageBox& box) {
        QTest::keyClick(&box, Qt::Key_Escape);
    }) << true;
    // What the window system's close box sends.
    QTest::newRow("close box") << BoxAction([](QMessageBox& box) { box.close(); }) << true;
}

void TestErrorReportDialog::choice()
{
    QFETCH(BoxAction, action);
    QFETCH(bool, ignore);
    QtDialogService dialogs;
    bool acted = false;
    QString title;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        acted = true;
        action(*box);
        // A way that did not close the box fails below instead of hanging.
        if (box->isVisible())
            QTimer::singleShot(2000, box, [box] { box->done(-1); });
    });
    const bool chosen = dialogs.errorReport(nullptr, QStringLiteral("Huelark"),
                                            QStringLiteral("Something failed."));
    QVERIFY(acted);
    QCOMPARE(title, QStringLiteral("Huelark"));
    QCOMPARE(chosen, ignore);
}

// A request to close the program ends the open report as OK would.
void TestErrorReportDialog::dismissedGivesOk()
{
    QtDialogService dialogs;
    QTimer::singleShot(0, this, [&] { dialogs.dismissOpen(); });
    QVERIFY(dialogs.errorReport(nullptr, QStringLiteral("Huelark"), QStringLiteral("Failed.")));
}

QTEST_MAIN(TestErrorReportDialog)
#include "tst_errorreportdialog.moc"
