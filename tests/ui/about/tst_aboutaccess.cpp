// SPDX-License-Identifier: MIT
// The About window from the keyboard and as a screen reader reads it, and
// the roles the windows give: the homepage link is reached with Tab and opened
// with Enter or Space, each caption labels its value and is read once, the
// badge is a named picture, and the main window is a window with nothing
// unnamed in it.
#include "support/fakeservices.h"
#include "support/testwindow.h"
#include "uabout/timage.h"
#include "uabout/uabout.h"
#include "uabout/weblinks.h"
#include "ufrmmain/ufrmmain.h"

#include <QAccessible>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

namespace {
struct Windows {
    TestWindow started;
    TFrmMain& main = started.frm;
    TFrmAbout& about = started.windows.about();
};

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QList<QAccessibleInterface*> labelsOf(QObject* object)
{
    QList<QAccessibleInterface*> labels;
    for (const auto& [other, relation] : accessible(object)->relations(QAccessible::Label))
        labels.append(other);
    return labels;
}

// Every name in the tree below an interface.
void collectNames(QAccessibleInterface* node, QStringList& names)
{
    names.append(node->text(QAccessible::Name));
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i))
            collectNames(child, names);
}
} // namespace

class TestAboutAccess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void tabReachesTheLink();
    void keysOnTheLink_data();
    void keysOnTheLink();

    void theLinkIsALinkThatCanBePressed();
    void captionsLabelTheirValues_data();
    void captionsLabelTheirValues();
    void theBadgeIsANamedPicture();
    void theMainWindowIsAWindow();

private:
    ScratchFolder m_folder;
};

void TestAboutAccess::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

void TestAboutAccess::tabReachesTheLink()
{
    FakeServices fakes;
    Windows w;
    w.about.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.about));
    QTRY_COMPARE(w.about.focusWidget(), static_cast<QWidget*>(w.about.Memo1));

    QTest::keyClick(w.about.Memo1, Qt::Key_Tab);
    QCOMPARE(w.about.focusWidget(), static_cast<QWidget*>(w.about.Label5));
    QTest::keyClick(w.about.Label5, Qt::Key_Tab);
    QCOMPARE(w.about.focusWidget(), static_cast<QWidget*>(w.about.Memo1));
    QTest::keyClick(w.about.Memo1, Qt::Key_Backtab);
    QCOMPARE(w.about.focusWidget(), static_cast<QWidget*>(w.about.Label5));
    // Tab moved the focus and opened nothing, nor did it type into the text.
    QVERIFY(fakes.urls.opened.isEmpty());
    QVERIFY(!w.about.Memo1->toPlainText().contains(QLatin1Char('\t')));
    w.about.hide();
}

void TestAboutAccess::keysOnTheLink_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opens");

    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("A") << int(Qt::Key_A) << false;
    QTest::newRow("Down") << int(Qt::Key_Down) << false;
}

void TestAboutAccess::keysOnTheLink()
{
    QFETCH(int, key);
    QFETCH(bool, opens);

    FakeServices fakes;
    Windows w;
    w.about.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.about));
    w.about.Label5->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.about.Label5, Qt::Key(key));

    const QList<QUrl> expected =
        opens ? QList<QUrl>{QUrl(QString::fromLatin1(kHomePage))} : QList<QUrl>{};
    QCOMPARE(fakes.urls.opened, expected);
    QVERIFY(fakes.dialogs.errorTexts.isEmpty());
    QVERIFY(w.about.isVisible());
    w.about.hide();
}

void TestAboutAccess::theLinkIsALinkThatCanBePressed()
{
    FakeServices fakes;
    Windows w;
    QAccessibleInterface* link = accessible(w.about.Label5);
    QCOMPARE(link->role(), QAccessible::Link);
    QCOMPARE(link->text(QAccessible::Name), QString::fromLatin1(kHomePage));
    QVERIFY(link->state().focusable);

    QAccessibleActionInterface* actions = link->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(fakes.urls.opened, QList<QUrl>{QUrl(QString::fromLatin1(kHomePage))});
}

void TestAboutAccess::captionsLabelTheirValues_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");

    QTest::newRow("licence") << "Label7"
                             << "Label3";
    QTest::newRow("author") << "Label1"
                            << "Label4";
    QTest::newRow("homepage") << "Label2"
                              << "Label5";
}

void TestAboutAccess::captionsLabelTheirValues()
{
    QFETCH(QString, caption);
    QFETCH(QString, value);

    Windows w;
    auto* captionLabel = w.about.findChild<QLabel*>(caption);
    auto* valueLabel = w.about.findChild<QLabel*>(value);
    QVERIFY(captionLabel && valueLabel);

    // The value is named by its own text, labelled by its caption.
    QCOMPARE(accessible(valueLabel)->text(QAccessible::Name), valueLabel->text());
    QCOMPARE(labelsOf(valueLabel), QList<QAccessibleInterface*>{accessible(captionLabel)});

    // The caption's text is in one name of the whole window.
    QStringList names;
    collectNames(accessible(&w.about), names);
    QCOMPARE(names.filter(captionLabel->text()).size(), 1);
}

void TestAboutAccess::theBadgeIsANamedPicture()
{
    Windows w;
    QAccessibleInterface* badge = accessible(w.about.Image1);
    QCOMPARE(badge->role(), QAccessible::Graphic);
    QCOMPARE(badge->text(QAccessible::Name), QStringLiteral("Licence badge"));
}

void TestAboutAccess::theMainWindowIsAWindow()
{
    Windows w;
    QAccessibleInterface* window = accessible(&w.main);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), w.main.windowTitle());
    // The hidden text that holds the tips has a name like every control.
    QCOMPARE(accessible(w.main.Memo1)->text(QAccessible::Name), QStringLiteral("Tips"));
}

QTEST_MAIN(TestAboutAccess)
#include "tst_aboutaccess.moc"
