// SPDX-License-Identifier: MIT
// What a box's tooltip shows for its hint: the hint as plain text, however
// much it looks like markup, and shortened when it is very long.
#include "controls/tshape.h"

#include <QTest>
#include <QTextDocument>
#include <QToolTip>

class TestBoxTooltip : public QObject {
    Q_OBJECT
private slots:
    void shownAsPlainText_data();
    void shownAsPlainText();
};

void TestBoxTooltip::shownAsPlainText_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shown");
    QTest::newRow("colour and name") << "#FF6600 Orange"
                                     << "#FF6600 Orange";
    QTest::newRow("bold markup") << "#FF6600 <b>x</b>"
                                 << "#FF6600 <b>x</b>";
    QTest::newRow("picture markup") << "<img src=\"/etc/hostname\">"
                                    << "<img src=\"/etc/hostname\">";
    QTest::newRow("entity and spaces") << "a &amp;  b\nc"
                                       << "a &amp;  b\nc";
    const QString longHint = QString(300, QLatin1Char('a'));
    QTest::newRow("long") << longHint << longHint.left(TShape::kMaxTooltipHint) + QChar(0x2026);
    // A character outside the basic plane is not cut in half.
    const QString pair = QString(TShape::kMaxTooltipHint - 1, QLatin1Char('b')) +
                         QString::fromUtf8("\xF0\x9F\x8E\xA8") + QStringLiteral("tail");
    QTest::newRow("cut before a surrogate pair")
        << pair << pair.left(TShape::kMaxTooltipHint - 1) + QChar(0x2026);
}

void TestBoxTooltip::shownAsPlainText()
{
    QFETCH(QString, hint);
    QFETCH(QString, shown);
    TShape box;
    box.resize(30, 30);
    box.SetHint(hint);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), box.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&box, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // Read back as the tooltip's label lays it out: markup Qt interpreted
    // would be gone from the text, and a picture would be U+FFFC.
    QTextDocument shownText;
    shownText.setHtml(QToolTip::text());
    QCOMPARE(shownText.toPlainText(), shown);
    QCOMPARE(box.Hint(), hint);
    QToolTip::hideText();
}

QTEST_MAIN(TestBoxTooltip)
#include "tst_boxtooltip.moc"
