// SPDX-License-Identifier: MIT
// The palette from the keyboard: the keys of a focused box (take its colour,
// keep the current colour in it, open its menu), the row that F6 enters and
// leaves and the arrows walk, the keyboard tooltip, and what a screen reader
// is given: the boxes as push buttons with actions, the preview as a picture.
#include "controls/boxkeys.h"
#include "support/testwindow.h"
#include "support/windowviews.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace {
// The two colours differ in each channel (FF/12, 66/34, 00/56), so a take or store that drops or
// swaps a channel shows up in the expected lines.
const TColor kOrange = MyRGBToColor(255, 102, 0);
const TColor kSteel = MyRGBToColor(0x12, 0x34, 0x56);

// Orange current, Color5 steel and named "Steel", Color3 marked by a left
// press: each command shows in a different line of describe().
void setUp(FreshWindow& w)
{
    TFrmMain& frm = w.frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    // Color3 starts out as #FF6600, the same value as kOrange, so the press below leaves the
    // current colour orange even if it takes the box's colour.
    frm.ApplyCurrentColor(kOrange, ColorSource::None);
    frm.Color5->SetBrushColor(kSteel);
    // The hint is a hex code, a space and a name. A store has to replace the code and keep the
    // name, which gives "#FF6600 Steel".
    frm.Color5->SetHint(QStringLiteral("#123456 Steel"));
    QTest::mouseClick(frm.Color3, Qt::LeftButton);
    // Tests count the popups afterwards, so the list must start empty and hold just what the
    // tested command opened.
    w.popups.clear();
    // The web field is the known starting point of the focus: the tests that press Escape or click
    // with the mouse expect to find the focus here.
    frm.TxtWeb->setFocus();
}

// What describe() shows after a command on Color5; `before` is the state
// setUp left.
QStringList expectedAfter(const QString& effect, QStringList before)
{
    if (effect == QLatin1String("take")) {
        before[2] = before[2].replace(QLatin1String("dotted"), QLatin1String("clear"));
        before[4] = QStringLiteral("Color5 #123456 [#123456 Steel] dotted");
        replaceLines(before, 10, currentColourLines(0x12, 0x34, 0x56));
        before[14] = QStringLiteral("selected Color5 name item 1");
    } else if (effect == QLatin1String("store")) {
        // Storing changes the box alone. The mark stays on Color3 and the current colour stays
        // orange, so the other lines are left as setUp made them.
        before[4] = QStringLiteral("Color5 #FF6600 [#FF6600 Steel] clear");
    } else if (effect == QLatin1String("menu")) {
        before[2] = before[2].replace(QLatin1String("dotted"), QLatin1String("clear"));
        before[4] = QStringLiteral("Color5 #123456 [#123456 Steel] dotted");
        before[14] = QStringLiteral("selected Color5 name item 1");
    }
    // Another word, such as "none", falls through to here and so demands an unchanged window.
    return before;
}

// Qt caches the interface and owns it, so callers use the pointer without deleting it.
QAccessibleInterface* accessibleOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}
} // namespace

// Each test builds its own FreshWindow where it needs one, so no window state passes from row to
// row. A slot ending in _data fills the table for the slot of the same name, which Qt Test then
// runs once per row. Most window tests compare describe() before and after a command, with
// expectedAfter() supplying the difference.
class TestPaletteKeys : public QObject {
    Q_OBJECT
private slots:
    void keyTable_data();
    void keyTable();
    void boxKeys_data();
    void boxKeys();
    void keyboardContextMenu_data();
    void keyboardContextMenu();
    void row_data();
    void row();
    void mouseLeavesFocusAlone();
    void keyboardTooltip();
    void accessibleBox();
    void accessibleActions_data();
    void accessibleActions();
    void accessiblePanel();
};

// Checks the key-to-command mapping by itself, without a window; boxKeys() sends a choice of the
// same keys through real widgets.
void TestPaletteKeys::keyTable_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<BoxKey>("command");

    // The key text serves as row name and as data, so a failure names the key. It must be a single
    // stroke in the portable spelling of QKeySequence.
    const auto row = [](const char* keys, BoxKey command) {
        QTest::newRow(keys) << QString::fromLatin1(keys) << command;
    };
    row("Left", BoxKey::Previous);
    row("Right", BoxKey::Next);
    row("Home", BoxKey::First);
    row("End", BoxKey::Last);
    // Qt has separate codes for the main Return key and the keypad's Enter, so both need a row.
    row("Return", BoxKey::Take);
    row("Enter", BoxKey::Take);
    row("Space", BoxKey::Take);
    row("Ins", BoxKey::Store);
    row("Ctrl+V", BoxKey::Store);
    row("Menu", BoxKey::Menu);
    row("Shift+Menu", BoxKey::Menu);
    row("Shift+F10", BoxKey::Menu);
    row("Esc", BoxKey::Leave);
    row("Tab", BoxKey::Leave);
    row("Shift+Tab", BoxKey::Leave);
    // Qt usually reports Shift+Tab as Key_Backtab with Shift held, so this spelling must leave the
    // row just as the plain one does.
    row("Shift+Backtab", BoxKey::Leave);
    row("F6", BoxKey::Leave);
    row("Shift+F6", BoxKey::Leave);
    // Near misses: other modifiers, other keys.
    row("V", BoxKey::None);
    row("Shift+Ins", BoxKey::None);
    row("Ctrl+Ins", BoxKey::None);
    row("Ctrl+Shift+V", BoxKey::None);
    row("Ctrl+Return", BoxKey::None);
    row("Alt+Return", BoxKey::None);
    row("F10", BoxKey::None);
    row("Ctrl+F10", BoxKey::None);
    row("Shift+Left", BoxKey::None);
    row("Ctrl+Right", BoxKey::None);
    row("Up", BoxKey::None);
    row("Down", BoxKey::None);
    row("Del", BoxKey::None);
    row("A", BoxKey::None);
}

void TestPaletteKeys::keyTable()
{
    QFETCH(QString, keys);
    QFETCH(BoxKey, command);
    // Index 0 is the first stroke of the sequence. It carries the key and its modifiers together,
    // and the two are split again for BoxKeyFor.
    const QKeyCombination combination = QKeySequence::fromString(keys)[0];
    QCOMPARE(BoxKeyFor(combination.key(), combination.keyboardModifiers()), command);
    // The keypad flag changes nothing.
    QCOMPARE(BoxKeyFor(combination.key(), combination.keyboardModifiers() | Qt::KeypadModifier),
             command);
}

void TestPaletteKeys::boxKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("effect");

    // The values are streamed in the order of the addColumn calls above; a changed order would put
    // them in the wrong columns. An empty {} stands for no modifier.
    const auto row = [](const char* name, int key, Qt::KeyboardModifiers modifiers,
                        const char* effect) {
        QTest::newRow(name) << key << modifiers << QString::fromLatin1(effect);
    };
    row("Return takes", Qt::Key_Return, {}, "take");
    row("keypad Enter takes", Qt::Key_Enter, Qt::KeypadModifier, "take");
    row("Space takes", Qt::Key_Space, {}, "take");
    row("Insert stores", Qt::Key_Insert, {}, "store");
    row("Ctrl+V stores", Qt::Key_V, Qt::ControlModifier, "store");
    row("Menu opens the menu", Qt::Key_Menu, {}, "menu");
    row("Shift+F10 opens the menu", Qt::Key_F10, Qt::ShiftModifier, "menu");
    // The rows from here on are near misses: the press must leave the window's description as it
    // was and open no popup.
    row("V alone", Qt::Key_V, {}, "none");
    row("Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, "none");
    row("F10 alone", Qt::Key_F10, {}, "none");
    row("Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, "none");
    row("Delete", Qt::Key_Delete, {}, "none");
    row("Up", Qt::Key_Up, {}, "none");
}

// Real key presses on the focused Color5, through the window's bindings.
void TestPaletteKeys::boxKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, effect);

    FreshWindow w;
    setUp(w);
    TFrmMain& frm = w.frm;
    // The web field has the focus after setUp, so the box must take it before the key is sent. The
    // check that follows makes sure that the press tests a focused box.
    frm.Color5->setFocus();
    QCOMPARE(QApplication::focusWidget(), frm.Color5);
    const QStringList before = describe(frm);

    QTest::keyClick(frm.Color5, static_cast<Qt::Key>(key), modifiers);

    // One comparison covers the whole window, so an unwanted side effect on another box or on the
    // position fails as well as a missing change.
    QCOMPARE(describe(frm), expectedAfter(effect, before));
    if (effect == QLatin1String("menu")) {
        // QCOMPARE leaves the test when it fails, so this size check has to come before popups[0]
        // is read.
        QCOMPARE(w.popups.size(), 1);
        QCOMPARE(w.popups[0].menu, frm.MnuColors);
        // On the box, wherever the pointer is.
        QCOMPARE(w.popups[0].at, frm.Color5->mapToGlobal(frm.Color5->rect().center()));
    } else {
        QVERIFY(w.popups.isEmpty());
    }
    // A command acts in place: the focus must still be on the box, also after its menu was asked
    // for.
    QCOMPARE(QApplication::focusWidget(), frm.Color5);
}

void TestPaletteKeys::keyboardContextMenu_data()
{
    QTest::addColumn<QContextMenuEvent::Reason>("reason");
    QTest::addColumn<int>("popups");
    QTest::newRow("keyboard") << QContextMenuEvent::Keyboard << 1;
    // A right press has opened the menu already, from the press.
    QTest::newRow("mouse") << QContextMenuEvent::Mouse << 0;
}

// The Menu key arrives as a context menu event first on X11 and Wayland.
void TestPaletteKeys::keyboardContextMenu()
{
    QFETCH(QContextMenuEvent::Reason, reason);
    QFETCH(int, popups);

    FreshWindow w;
    setUp(w);
    TFrmMain& frm = w.frm;
    frm.Color5->setFocus();
    const QStringList before = describe(frm);

    // The event is sent directly to the box with its reason set by the row. sendEvent returns
    // after delivery, so an event on the stack is enough.
    QContextMenuEvent event(reason, QPoint(3, 3), frm.Color5->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(frm.Color5, &event);

    QCOMPARE(w.popups.size(), popups);
    // The popup count doubles as the choice of effect: 1 expects the marked and selected box, 0 an
    // unchanged window.
    QCOMPARE(describe(frm), expectedAfter(popups ? "menu" : "none", before));
}

void TestPaletteKeys::row_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("pressed"); // the box pressed by the mouse first, or 0
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("focused");

    const auto row = [](const char* name, const char* start, int pressed, const char* keys,
                        const char* focused) {
        QTest::newRow(name) << QString::fromLatin1(start) << pressed << QString::fromLatin1(keys)
                            << QString::fromLatin1(focused);
    };
    // Each row gives the widget focused at the start, an optional box to press, the keys in order,
    // and the object name that must have the focus at the end.
    row("F6 enters at the first box", "TxtWeb", 0, "F6", "Color1");
    row("Shift+F6 enters too", "SpinRed", 0, "Shift+F6", "Color1");
    row("F6 enters at the box pressed last", "TxtWeb", 7, "F6", "Color7");
    // The steps are Color1 on F6, then Color2, Color3, Color4 and back to Color3.
    row("Right and Left", "TxtWeb", 0, "F6, Right, Right, Right, Left", "Color3");
    row("End", "TxtWeb", 0, "F6, End", "Color10");
    row("Home", "TxtWeb", 4, "F6, Home", "Color1");
    row("no wrap past the last", "TxtWeb", 0, "F6, End, Right", "Color10");
    row("no wrap before the first", "TxtWeb", 0, "F6, Left", "Color1");
    row("Up and Down stay", "TxtWeb", 0, "F6, Right, Up, Down", "Color2");
    row("F6 leaves", "BtnChooseColor", 0, "F6, Right, F6", "BtnChooseColor");
    row("Shift+F6 leaves", "TrackGreen", 0, "F6, Shift+F6", "TrackGreen");
    row("Escape leaves", "SpinGreen", 0, "F6, Right, Esc", "SpinGreen");
    row("Tab leaves", "TrackBlue", 0, "F6, Tab", "TrackBlue");
    row("Shift+Tab leaves", "TrackBlue", 0, "F6, Shift+Tab", "TrackBlue");
    // Entering lands on Color1 and two steps reach Color3. Escape returns to the web field, and
    // the second F6 must resume at Color3, not at the first box.
    row("back to the box left", "TxtWeb", 0, "F6, Right, Right, Esc, F6", "Color3");
    // F6 and Escape bring the focus back to TxtWeb, so the Tab after them must go to SpinRed as if
    // the row had never been entered.
    row("the Tab cycle goes on as designed", "TxtWeb", 0, "F6, Esc, Tab", "SpinRed");
    row("Shift+Tab cycle as designed", "SpinRed", 0, "F6, Esc, Shift+Tab", "TxtWeb");
    // Ten Tabs must end where they began. If one box were a tab stop too, the cycle would be
    // longer and the tenth Tab would land elsewhere.
    row("Tab never enters the row", "SpinRed", 0,
        "Tab, Tab, Tab, Tab, Tab, Tab, Tab, Tab, Tab, Tab", "SpinRed");
}

void TestPaletteKeys::row()
{
    QFETCH(QString, start);
    QFETCH(int, pressed);
    QFETCH(QString, keys);
    QFETCH(QString, focused);

    FreshWindow w;
    TFrmMain& frm = w.frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    // The column counts from 1 while Boxes() counts from 0, so 7 presses element 6, which is
    // Color7. The press comes before the focus is set and before the snapshot, so its mark is
    // already part of `before`.
    if (pressed)
        QTest::mouseClick(frm.Boxes()[static_cast<std::size_t>(pressed - 1)], Qt::LeftButton);
    auto* first = frm.findChild<QWidget*>(start);
    QVERIFY(first);
    first->setFocus();
    const QStringList before = describe(frm);

    // One sequence holds four keys at most; these rows take more.
    for (const QString& name : keys.split(QStringLiteral(", "))) {
        const QKeySequence one = QKeySequence::fromString(name);
        // Makes sure that one[0] exists and is the whole step.
        QCOMPARE(one.count(), 1);
        const QKeyCombination key = one[0];
        // The focus may move with each key, so the receiver is looked up anew every time, as a
        // real keyboard would find it.
        QWidget* receiver = QApplication::focusWidget();
        QVERIFY(receiver);
        QTest::keyClick(receiver, key.key(), key.keyboardModifiers());
    }

    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    // Moving about changes nothing.
    QCOMPARE(describe(frm), before);
    QVERIFY(w.popups.isEmpty());
}

void TestPaletteKeys::mouseLeavesFocusAlone()
{
    FreshWindow w;
    setUp(w);
    TFrmMain& frm = w.frm;
    // The web field got the focus in setUp. Neither button may move it to the box, although the
    // same boxes accept focus from the keyboard.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        QTest::mouseClick(frm.Color6, button);
        QCOMPARE(QApplication::focusWidget(), frm.TxtWeb);
    }
}

void TestPaletteKeys::keyboardTooltip()
{
    FreshWindow w;
    setUp(w);
    TFrmMain& frm = w.frm;
    // The tooltip is shared by the whole application, so one left from before must be gone or the
    // later check could pass on it.
    QToolTip::hideText();
    // As a real keyboard sends them: each release to the widget that has
    // the focus by then. Qt hides a tooltip at every key's release.
    for (const Qt::Key key : {Qt::Key_F6, Qt::Key_End}) {
        // The F6 press moves the focus from the web field to Color1, so its release goes to
        // Color1. The End press then moves on to Color10, which gets that release.
        QTest::keyPress(QApplication::focusWidget(), key);
        QTest::keyRelease(QApplication::focusWidget(), key);
    }
    QCOMPARE(QApplication::focusWidget(), frm.Color10);

    // The tooltip may appear some time after the key, so this check keeps the event loop running
    // until it shows or the wait runs out.
    QTRY_VERIFY(QToolTip::isVisible());
    QTextDocument shown;
    // The tooltip's text is markup. Passing it through a document gives the plain lines, which can
    // then be compared with the hint and the help.
    shown.setHtml(QToolTip::text());
    const QString keys = BoxKeysHelp().join(QLatin1Char('\n'));
    QCOMPARE(shown.toPlainText(), frm.Color10->Hint() + QLatin1Char('\n') + keys);
    for (const char* key : {"Enter", "Insert", "Ctrl+V", "Menu key", "Shift+F10", "F6"})
        QVERIFY2(keys.contains(QLatin1String(key)), key);

    QTest::keyClick(frm.Color10, Qt::Key_Escape);
    // Escape has to do two things at once: give the focus back to the web field and take the
    // tooltip away.
    QCOMPARE(QApplication::focusWidget(), frm.TxtWeb);
    QVERIFY(!QToolTip::isVisible());
}

void TestPaletteKeys::accessibleBox()
{
    FreshWindow w;
    setUp(w);
    TFrmMain& frm = w.frm;
    // The loop runs with the focus on the web field and the mark on Color3 from setUp, so no box
    // may report focus and just that one may report being selected.
    for (TShape* box : frm.Boxes()) {
        QAccessibleInterface* face = accessibleOf(box);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), box->Hint());
        const QString description = face->text(QAccessible::Description);
        // The description repeats the lines of BoxKeysHelp(), the same source as the tooltip, so a
        // key added there must reach the screen reader too.
        for (const QString& line : BoxKeysHelp())
            QVERIFY2(description.contains(line), qPrintable(description));
        QVERIFY(description.contains(QLatin1String("drag")));
        QVERIFY(face->state().focusable);
        QCOMPARE(face->state().selected, box == frm.Color3);
        QCOMPARE(face->state().focused, false);
    }
    frm.Color5->setFocus();
    QVERIFY(accessibleOf(frm.Color5)->state().focused);
    // Opening the menu by key moves the mark, and the reported selection must follow: Color5 gains
    // it and Color3 loses it.
    QTest::keyClick(frm.Color5, Qt::Key_Menu);
    QVERIFY(accessibleOf(frm.Color5)->state().selected);
    QVERIFY(!accessibleOf(frm.Color3)->state().selected);
}

void TestPaletteKeys::accessibleActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("effect");
    QTest::newRow("press") << QAccessibleActionInterface::pressAction() << "take";
    QTest::newRow("show menu") << QAccessibleActionInterface::showMenuAction() << "menu";
    // describe() does not show the focus, so moving it counts as "none" here; the test checks the
    // focus separately.
    QTest::newRow("set focus") << QAccessibleActionInterface::setFocusAction() << "none";
}

// A screen reader's actions do what the keys do.
void TestPaletteKeys::accessibleActions()
{
    QFETCH(QString, action);
    QFETCH(QString, effect);

    FreshWindow w;
    setUp(w);
    TFrmMain& frm = w.frm;
    // The box is not focused first: a screen reader can call an action while the focus is
    // elsewhere, here on the web field.
    QAccessibleActionInterface* actions = accessibleOf(frm.Color5)->actionInterface();
    QVERIFY(actions);
    // An action has to be announced as well as work, since a reader offers what the list of names
    // holds.
    QVERIFY(actions->actionNames().contains(action));
    const QStringList before = describe(frm);

    actions->doAction(action);

    QCOMPARE(describe(frm), expectedAfter(effect, before));
    QCOMPARE(w.popups.size(), effect == QLatin1String("menu") ? 1 : 0);
    if (action == QAccessibleActionInterface::setFocusAction()) {
        QCOMPARE(QApplication::focusWidget(), frm.Color5);
        // The way out leads back to where the reader moved the focus from.
        QTest::keyClick(frm.Color5, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), frm.TxtWeb);
    }
}

void TestPaletteKeys::accessiblePanel()
{
    FreshWindow w;
    setUp(w);
    TFrmMain& frm = w.frm;
    QAccessibleInterface* face = accessibleOf(frm.PanelColor);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Graphic);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Current colour #FF6600"));
    QVERIFY(face->text(QAccessible::Description).contains(QLatin1String("F6")));
    // The same interface is asked again after the change, so the name must be worked out when it
    // is read and not kept from the first query.
    frm.ApplyCurrentColor(kSteel, ColorSource::None);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Current colour #123456"));
}

// Supplies main() with the application object and runs the slots. The moc output is included below
// because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestPaletteKeys)
#include "tst_palettekeys.moc"
