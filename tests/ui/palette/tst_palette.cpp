// SPDX-License-Identifier: MIT
// The palette boxes: drops between the preview panel and the boxes, the
// presses that select a box and open the colour box menu, the rename and
// the three clipboard copies.
#include "controls/autodrag.h"
#include "support/testwindow.h"
#include "support/windowviews.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Red, green and blue all differ in both colours, so a swapped channel order shows up: orange
// copies as web #FF6600 but as TColor $0066FF, while black and white read the same either way.
const TColor kOrange = MyRGBToColor(255, 102, 0);
const TColor kSteel = MyRGBToColor(0x12, 0x34, 0x56);

// Maps a box's own number, 1 to 10, to its place in the zero-based array, so Color10 is entry 9.
// The index is not checked, and 0 would wrap round to a huge one, so callers must stay in that
// range.
TShape* box(const TFrmMain& frm, int number)
{
    return frm.Boxes()[static_cast<std::size_t>(number - 1)];
}

// Counts the drops that reach the client area, letting them through.
class DropCounter : public QObject {
public:
    int drops = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Drop)
            ++drops;
        // Returning true here would swallow the event, and the client area would then never handle
        // the drop being counted.
        return false;
    }
};
} // namespace

class TestPalette : public QObject {
    Q_OBJECT
private slots:
    void panelDroppedOnBox_data();
    void panelDroppedOnBox();
    void dropsThatChangeNothing_data();
    void dropsThatChangeNothing();
    void boxDroppedOnPanel();
    void realDrag_data();
    void realDrag();
    void boxPress_data();
    void boxPress();
    void panelPress_data();
    void panelPress();
    void rename_data();
    void rename();
    void copy_data();
    void copy();
};

// The first seven characters of the old hint give way to the text of the web field and the rest is
// kept: "#00FF00 Green" becomes "#FF6600" plus " Green". A hint of seven characters or fewer is
// replaced whole.
void TestPalette::panelDroppedOnBox_data()
{
    QTest::addColumn<QString>("oldHint");
    QTest::addColumn<QString>("webText");
    QTest::addColumn<QString>("newHint");

    const auto row = [](const char* name, const char* oldHint, const char* webText,
                        const char* newHint) {
        QTest::newRow(name) << QString::fromUtf8(oldHint) << QString::fromUtf8(webText)
                            << QString::fromUtf8(newHint);
    };
    row("code, space, name", "#00FF00 Green", "#FF6600", "#FF6600 Green");
    row("empty hint", "", "#FF6600", "#FF6600");
    row("seven characters", "#00FF00", "#FF6600", "#FF6600");
    row("fewer than seven", "Lime", "#FF6600", "#FF6600");
    row("no space", "#00FF00Green", "#FF6600", "#FF6600Green");
    // The web field holds text that was never applied as a colour. The hint takes that text as it
    // stands, while the box is still painted in the current colour, orange.
    row("unapplied web text", "#00FF00 Green", "#AB", "#AB Green");
    row("accented code part", "ÄÖÜßéèê Grün", "#FF6600", "#FF6600 Grün");
    row("emoji code part", "🎨🎨🎨🎨🎨🎨🎨 Paint", "#FF6600", "#FF6600 Paint");
    // The cut counts whole characters, not UTF-16 units. Six plain characters and the first emoji
    // make seven, so the second emoji and the x survive; a cut after seven units would split the
    // first emoji's surrogate pair.
    row("emoji on both sides of the cut", "#00FF0🎨🎨x", "#FF6600", "#FF6600🎨x");
}

// Calls the drop handler directly, with no drag running, so this part is also covered on platforms
// where realDrag() is skipped.
void TestPalette::panelDroppedOnBox()
{
    QFETCH(QString, oldHint);
    QFETCH(QString, webText);
    QFETCH(QString, newHint);

    FreshWindow w;
    TFrmMain& frm = w.frm;
    frm.ApplyCurrentColor(kOrange, ColorSource::None);
    // Selects a box other than the target. The mark and the selection must stay on Color5, which
    // is why Color3 is expected to be "clear" after the drop.
    frm.Color5MouseDown(frm.Color5, Qt::LeftButton, {}, 0, 0);
    frm.Color3->SetHint(oldHint);
    frm.TxtWeb->setText(webText);
    // Taken after the web field is set, so that its unapplied text belongs to the expected
    // picture; the drop must not rewrite the field.
    QStringList expected = describe(frm);

    frm.ColorDragDrop(frm.Color3, frm.PanelColor, 4, 4);

    QCOMPARE(frm.Color3->BrushColor(), kOrange);
    QCOMPARE(frm.Color3->Hint(), newHint);
    QCOMPARE(frm.Color3->toolTip(), newHint);
    expected[2] = QStringLiteral("Color3 #FF6600 [%1] clear").arg(newHint);
    QCOMPARE(describe(frm), expected);
}

void TestPalette::dropsThatChangeNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("source");

    const auto row = [](const char* name, const char* target, const char* source) {
        QTest::newRow(name) << QString::fromLatin1(target) << QString::fromLatin1(source);
    };
    row("box on another box", "Color3", "Color5");
    row("box on itself", "Color3", "Color3");
    row("panel on itself", "PanelColor", "PanelColor");
}

// Gives the current colour, Color5 and the selection distinct states first, since a drop that
// wrongly copied something between equal colours would leave no trace.
void TestPalette::dropsThatChangeNothing()
{
    QFETCH(QString, target);
    QFETCH(QString, source);

    FreshWindow w;
    TFrmMain& frm = w.frm;
    frm.ApplyCurrentColor(kOrange, ColorSource::None);
    frm.Color5->SetBrushColor(kSteel);
    frm.Color3MouseDown(frm.Color3, Qt::LeftButton, {}, 0, 0);
    const QStringList before = describe(frm);

    QObject* receiver = frm.findChild<QObject*>(target);
    QObject* dragged = frm.findChild<QObject*>(source);
    // A control missing under that name makes findChild() return null, and the test stops here
    // instead of passing null to a handler.
    QVERIFY(receiver && dragged);
    if (receiver == frm.PanelColor)
        frm.PanelColorDragDrop(receiver, dragged, 4, 4);
    else
        frm.ColorDragDrop(receiver, dragged, 4, 4);

    QCOMPARE(describe(frm), before);
}

// The panel must take the box's painted colour, not the code in its hint. The hint claims white
// while the brush is #123456, so reading the wrong one gives #FFFFFF in the colour lines.
void TestPalette::boxDroppedOnPanel()
{
    FreshWindow w;
    TFrmMain& frm = w.frm;
    frm.ApplyCurrentColor(kOrange, ColorSource::None);
    frm.Color5->SetBrushColor(kSteel);
    frm.Color5->SetHint(QStringLiteral("#FFFFFF not the colour"));

    frm.PanelColorDragDrop(frm.PanelColor, frm.Color5, 4, 4);

    // For #123456 these four lines hold font colour #EDCBA9, spins and sliders at 18 52 86, and
    // the decimal value 1193046.
    QCOMPARE(describe(frm).mid(10, 4), currentColourLines(0x12, 0x34, 0x56));
    QCOMPARE(frm.Color5->BrushColor(), kSteel);
    QCOMPARE(frm.Color5->Hint(), QStringLiteral("#FFFFFF not the colour"));
}

void TestPalette::realDrag_data()
{
    // Its QDrag::exec returns at once, without the in-process drag loop.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("This platform ends every drag at once; tst_palette_drag runs it on \"minimal\".");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    // Tells whether the drop reaches the client area at all, which is separate from whether it
    // changes anything: a label accepts the drop and nothing happens, while a spin box refuses it.
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("changes"); // "box", "panel" or nothing

    const auto row = [](const char* name, const char* source, const char* target, bool allowed,
                        const char* changes) {
        QTest::newRow(name) << QString::fromLatin1(source) << QString::fromLatin1(target) << allowed
                            << QString::fromLatin1(changes);
    };
    row("panel to box", "PanelColor", "Color3", true, "box");
    row("box to panel", "Color5", "PanelColor", true, "panel");
    row("panel to window area", "PanelColor", "ClientArea", true, "");
    row("panel to label", "PanelColor", "Label1", true, "");
    row("panel to web label", "PanelColor", "Label6", true, "");
    row("panel to slider", "PanelColor", "TrackGreen", true, "");
    row("panel to button", "PanelColor", "BtnPick", true, "");
    row("panel to colour button", "PanelColor", "BtnChooseColor", true, "");
    row("panel to web field", "PanelColor", "TxtWeb", true, "");
    row("panel to decimal field", "PanelColor", "TxtDec", true, "");
    row("panel to itself", "PanelColor", "PanelColor", true, "");
    row("box to box", "Color5", "Color3", true, "");
    row("box to itself", "Color5", "Color5", true, "");
    row("box to slider", "Color5", "TrackRed", true, "");
    row("panel to red spin box", "PanelColor", "SpinRed", false, "");
    row("panel to green spin box", "PanelColor", "SpinGreen", false, "");
    row("box to blue spin box", "Color5", "SpinBlue", false, "");
    row("panel to tip bar", "PanelColor", "Label4", false, "");
}

// A real drag: a left press on the source and a move past the threshold
// start QDrag::exec, whose nested loop runs the timer below. There the
// drag is live, so the client area sees the dragged control as the
// event's source: a drag-move sent to it tells whether a drop is allowed
// over the target, and the pointer then moves and is released there.
void TestPalette::realDrag()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, allowed);
    QFETCH(QString, changes);

    FreshWindow w;
    TFrmMain& frm = w.frm;
    // childAt() skips hidden widgets and the drag needs a window under the pointer, so the form
    // has to be on screen before any position is worked out.
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    frm.ApplyCurrentColor(kOrange, ColorSource::None);
    frm.Color5->SetBrushColor(kSteel);
    frm.Color3->SetHint(QStringLiteral("#00FF00 Green"));

    auto* from = frm.findChild<QWidget*>(source);
    auto* to = frm.findChild<QWidget*>(target);
    QVERIFY(from && to);
    // The centre of the client area may be covered by a control, so a point near its corner stands
    // for the bare window area.
    const QPoint toPos = to == frm.ClientArea ? QPoint(3, 3) : to->rect().center();
    // childAt() returns the innermost widget, such as the line edit inside a spin box, so the loop
    // climbs to the direct child of the client area. The comparison then proves that the point
    // really lies on the target, or on no control at all for the bare area, before the drag relies
    // on it.
    QWidget* hit = frm.ClientArea->childAt(to->mapTo(frm.ClientArea, toPos));
    while (hit && hit->parentWidget() != frm.ClientArea)
        hit = hit->parentWidget();
    QCOMPARE(hit, to == frm.ClientArea ? nullptr : to);

    DropCounter counter;
    frm.ClientArea->installEventFilter(&counter);
    bool ranInDrag = false;
    QObject* seenSource = nullptr;
    // Starts as the opposite of the expected answer, so the later comparison cannot pass unless
    // the timer has stored a real result.
    bool moveAccepted = !allowed;
    // Queued before the press because the mouse move below does not return until the drag is over.
    // The lambda uses locals of this function by reference; with the form as context, a call still
    // pending when no drag started is dropped once the form is destroyed.
    QTimer::singleShot(0, &frm, [&] {
        ranInDrag = true;
        QMimeData data;
        // The payload is empty: which control is being dragged is read from the event's source,
        // not from the data.
        data.setData(QString::fromLatin1(kControlDragMimeType), QByteArray());
        const QPoint at = to->mapTo(frm.ClientArea, toPos);
        // Qt hands a move only to the widget that took the enter before it.
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(frm.ClientArea, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        // Start from the wrong answer, so that only the handler can give the right one.
        move.setAccepted(!allowed);
        QCoreApplication::sendEvent(frm.ClientArea, &move);
        seenSource = move.source();
        moveAccepted = move.isAccepted();
        QTest::mouseMove(to, toPos);
        // The release ends the nested drag loop. Without it QDrag::exec would keep waiting and the
        // test would hang in the mouse move that started the drag.
        QTest::mouseRelease(to, Qt::LeftButton, {}, toPos);
    });
    const QPoint fromPos(2, from->height() / 2);
    // Taken before the press, so it lacks the mark and the selection that pressing a box sets;
    // these are added to the expected lines further down.
    const QStringList before = describe(frm);
    QTest::mousePress(from, Qt::LeftButton, {}, fromPos);
    // One pixel more than the platform's drag distance: with a distance of 10 the pointer moves 11
    // pixels to the right. The call blocks while the timer above carries out the drop.
    QTest::mouseMove(from, fromPos + QPoint(QApplication::startDragDistance() + 1, 0));
    frm.ClientArea->removeEventFilter(&counter);

    QVERIFY2(ranInDrag, "the move past the threshold started no drag");
    QCOMPARE(seenSource, from);
    QCOMPARE(moveAccepted, allowed);
    // An allowed drop must arrive exactly once, even over a control where it changes nothing; a
    // refused one must not arrive at all.
    QCOMPARE(counter.drops, allowed ? 1 : 0);

    QStringList expected = before;
    if (changes == QLatin1String("box"))
        expected[2] = QStringLiteral("Color3 #FF6600 [#FF6600 Green] clear");
    if (changes == QLatin1String("panel"))
        replaceLines(expected, 10, currentColourLines(0x12, 0x34, 0x56));
    // The pressed box carries the dotted mark whatever the drop did.
    if (qobject_cast<TShape*>(from)) {
        expected[4] = QStringLiteral("Color5 #123456 [%1] dotted").arg(frm.Color5->Hint());
        expected[14] = QStringLiteral("selected Color5 name item 1");
    }
    QCOMPARE(describe(frm), expected);
}

// Both buttons on all ten boxes check that every box is wired to its own number; one middle press
// is enough to show that the other buttons select too.
void TestPalette::boxPress_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<Qt::MouseButton>("button");

    for (int number = 1; number <= 10; ++number) {
        QTest::addRow("Color%d left", number) << number << Qt::LeftButton;
        QTest::addRow("Color%d right", number) << number << Qt::RightButton;
    }
    QTest::newRow("Color4 middle") << 4 << Qt::MiddleButton;
}

// Any button must move the mark and the selection to the pressed box and bring the name item back,
// but only the right one opens the menu.
void TestPalette::boxPress()
{
    QFETCH(int, number);
    QFETCH(Qt::MouseButton, button);

    FreshWindow w;
    TFrmMain& frm = w.frm;
    frm.ApplyCurrentColor(kOrange, ColorSource::None);
    // Another box marked and the name item hidden, as after earlier presses.
    QTest::mouseClick(box(frm, number == 1 ? 2 : 1), Qt::LeftButton);
    QTest::mouseClick(frm.PanelColor, Qt::RightButton);
    QVERIFY(!frm.MnuSetColorName->isVisible());
    // The right click on the panel has just recorded a menu of its own, which would spoil the
    // counts below.
    w.popups.clear();
    const QPoint pointer(321, 123);
    QCursor::setPos(pointer);
    const QStringList before = describe(frm);

    TShape* pressed = box(frm, number);
    QTest::mousePress(pressed, button, {}, QPoint(5, 5));
    QTest::mouseRelease(pressed, button, {}, QPoint(5, 5));

    for (const TShape* other : frm.Boxes()) {
        QCOMPARE(other->PenStyle(), other == pressed ? TPenStyle::psDot : TPenStyle::psClear);
        QCOMPARE(other->PenWidth(), 2);
    }
    QCOMPARE(frm.SelectedBox, pressed);
    QVERIFY(frm.MnuSetColorName->isVisible());
    if (button == Qt::RightButton) {
        QCOMPARE(w.popups.size(), 1);
        QCOMPARE(w.popups[0].menu, frm.MnuColors);
        // The menu belongs at the pointer's screen position, not at the 5,5 of the press inside
        // the box. Reading the position back avoids relying on the platform having moved the
        // pointer exactly as asked.
        QCOMPARE(w.popups[0].at, QCursor::pos());
    } else {
        QVERIFY(w.popups.isEmpty());
    }
    // Colours stay: only the marks and the selection moved.
    const QStringList after = describe(frm);
    // Dropping the last space-separated field leaves out the mark: "Color3 #FF6600 [#FF6600 Green]
    // clear" is compared as "Color3 #FF6600 [#FF6600 Green]". Spaces inside the hint do no harm,
    // because the count runs from the end.
    for (int line = 0; line < 10; ++line)
        QCOMPARE(after[line].section(QLatin1Char(' '), 0, -2),
                 before[line].section(QLatin1Char(' '), 0, -2));
    QCOMPARE(after.mid(10, 4), before.mid(10, 4));
}

void TestPalette::panelPress_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// A right press makes a separate shape, outside the ten boxes, the selection and gives it the
// current colour, so the copy commands can treat panel and box alike. Other buttons leave
// everything as it was.
void TestPalette::panelPress()
{
    QFETCH(Qt::MouseButton, button);

    FreshWindow w;
    TFrmMain& frm = w.frm;
    frm.ApplyCurrentColor(kOrange, ColorSource::None);
    // Selects a box first, so that the other buttons have a selection to preserve and the right
    // button has one to replace.
    QTest::mouseClick(frm.Color3, Qt::LeftButton);
    QCursor::setPos(QPoint(222, 111));
    const QStringList before = describe(frm);

    QTest::mousePress(frm.PanelColor, button, {}, QPoint(5, 5));
    QTest::mouseRelease(frm.PanelColor, button, {}, QPoint(5, 5));

    QStringList expected = before;
    if (button != Qt::RightButton) {
        QVERIFY(w.popups.isEmpty());
        QCOMPARE(frm.SelectedBox, frm.Color3);
        QCOMPARE(describe(frm), expected);
        return;
    }
    QVERIFY(frm.SelectedBox);
    // Both iterators passed to std::find must come from one array, so the boxes are held in a
    // local rather than fetched twice.
    const std::array<TShape*, 10> boxes = frm.Boxes();
    QVERIFY(std::find(boxes.begin(), boxes.end(), frm.SelectedBox) == boxes.end());
    QVERIFY(!frm.SelectedBox->isVisible());
    QCOMPARE(frm.SelectedBox->BrushColor(), kOrange);
    QCOMPARE(w.popups.size(), 1);
    QCOMPARE(w.popups[0].menu, frm.MnuColors);
    QCOMPARE(w.popups[0].at, QCursor::pos());
    // The marks stay on the boxes; only the selection and the item changed.
    expected[14] = QStringLiteral("selected %1 name item 0").arg(frm.SelectedBox->objectName());
    QCOMPARE(describe(frm), expected);
}

// The rename keeps the first eight characters, code and space, and replaces the rest, where a drop
// replaces only seven. "#00FF00 Green" offers "Green" and keeps "#00FF00 "; "#00FF00" has nothing
// after the cut, so the offer is empty and "Lime" is joined on without a space.
void TestPalette::rename_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("prefilled");
    QTest::addColumn<QString>("newHint");

    // A null answer is Cancel.
    const auto row = [](const char* name, int number, const char* hint, const char* answer,
                        const char* prefilled, const char* newHint) {
        // Both nullptr and "" turn into an empty QString, so the flag has to be taken from the
        // pointer itself: Cancel keeps the old name, while an empty answer erases it and leaves
        // "#00FF00 ".
        QTest::newRow(name) << number << QString::fromUtf8(hint) << !answer
                            << QString::fromUtf8(answer) << QString::fromUtf8(prefilled)
                            << QString::fromUtf8(newHint);
    };
    row("new name", 3, "#00FF00 Green", "Lime", "Green", "#00FF00 Lime");
    row("OK unchanged", 3, "#00FF00 Green", "Green", "Green", "#00FF00 Green");
    row("Cancel", 3, "#00FF00 Green", nullptr, "Green", "#00FF00 Green");
    row("empty answer", 3, "#00FF00 Green", "", "Green", "#00FF00 ");
    row("other case", 3, "#00FF00 Green", "green", "Green", "#00FF00 green");
    row("seven characters", 3, "#00FF00", "Lime", "", "#00FF00Lime");
    row("empty hint", 3, "", "Lime", "", "Lime");
    row("two-digit box", 10, "#000000 Black", "Night", "Black", "#000000 Night");
    row("accented code part", 3, "ÄÖÜßéèêë Grün", "Vert", " Grün", "ÄÖÜßéèêëVert");
    // Eight emoji are sixteen UTF-16 units, yet all eight are kept and only "Paint" is offered, so
    // this cut counts whole characters too.
    row("emoji code part", 3, "🎨🎨🎨🎨🎨🎨🎨🎨Paint", "Art 🖌", "Paint",
        "🎨🎨🎨🎨🎨🎨🎨🎨Art 🖌");
}

// Through the real press and the menu item, so the bindings are covered.
void TestPalette::rename()
{
    QFETCH(int, number);
    QFETCH(QString, hint);
    QFETCH(bool, cancel);
    QFETCH(QString, answer);
    QFETCH(QString, prefilled);
    QFETCH(QString, newHint);

    FreshWindow w;
    TFrmMain& frm = w.frm;
    TShape* renamed = box(frm, number);
    renamed->SetHint(hint);
    const TColor colour = renamed->BrushColor();
    QTest::mouseClick(renamed, Qt::RightButton);
    QCOMPARE(w.popups.size(), 1);
    // Taken after the right click, so the mark and the selection it set are already part of the
    // expected picture.
    QStringList expected = describe(frm);
    // The faked dialog answers from this queue while trigger() is still running, so the answer
    // must be in place first. An empty optional stands for Cancel.
    w.fakes.dialogs.inputAnswers.enqueue(cancel ? std::nullopt : std::optional<QString>(answer));

    frm.MnuSetColorName->trigger();

    QCOMPARE(w.fakes.dialogs.inputCaptions, QStringList{QStringLiteral("New Color Name")});
    QCOMPARE(
        w.fakes.dialogs.inputPrompts,
        QStringList{QStringLiteral("You can enter here a new name for the Color%1:").arg(number)});
    QCOMPARE(w.fakes.dialogs.inputValues, QStringList{prefilled});
    QCOMPARE(renamed->Hint(), newHint);
    QCOMPARE(renamed->BrushColor(), colour);
    // The box's own line is copied from the result, since its colour and hint are checked
    // separately; the full comparison then shows that no other box, colour view or selection
    // moved.
    expected[number - 1] = describe(frm)[number - 1];
    QVERIFY(expected[number - 1].contains(QLatin1Char('[') + newHint + QLatin1Char(']')));
    QCOMPARE(describe(frm), expected);
}

// Orange is the telling case for the TColor form, which puts blue first: 255, 102, 0 becomes
// $0066FF, against #FF6600 on the web.
void TestPalette::copy_data()
{
    QTest::addColumn<bool>("fromPanel");
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");

    const TColor black = MyRGBToColor(0, 0, 0);
    const TColor white = MyRGBToColor(255, 255, 255);
    const auto row = [](const char* name, bool fromPanel, TColor colour, const char* command,
                        const char* text) {
        QTest::newRow(name) << fromPanel << colour << QString::fromLatin1(command)
                            << QString::fromLatin1(text);
    };
    row("panel black web", true, black, "MnuCopyAsWebColor", "#000000");
    row("panel black RGB", true, black, "MnuCopyAsRGB", "(0, 0, 0)");
    row("panel black TColor", true, black, "MnuCopyAsTColor", "$000000");
    row("box white web", false, white, "MnuCopyAsWebColor", "#FFFFFF");
    row("box white RGB", false, white, "MnuCopyAsRGB", "(255, 255, 255)");
    row("box white TColor", false, white, "MnuCopyAsTColor", "$FFFFFF");
    row("panel orange web", true, kOrange, "MnuCopyAsWebColor", "#FF6600");
    row("box orange RGB", false, kOrange, "MnuCopyAsRGB", "(255, 102, 0)");
    row("box orange TColor", false, kOrange, "MnuCopyAsTColor", "$0066FF");
}

void TestPalette::copy()
{
    QFETCH(bool, fromPanel);
    QFETCH(TColor, colour);
    QFETCH(QString, command);
    QFETCH(QString, text);

    FreshWindow w;
    TFrmMain& frm = w.frm;
    // Known text in the clipboard makes a command that copies nothing fail, even if an earlier row
    // left the right answer there.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    if (fromPanel) {
        frm.ApplyCurrentColor(colour, ColorSource::None);
        QTest::mouseClick(frm.PanelColor, Qt::RightButton);
        // The holder keeps the colour of the press.
        frm.ApplyCurrentColor(kSteel, ColorSource::None);
    } else {
        frm.Color7->SetBrushColor(colour);
        // The hint names a colour different from the brush, so a copy taken from the hint text
        // would fail.
        frm.Color7->SetHint(QStringLiteral("#123456 hint is not used"));
        QTest::mouseClick(frm.Color7, Qt::RightButton);
    }
    QCOMPARE(w.popups.size(), 1);
    auto* item = frm.findChild<QAction*>(command);
    // The command is looked up by object name, so renaming the action in the form stops the test
    // here rather than at a null pointer.
    QVERIFY(item);

    item->trigger();

    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

// Creates the QApplication that the widgets, the clipboard and the drag need before any test runs.
QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
