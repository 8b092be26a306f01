// SPDX-License-Identifier: MIT
// The About window, its homepage link and the two Help commands.
#include "controls/scalefordpi.h"
#include "controls/windowicon.h"
#include "support/aboutlayout.h"
#include "support/desktopfont.h"
#include "support/fakeservices.h"
#include "support/testwindow.h"
#include "uabout/timage.h"
#include "uabout/uabout.h"
#include "uabout/weblinks.h"
#include "ufrmmain/ufrmmain.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <cmath>

namespace {
// The two windows as the program makes them: the About window owned by
// the main window, both reachable through their global names.
struct Windows {
    // Declared first because members are initialised in order: the two references below are bound
    // from it, so moving it down would read an object not yet built.
    TestWindow started;
    TFrmMain& main = started.frm;
    // Asking for the window is what creates it, still hidden. A test that needs the state before
    // that has to use TestWindow directly.
    TFrmAbout& about = started.windows.about();
};

// Searches direct children only, so the inner widgets of a control such as the memo can't match.
// Gives null for an unknown name, which callers check before use.
QWidget* control(TFrmAbout& about, const QString& name)
{
    return about.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

// Gives one entry for each text block, blank lines included as empty strings. The walk ends at the
// invalid block that follows the last one.
QStringList memoLines(const QPlainTextEdit* memo)
{
    QStringList lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

// Hidden top-level widgets are left out, so comparing the count before and after an action shows
// whether a window appeared or went away.
int visibleWindows()
{
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible() ? 1 : 0;
    return count;
}

// Icons can't be compared directly, so both sides are drawn at one size and turned into one pixel
// format, which makes the images comparable pixel by pixel.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}
} // namespace

// Each test builds its own windows as locals, so they are gone before the next test or data row
// starts. A slot ending in _data fills the table for the slot of the same name, which then runs
// once for each row.
class TestFrmAbout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void window();
    void controls_data();
    void controls();
    void creationOrder();
    void homepageLooksLikeALinkByColourOnly();
    void memoLines_data();
    void memoLines();
    void memoIsReadOnlyWithAVerticalScrollBar();
    void desktopFont_data();
    void desktopFont();

    void rescalesAt120Dpi_data();
    void rescalesAt120Dpi();
    void formCreateKeepsTheLayoutAt96Dpi();

    void commandsOpenTheirAddress_data();
    void commandsOpenTheirAddress();
    void clicks_data();
    void clicks();
    void pressDraggedOffTheLinkOpensNothing();

    void aboutShowsTheSameWindowModally();
    void aboutMakesTheWindowWhenFirstAskedFor();

private:
    // A member of the test object, so it outlasts the windows that the tests make. If it isn't
    // valid, initTestCase fails and Qt Test runs none of the tests.
    ScratchFolder m_folder;
};

void TestFrmAbout::initTestCase()
{
    // The main window reads and writes a settings file of the test's own.
    QVERIFY(m_folder.isValid());
}

void TestFrmAbout::window()
{
    Windows w;
    TFrmAbout& about = w.about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Huelark"));
    QCOMPARE(about.size(), QSize(320, 167));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(about.minimumSize(), about.maximumSize());

    const Qt::WindowFlags flags = about.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

    // The test program sets no application icon, so this one is the window's own.
    QVERIFY(!about.windowIcon().isNull());
    QCOMPARE(iconImage(about.windowIcon()), iconImage(::windowIcon()));
    // Making the window must not show it; that is left to the Help command.
    QVERIFY(!about.isVisible());
}

void TestFrmAbout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // Positions are in pixels at 96 dpi within the 320 x 167 window. The badge ends at 224 + 88 =
    // 312 and the memo at 8 + 304 = 312 and 85 + 74 = 159, which leaves a margin of 8 on the right
    // and at the bottom. The text column counts only for controls that are a QLabel.
    QTest::newRow("Image1") << "Image1" << QRect(224, 8, 88, 31) << QString();
    QTest::newRow("Label1") << "Label1" << QRect(8, 34, 41, 16) << "Author:";
    QTest::newRow("Label2") << "Label2" << QRect(8, 58, 63, 16) << "Homepage:";
    QTest::newRow("Label7") << "Label7" << QRect(8, 10, 44, 16) << "Licence:";
    QTest::newRow("Label3") << "Label3" << QRect(80, 10, 121, 16) << "MIT License";
    QTest::newRow("Label4") << "Label4" << QRect(80, 34, 70, 16)
                            << QString::fromLatin1(kAuthorName);
    QTest::newRow("Label5") << "Label5" << QRect(80, 58, 125, 16) << QString::fromLatin1(kHomePage);
    QTest::newRow("Memo1") << "Memo1" << QRect(8, 85, 304, 74) << QString();
}

void TestFrmAbout::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    Windows w;
    QWidget* widget = control(w.about, name);
    QVERIFY(widget);
    // Position and height must match exactly for every control; the width is judged separately
    // below, because a label's width may depend on the font.
    QCOMPARE(widget->pos(), geometry.topLeft());
    QCOMPARE(widget->height(), geometry.height());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), text);
        // Labels keep their designed width and grow when the font needs more.
        QVERIFY(label->width() >= geometry.width());
        QVERIFY(label->width() >= label->sizeHint().width());
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->textInteractionFlags(), Qt::NoTextInteraction);
        // Only the link is reached from the keyboard, and only by Tab.
        QCOMPARE(label->focusPolicy(), name == "Label5" ? Qt::TabFocus : Qt::NoFocus);
    } else {
        QCOMPARE(widget->width(), geometry.width());
    }
}

// Children are listed in the order they were created, which by default is also the order Tab
// follows and the order they are stacked in. Creating a control earlier or later in the form
// therefore breaks this test.
void TestFrmAbout::creationOrder()
{
    Windows w;
    QStringList names;
    for (const QWidget* child : w.about.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        names.append(child->objectName());
    const QStringList expected{"Image1", "Label1", "Label2", "Label7",
                               "Label3", "Label4", "Label5", "Memo1"};
    QCOMPARE(names, expected);

    const QPixmap badge(QStringLiteral(":/about/badge.png"));
    QCOMPARE(badge.size(), QSize(88, 31));
    // The control must hand back the picture unscaled, as loaded from the resource; fitting it to
    // the control is a matter for drawing.
    QCOMPARE(w.about.Image1->Picture().toImage(), badge.toImage());
}

void TestFrmAbout::homepageLooksLikeALinkByColourOnly()
{
    Windows w;
    const QLabel* link = w.about.Label5;
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(!link->font().underline());
    // This attribute is set once a widget is given a cursor of its own, so the link must keep the
    // cursor it inherits.
    QVERIFY(!link->testAttribute(Qt::WA_SetCursor));
    // With this on, QLabel would open links by itself, past the service that the fakes record.
    QVERIFY(!link->openExternalLinks());
    // The other labels keep the system's text colour.
    QCOMPARE(w.about.Label4->palette().color(QPalette::WindowText),
             w.about.palette().color(QPalette::WindowText));
}

void TestFrmAbout::memoLines_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    const QString homePage = QString::fromLatin1(kHomePage);
    // The text is spelled out here instead of being taken from AboutMemoLines, so that a change to
    // the wording there shows up as a failure. The space at the end of the third line is part of
    // the text.
    const QStringList lines{
        "Huelark 2.1 - built with Qt 6",
        "",
        "This program is designed for web developers or ",
        "people that",
        "need to play with colors",
        "",
        "Released under the MIT License.",
        "You may use, copy, modify and distribute it",
        "freely, provided the copyright notice and this",
        "permission notice are kept. No warranty.",
        "",
        "Credits:",
        "Menu and button icons drawn for Huelark:",
        homePage + "/tree/main/resources",
        "",
        "Contact : " + QString::fromLatin1(kContactAddress),
    };
    for (int i = 0; i < lines.size(); ++i)
        QTest::addRow("line %d", i + 1) << i << lines[i];
}

void TestFrmAbout::memoLines()
{
    QFETCH(int, line);
    QFETCH(QString, text);

    Windows w;
    // The leading :: is needed: inside the class, the plain name finds the test slot and not the
    // helper above.
    const QStringList lines = ::memoLines(w.about.Memo1);
    // Checked before indexing. It also catches extra lines at the end, which no data row would
    // notice.
    QCOMPARE(lines.size(), 16);
    QCOMPARE(lines[line], text);
}

void TestFrmAbout::memoIsReadOnlyWithAVerticalScrollBar()
{
    Windows w;
    QPlainTextEdit* memo = w.about.Memo1;
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Typing into it changes nothing.
    w.about.show();
    // The window has to be on screen here: the scroll bar checked at the end counts as visible
    // only when its parents are shown too.
    QVERIFY(QTest::qWaitForWindowExposed(&w.about));
    const QString before = memo->toPlainText();
    QTest::keyClicks(memo, QStringLiteral("xyz"));
    QTest::keyClick(memo, Qt::Key_Backspace);
    QCOMPARE(memo->toPlainText(), before);
    // The caret keys still move through the text.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(memo->textCursor().atEnd());
    QVERIFY(memo->verticalScrollBar()->isVisible());
    w.about.hide();
}

void TestFrmAbout::desktopFont_data()
{
    QTest::addColumn<int>("points");
    for (int points = 8; points <= 14; ++points)
        QTest::addRow("%d pt", points) << points;
}

void TestFrmAbout::desktopFont()
{
    QFETCH(int, points);
    // Declared before the windows, so that they are built while it is in force and destroyed
    // before it is.
    const DesktopFont font(points);
    Windows w;
    TFrmAbout& about = w.about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    // Each fault found is put in the failure message, so one run tells everything that is wrong at
    // this font size.
    const QStringList faults = aboutLayoutFaults(about);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    // Still a fixed-size window, never smaller than designed.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(about.width() >= 320 && about.height() >= 167);
    // The badge keeps its size and its place at the right edge.
    QCOMPARE(about.Image1->size(), QSize(88, 31));
    // The same right margin as in the design, 320 - (224 + 88) = 8, even when a larger font has
    // widened the window.
    QCOMPARE(about.width() - (about.Image1->x() + about.Image1->width()), 8);
    about.hide();
}

void TestFrmAbout::rescalesAt120Dpi_data()
{
    QTest::addColumn<QString>("name");
    // A label's width depends on the font in use, so it can't be written down as a fixed number;
    // -1 marks those rows.
    QTest::addColumn<QRect>("expected"); // width -1: 120/96 of the label's own width

    // Each number is the designed one times 120/96 = 1.25, with halves rounded up. The badge's
    // height gives 31 * 1.25 = 38.75, so 39; a top of 34 gives 42.5, so 43; the memo's top of 85
    // gives 106.25, so 106.
    QTest::newRow("Image1") << "Image1" << QRect(280, 10, 110, 39);
    QTest::newRow("Label1") << "Label1" << QRect(10, 43, -1, 20);
    QTest::newRow("Label2") << "Label2" << QRect(10, 73, -1, 20);
    QTest::newRow("Label7") << "Label7" << QRect(10, 13, -1, 20);
    QTest::newRow("Label3") << "Label3" << QRect(100, 13, -1, 20);
    QTest::newRow("Label4") << "Label4" << QRect(100, 43, -1, 20);
    QTest::newRow("Label5") << "Label5" << QRect(100, 73, -1, 20);
    QTest::newRow("Memo1") << "Memo1" << QRect(10, 106, 380, 93);
}

void TestFrmAbout::rescalesAt120Dpi()
{
    QFETCH(QString, name);
    QFETCH(QRect, expected);

    Windows w;
    QWidget* widget = control(w.about, name);
    QVERIFY(widget);
    // Has to be read before scaling, as the expected width of a label is worked out from it.
    const int widthAt96 = widget->width();

    ScaleForDpi(&w.about, 96, 120, 120);

    // 320 * 1.25 = 400, and 167 * 1.25 = 208.75, which rounds to 209. The fixed size must move
    // along with it, or the window would be held at its old one.
    QCOMPARE(w.about.size(), QSize(400, 209));
    QCOMPARE(w.about.minimumSize(), w.about.maximumSize());
    QCOMPARE(widget->pos(), expected.topLeft());
    QCOMPARE(widget->height(), expected.height());
    // lround takes halves away from zero, so a label 70 wide is expected to become 88 (87.5) and
    // one 125 wide 156 (156.25).
    const int width =
        expected.width() < 0 ? static_cast<int>(std::lround(widthAt96 * 1.25)) : expected.width();
    QCOMPARE(widget->width(), width);
    // The badge follows its control, with its proportions kept.
    QCOMPARE(w.about.Image1->DestRect(), QRect(0, 0, 110, 38));
}

void TestFrmAbout::formCreateKeepsTheLayoutAt96Dpi()
{
    // The sizes expected below are the designed ones, which hold only on a screen at 96 dpi.
    if (ScreenDpiX() != 96)
        QSKIP("the screen is not at 96 dpi");
    Windows w;
    const QRect memo = w.about.Memo1->geometry();
    // Called by hand on a window that is already built: at a scale of one it must leave both the
    // window and its controls where they were.
    w.about.FormCreate(&w.about);
    QCOMPARE(w.about.size(), QSize(320, 167));
    QCOMPARE(w.about.Memo1->geometry(), memo);
}

void TestFrmAbout::commandsOpenTheirAddress_data()
{
    // The rows pair each of the two commands with a browser that opens and one that doesn't. The
    // address asked for is the same either way.
    QTest::addColumn<bool>("visitWebsite"); // else a click on the homepage link
    QTest::addColumn<bool>("succeed");
    QTest::addColumn<QString>("address");

    const QString webPage = QString::fromLatin1(kProjectWebPage);
    const QString homePage = QString::fromLatin1(kHomePage);
    QTest::newRow("Visit Website") << true << true << webPage;
    QTest::newRow("Visit Website, no browser") << true << false << webPage;
    QTest::newRow("homepage link") << false << true << homePage;
    QTest::newRow("homepage link, no browser") << false << false << homePage;
}

void TestFrmAbout::commandsOpenTheirAddress()
{
    QFETCH(bool, visitWebsite);
    QFETCH(bool, succeed);
    QFETCH(QString, address);

    FakeServices fakes;
    // Set before the command runs, since the outcome of opening is needed at that moment.
    fakes.urls.succeed = succeed;
    Windows w;
    QVERIFY(address.startsWith(QStringLiteral("https://")));
    // Counted first, so that a window put up by the command would show as a difference afterwards.
    const int windowsBefore = visibleWindows();

    // Neither needs the About window to have been shown.
    if (visitWebsite)
        w.main.MnuVisitWebsite->trigger();
    else
        w.about.Label5Click(w.about.Label5);

    // One request is expected even when opening fails: there is no second try, and the checks
    // below want no error message either.
    QCOMPARE(fakes.urls.opened, QList<QUrl>{QUrl(address)});
    QVERIFY(fakes.dialogs.errorTexts.isEmpty());
    QCOMPARE(visibleWindows(), windowsBefore);
    QVERIFY(!w.about.isVisible());
}

void TestFrmAbout::clicks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("opens");

    // Only the left button on the link opens the page. The other labels and the badge are clicked
    // too, to show that they do nothing.
    QTest::newRow("Label5") << "Label5" << Qt::LeftButton << true;
    QTest::newRow("Label5, right button") << "Label5" << Qt::RightButton << false;
    for (const char* other : {"Label1", "Label2", "Label3", "Label4", "Label7", "Image1"})
        QTest::newRow(other) << QString::fromLatin1(other) << Qt::LeftButton << false;
}

void TestFrmAbout::clicks()
{
    QFETCH(QString, name);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, opens);

    FakeServices fakes;
    Windows w;
    w.about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.about));
    QWidget* widget = control(w.about, name);
    QVERIFY(widget);

    // A point 4 pixels from the left edge at half the height lies inside each of these controls,
    // whatever width the font gives the labels.
    QTest::mouseClick(widget, button, {}, QPoint(4, widget->height() / 2));

    const QList<QUrl> expected =
        opens ? QList<QUrl>{QUrl(QString::fromLatin1(kHomePage))} : QList<QUrl>{};
    QCOMPARE(fakes.urls.opened, expected);
    QVERIFY(fakes.dialogs.errorTexts.isEmpty());
    w.about.hide();
}

void TestFrmAbout::pressDraggedOffTheLinkOpensNothing()
{
    FakeServices fakes;
    Windows w;
    w.about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.about));
    QLabel* link = w.about.Label5;

    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(4, 8));
    // The release is still sent to the link, as the widget that took the press, but its point lies
    // 20 pixels past the right edge, so it doesn't count as a click.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 20, 8));
    QVERIFY(fakes.urls.opened.isEmpty());

    // The next whole click still opens it.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, 8));
    QCOMPARE(fakes.urls.opened.size(), 1);
    w.about.hide();
}

void TestFrmAbout::aboutShowsTheSameWindowModally()
{
    FakeServices fakes;
    Windows w;
    w.main.move(150, 120);
    w.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.main));
    // Kept for two checks: the About window is centred on this frame, and showing it must not move
    // or resize the main window.
    const QRect mainBefore = w.main.frameGeometry();

    // What was true while the window was open. It has to be copied at that time, because once the
    // command returns the window is hidden again.
    struct Seen {
        bool visible = false;
        bool modal = false;
        bool memoFocused = false;
        QPoint centre;
        QString text;
        QPointer<QWidget> window;
    };
    // Opens the window through the menu, inspects it while it is open and closes it. The trigger
    // doesn't return until the modal window closes, so the timer is set first and fires inside the
    // window's own event loop. That is also why the timer may safely refer to the local result.
    const auto showAbout = [&w] {
        Seen seen;
        QTimer::singleShot(0, [&seen] {
            QWidget* shown = QApplication::activeModalWidget();
            seen.window = shown;
            if (shown) {
                // The focus moves in once the window is active.
                const bool focused =
                    QTest::qWaitFor([shown] { return shown->focusWidget(); }, 2000);
                // The focus wait and the global pointer are tested first, so a window that failed
                // to open properly gives a failed check and not a crash.
                seen.memoFocused = focused && FrmAbout && shown->focusWidget() == FrmAbout->Memo1;
                seen.visible = shown->isVisible();
                seen.modal = shown->isModal();
                seen.centre = shown->frameGeometry().center();
                if (FrmAbout)
                    seen.text = FrmAbout->Memo1->toPlainText();
                // Without this the modal loop would go on and the trigger above would not return.
                shown->close(); // the close box
            }
        });
        w.main.MnuAbout->trigger();
        return seen;
    };

    const Seen first = showAbout();
    // The pointer is a QPointer, which turns null when its widget is deleted, so this also shows
    // that closing kept the window alive.
    QCOMPARE(first.window.data(), &w.about);
    QVERIFY(first.visible);
    QVERIFY(first.modal);
    QVERIFY(first.memoFocused);
    QCOMPARE(first.centre, mainBefore.center());
    QCOMPARE(first.text, AboutMemoLines().join(QLatin1Char('\n')));
    QVERIFY(!w.about.isVisible());
    QCOMPARE(w.main.frameGeometry(), mainBefore);
    // A modal window blocks its parent; after it closes the main window must take input again.
    QVERIFY(w.main.isEnabled());

    // Closed means hidden: the next time shows the same window, centred
    // again over the main window wherever that now is.
    w.main.move(260, 200);
    // A window system may carry out a move later, so the test waits for the new position before
    // the second showing uses it.
    QTRY_COMPARE(w.main.frameGeometry().topLeft(), QPoint(260, 200));
    const Seen second = showAbout();
    QCOMPARE(second.window.data(), &w.about);
    QVERIFY(second.visible);
    QVERIFY(second.memoFocused);
    QCOMPARE(second.centre, w.main.frameGeometry().center());
    QCOMPARE(second.text, first.text);
    QVERIFY(!w.about.isVisible());
    QVERIFY(fakes.urls.opened.isEmpty());
    QVERIFY(fakes.dialogs.errorTexts.isEmpty());
}

void TestFrmAbout::aboutMakesTheWindowWhenFirstAskedFor()
{
    FakeServices fakes;
    // The bare TestWindow is used because the Windows helper asks for the About window at once,
    // which would defeat the check below.
    TestWindow started;
    // Nothing of the About window exists before Help > About.
    QCOMPARE(FrmAbout, nullptr);
    QVERIFY(started.frm.findChildren<TFrmAbout*>().isEmpty());

    // Two rounds, so that a second window made by the second command would be noticed.
    QList<QPointer<QWidget>> shown;
    for (int i = 0; i < 2; ++i) {
        QTimer::singleShot(0, [&shown] {
            QWidget* modal = QApplication::activeModalWidget();
            // Added even when null, so a command that showed nothing fails the comparison below
            // and not the count.
            shown.append(modal);
            if (modal)
                modal->close();
        });
        started.frm.MnuAbout->trigger();
    }
    QCOMPARE(shown.size(), 2);
    QVERIFY(FrmAbout != nullptr);
    QCOMPARE(shown[0].data(), FrmAbout);
    QCOMPARE(shown[1].data(), FrmAbout);
    // Asked for only now, since an earlier call would itself have made the window.
    QCOMPARE(&started.windows.about(), FrmAbout);
    QCOMPARE(started.frm.findChildren<TFrmAbout*>().size(), 1);
    // The main window is the parent and so the owner: Qt deletes the About window along with it.
    QCOMPARE(FrmAbout->parentWidget(), &started.frm);
    QCOMPARE(FrmAbout->Memo1->toPlainText(), AboutMemoLines().join(QLatin1Char('\n')));
    QVERIFY(!FrmAbout->isVisible());
    QVERIFY(fakes.dialogs.errorTexts.isEmpty());
}

// Supplies main() with an application object, which must exist before any widget is made, and runs
// the slots in the order they are declared.
QTEST_MAIN(TestFrmAbout)
#include "tst_frmabout.moc"
