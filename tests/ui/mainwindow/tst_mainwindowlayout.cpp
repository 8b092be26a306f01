// SPDX-License-Identifier: MIT
// The main window as it is built, before start-up touches it: controls,
// geometry, captions, tab order, menus, components, and the rescale.
#include "controls/scalefordpi.h"
#include "controls/tpanel.h"
#include "controls/tshape.h"
#include "controls/tspinedit.h"
#include "support/desktopfont.h"
#include "support/testwindow.h"
#include "support/windowviews.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// A picture's pixels, whatever ratio it was drawn for.
QImage pixelsOf(const QPixmap& picture)
{
    // A common format comes first, because images in different formats do not compare equal even
    // when they look the same.
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    return image;
}

// Every control of the client area in creation order, as designed.
struct DesignedControl {
    // Does three jobs: it is the control's object name, the name of its test row, and the key by
    // which the test finds the control again.
    const char* name;
    const char* kind;
    // Relative to the client area, not to the window, and in pixels at 96 dpi.
    QRect geometry;
    QString text;
    bool sizesToText;
};

// The order is part of the data. creationOrder compares it with the built window, and desktopFont
// reads the ten boxes by position, Color1 being entry 5. An entry added above Color1 moves them
// all.
const QList<DesignedControl> kDesign{
    {"Label1", "QLabel", {9, 21, 21, 16}, "Red", true},
    {"Label2", "QLabel", {8, 57, 32, 16}, "Green", true},
    {"Label3", "QLabel", {9, 98, 24, 16}, "Blue", true},
    {"Label6", "QLabel", {136, 139, 25, 16}, "Web", true},
    {"Label5", "QLabel", {9, 139, 21, 16}, "Dec", true},
    {"Color1", "TShape", {8, 160, 25, 24}, "", false},
    {"Color2", "TShape", {44, 160, 25, 24}, "", false},
    {"Color3", "TShape", {79, 160, 25, 24}, "", false},
    {"Color4", "TShape", {114, 160, 25, 24}, "", false},
    {"Color5", "TShape", {149, 160, 25, 24}, "", false},
    {"Color6", "TShape", {184, 160, 25, 24}, "", false},
    {"Color7", "TShape", {219, 160, 25, 24}, "", false},
    {"Color8", "TShape", {254, 160, 25, 24}, "", false},
    {"Color9", "TShape", {289, 160, 25, 24}, "", false},
    {"Color10", "TShape", {324, 160, 25, 24}, "", false},
    {"TrackRed", "QSlider", {107, 11, 138, 37}, "", false},
    {"SpinRed", "TSpinEdit", {49, 15, 56, 23}, "0", false},
    {"TrackGreen", "QSlider", {107, 48, 138, 32}, "", false},
    {"SpinGreen", "TSpinEdit", {49, 53, 56, 23}, "0", false},
    {"TrackBlue", "QSlider", {107, 87, 138, 37}, "", false},
    {"SpinBlue", "TSpinEdit", {49, 94, 56, 23}, "0", false},
    {"PanelColor", "TPanel", {248, 87, 104, 67}, "Drag from/to here", false},
    {"BtnChooseColor", "QPushButton", {248, 51, 104, 27}, "Pick Color", false},
    {"TxtWeb", "QLineEdit", {172, 133, 73, 23}, "#000000", false},
    {"TxtDec", "QLineEdit", {49, 133, 80, 23}, "0", false},
    {"BtnPick", "QPushButton", {248, 8, 104, 35}, "Sniff", false},
    {"Label4", "QLabel", {-1, 192, 358, 19}, "Drag 'n' drop from/to color boxes", false},
    {"Memo1", "QPlainTextEdit", {328, 200, 358, 90}, kTips.join('\n'), false},
};

// Tries the kinds one after another. A spin box gives its value, not its text. Shapes and sliders
// match none and give a null string, which compares equal to the "" in their rows.
QString textOf(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QPushButton*>(control))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return QString::number(spin->value());
    if (const auto* panel = qobject_cast<const TPanel*>(control))
        return panel->Caption();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control))
        return memo->toPlainText();
    return {};
}

// QLineEdit keeps its own cursorRect protected, so the rectangle is asked for through the input
// method query, which is public.
QRect cursorRect(const QLineEdit* field)
{
    return field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
}

// Whether the field shows the text whole, without scrolling it: the cursor
// at its end then lies the text's width right of the cursor at its start.
bool showsUnscrolled(QLineEdit* field, const QString& text)
{
    field->setText(text);
    field->setCursorPosition(0);
    field->grab(); // the scroll offset follows the cursor when painted
    const int start = cursorRect(field).center().x();
    field->end(false);
    field->grab();
    const int end = cursorRect(field).center().x();
    // In a field that is too narrow, the end cursor is held inside while the text scrolls, so the
    // distance comes out shorter than the text. The second condition makes sure that the end
    // cursor lies within the field.
    return end - start == field->fontMetrics().horizontalAdvance(text) &&
           cursorRect(field).right() <= field->width();
}

// Gives null when there is no such control. The search stops at direct children, so parts inside a
// control, such as a spin box's own line edit, are not found.
QWidget* control(const TFrmMain& frm, const char* name)
{
    return frm.ClientArea->findChild<QWidget*>(QString::fromLatin1(name),
                                               Qt::FindDirectChildrenOnly);
}
} // namespace

// Each test makes a TFrmMain of its own and does not run the creation handler, so it sees the
// designed values and not stored or default ones.
class TestMainWindowLayout : public QObject {
    Q_OBJECT
private slots:
    void window();
    void controls_data();
    void controls();
    void creationOrder();
    void controlSettings();
    void spinTyping_data();
    void spinTyping();
    void typingLimit_data();
    void typingLimit();
    void desktopFont_data();
    void desktopFont();
    void tabOrder();
    void mainMenu_data();
    void mainMenu();
    void colorMenu();
    void components();
    void scaleValue_data();
    void scaleValue();
    void scaleForDpi_data();
    void scaleForDpi();
};

void TestMainWindowLayout::window()
{
    TFrmMain frm;
    QCOMPARE(frm.windowTitle(), QStringLiteral("Huelark 2.1"));
    QCOMPARE(frm.size(), QSize(354, 233));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(frm.minimumSize(), QSize(354, 233));
    QCOMPARE(frm.maximumSize(), QSize(354, 233));
    QCOMPARE(frm.pos(), QPoint(484, 366));
    // Below the menu bar lies the 354 x 213 client area.
    QCOMPARE(frm.MnuMain->geometry().topLeft(), QPoint(0, 0));
    // The top is taken from the menu bar's real height, so the area must begin right where the bar
    // ends.
    QCOMPARE(frm.ClientArea->geometry(), QRect(0, frm.MnuMain->height(), 354, 213));

    const Qt::WindowFlags flags = frm.windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
}

void TestMainWindowLayout::controls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sizesToText");
    for (const DesignedControl& designed : kDesign)
        QTest::newRow(designed.name) << QString::fromLatin1(designed.kind) << designed.geometry
                                     << designed.text << designed.sizesToText;
}

void TestMainWindowLayout::controls()
{
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, sizesToText);

    TFrmMain frm;
    // The row's name is the control's name, so no separate column is needed for it.
    const QWidget* widget = control(frm, QTest::currentDataTag());
    QVERIFY(widget);
    // A control may be a kind of its own built on the one listed.
    QVERIFY2(widget->inherits(kind.toLatin1().constData()), widget->metaObject()->className());
    QCOMPARE(textOf(widget), text);
    if (sizesToText) {
        // A caption label grows with its text, never below its designed width.
        QCOMPARE(widget->pos(), geometry.topLeft());
        // Only the width of such a label may grow. Position and height stay exactly as designed.
        QCOMPARE(widget->height(), geometry.height());
        QVERIFY2(widget->width() >= geometry.width(), qPrintable(QString::number(widget->width())));
        // The designed width is a lower bound; the text itself may need more with the font in use.
        QVERIFY(widget->width() >= widget->sizeHint().width());
    } else {
        QCOMPARE(widget->geometry(), geometry);
    }
}

void TestMainWindowLayout::creationOrder()
{
    // Later controls lie on top of earlier ones.
    TFrmMain frm;
    // Qt lists children in the order in which they were added, and raising or lowering a widget
    // moves it in that list. Comparing the lists therefore checks the stacking too.
    QStringList designed;
    for (const DesignedControl& control : kDesign)
        designed << QString::fromLatin1(control.name);
    QStringList built;
    for (const QObject* child : frm.ClientArea->children()) {
        // Children that are not in the design are passed over. A missing or repeated control still
        // shows, because the two lists then differ.
        if (designed.contains(child->objectName()))
            built << child->objectName();
    }
    QCOMPARE(built, designed);
}

void TestMainWindowLayout::controlSettings()
{
    TFrmMain frm;
    for (QSlider* slider : {frm.TrackRed, frm.TrackGreen, frm.TrackBlue}) {
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 255);
        QCOMPARE(slider->value(), 0);
        QCOMPARE(slider->tickPosition(), QSlider::NoTicks);
    }
    for (TSpinEdit* spin : {frm.SpinRed, frm.SpinGreen, frm.SpinBlue}) {
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), 255);
    }
    // The fields' limits bind typing; text the program sets stays whole.
    for (const auto& [field, limit] : {std::pair{frm.TxtWeb, 7}, std::pair{frm.TxtDec, 8}}) {
        // Selected first, so that typing replaces the text. Otherwise the text already there would
        // use up part of the limit.
        field->selectAll();
        QTest::keyClicks(field, "123456789");
        // Of nine typed digits the web field keeps "1234567" and the decimal field "12345678".
        QCOMPARE(field->text(), QStringLiteral("123456789").left(limit));
        field->setText("0123456789 and more");
        QCOMPARE(field->text(), QStringLiteral("0123456789 and more"));
    }

    QCOMPARE(frm.PanelColor->Color(), 0x000000);
    QCOMPARE(frm.PanelColor->FontColor(), 0xFFFFFF);
    // Neither a click nor Tab moves the focus to the panel, so dragging from it does not take the
    // focus from a field being edited.
    QCOMPARE(frm.PanelColor->focusPolicy(), Qt::NoFocus);

    // The designed palette, which start-up replaces.
    const QList<TColor> designedColors{0x00FF00, 0x00FFFF, 19711,    0x0000FF, 0x800080,
                                       0xFF0000, 0xFFFF00, 0x000080, 0xFFFFFF, 0x000000};
    for (int i = 0; i < 10; ++i) {
        const TShape* box = frm.Boxes()[static_cast<std::size_t>(i)];
        QCOMPARE(box->BrushColor(), designedColors[i]);
        QCOMPARE(box->PenStyle(), TPenStyle::psClear);
        QCOMPARE(box->PenWidth(), 2);
        QVERIFY(box->Hint().isEmpty());
    }

    QVERIFY(!frm.BtnPick->icon().isNull());
    QCOMPARE(frm.BtnPick->iconSize(), QSize(16, 16));
    // On a screen scaled by 1.5 the eyedropper is its own 24-pixel
    // rendering, not the 32-pixel one shrunk.
    QCOMPARE(pixelsOf(frm.BtnPick->icon().pixmap(QSize(16, 16), 1.5)),
             pixelsOf(QPixmap(":/icons/sniff@1.5x.png")));

    // The tip bar: centred black bold text on light yellow, fixed size.
    QCOMPARE(frm.Label4->alignment(), Qt::AlignCenter);
    // Without this a label does not fill its background, and the yellow in its palette would not
    // be seen.
    QVERIFY(frm.Label4->autoFillBackground());
    QCOMPARE(frm.Label4->palette().color(QPalette::Window), QColor(255, 255, 128));
    QCOMPARE(frm.Label4->palette().color(QPalette::WindowText), QColor(Qt::black));
    QVERIFY(frm.Label4->font().bold());

    // The window is not shown, so isVisible would be false for every control. isHidden is true
    // only for one that was hidden on its own.
    QVERIFY(frm.Memo1->isHidden());
}

void TestMainWindowLayout::spinTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");

    // The minus sign can be typed even though no value in the range needs one. The number it leads
    // to is then limited to 0.
    QTest::newRow("below the range") << "-5" << 0;
    QTest::newRow("far below") << "-300" << 0;
    QTest::newRow("above the range") << "300" << 255;
    QTest::newRow("in the range") << "42" << 42;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("lone minus") << "-" << 100; // no number yet: the value stays
    // A minus is taken only at the front; here it is refused and the 5 stays.
    QTest::newRow("minus behind a digit") << "5-" << 5;
}

void TestMainWindowLayout::spinTyping()
{
    QFETCH(QString, typed);
    QFETCH(int, value);

    TFrmMain frm;
    // A start that is neither end of the range nor one of the typed numbers, so an unchanged value
    // cannot pass for a limited one.
    frm.SpinRed->setValue(100);
    // The selection is made in the spin box's inner field, so that the first key replaces the 100
    // instead of being added to it.
    frm.SpinRed->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(frm.SpinRed, typed);
    QTest::keyClick(frm.SpinRed, Qt::Key_Return);
    QCOMPARE(frm.SpinRed->value(), value);
    // The slider has to follow, limited value included.
    QCOMPARE(frm.TrackRed->value(), value);
}

void TestMainWindowLayout::typingLimit_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("from");   // cursor, or the start of the selection
    QTest::addColumn<int>("length"); // of the selection
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // Fourteen characters, twice what typing allows. Position 14 is the end, and the six
    // characters from position 8 are "Orange".
    const QString stored = QStringLiteral("#FF6600 Orange");
    // There is room for two more characters, so "00" goes in and "AB" is dropped.
    QTest::newRow("typing up to the limit") << "#FF66" << 5 << 0 << "type"
                                            << "00AB"
                                            << "#FF6600";
    QTest::newRow("typing at the limit") << "#FF6600" << 3 << 0 << "type"
                                         << "1"
                                         << "#FF6600";
    QTest::newRow("typing into a long text") << stored << 3 << 0 << "type"
                                             << "x" << stored;
    // One character replaces six, so the text shrinks from 14 to 9. That is allowed although 9 is
    // still above the limit of 7.
    QTest::newRow("typing over a selection of a long text") << stored << 8 << 6 << "type"
                                                            << "B"
                                                            << "#FF6600 B";
    QTest::newRow("deleting from a long text") << stored << 14 << 0 << "backspace"
                                               << ""
                                               << "#FF6600 Orang";
    // Three characters are there and seven are allowed, so the first four of the six are pasted.
    QTest::newRow("paste cut to what fits") << "#FF" << 3 << 0 << "paste"
                                            << "6600AA"
                                            << "#FF6600";
    // Five characters leave room for two. The "66" goes in at the cursor and the "00" behind it is
    // kept, not pushed out.
    QTest::newRow("paste in the middle") << "#FF00" << 3 << 0 << "paste"
                                         << "66AA"
                                         << "#FF6600";
    // The selection is about to go, so its seven characters count as room and the first seven of
    // the pasted nine fit.
    QTest::newRow("paste over everything") << "#000000" << 0 << 7 << "paste"
                                           << "#12345678"
                                           << "#123456";
    // No room is left here. The paste adds nothing and does not cut the long text down to the
    // limit either.
    QTest::newRow("paste into a long text") << stored << 14 << 0 << "paste"
                                            << "x" << stored;
}

void TestMainWindowLayout::typingLimit()
{
    QFETCH(QString, start);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QString, action);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    TFrmMain frm;
    QLineEdit* field = frm.TxtWeb;
    field->setText(start);
    QCOMPARE(field->text(), start); // text the program sets stays whole
    if (length > 0)
        field->setSelection(from, length);
    else
        field->setCursorPosition(from);
    if (action == "type") {
        QTest::keyClicks(field, input);
    } else if (action == "paste") {
        // This replaces what is on the clipboard of the whole desktop session, and the test does
        // not put it back.
        QApplication::clipboard()->setText(input);
        field->paste();
    } else {
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    QCOMPARE(field->text(), expected);
}

void TestMainWindowLayout::desktopFont_data()
{
    QTest::addColumn<int>("points");
    for (int points = 8; points <= 14; ++points)
        QTest::addRow("%d pt", points) << points;
}

void TestMainWindowLayout::desktopFont()
{
    QFETCH(int, points);
    // Declared before the window, so that the font is in place when the window is built and
    // outlives it. It has to be a named object, as a temporary would be gone at the end of the
    // line.
    const DesktopFont font(points);
    TFrmMain frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));

    // Both menus on the menu bar, never folded into its chevron.
    for (const QAction* menu : frm.MnuMain->actions())
        QVERIFY2(
            frm.MnuMain->rect().contains(frm.MnuMain->actionGeometry(const_cast<QAction*>(menu))),
            qPrintable(menu->text()));
    // Found by the name Qt gives its own overflow button. There may be none, which is just as good
    // as one that is not visible.
    const auto* chevron =
        frm.MnuMain->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(!chevron || !chevron->isVisible());
    QVERIFY(frm.MnuMain->height() >= frm.MnuMain->sizeHint().height());
    // The client area fills the window below the menu bar.
    QCOMPARE(frm.ClientArea->geometry(),
             QRect(0, frm.MnuMain->height(), frm.width(), frm.height() - frm.MnuMain->height()));
    QCOMPARE(frm.MnuMain->width(), frm.width());

    // No text is cut.
    const std::initializer_list<QWidget*> texts{
        frm.Label1,    frm.Label2,   frm.Label3, frm.Label5, frm.Label6,         frm.SpinRed,
        frm.SpinGreen, frm.SpinBlue, frm.TxtDec, frm.TxtWeb, frm.BtnChooseColor, frm.BtnPick};
    for (const QWidget* w : texts) {
        const QSize hint = w->sizeHint();
        const QSize least = w->minimumSizeHint();
        // Line edits are let off the comparison with the hinted width but not off the minimum
        // width or the heights.
        const bool field = qobject_cast<const QLineEdit*>(w) != nullptr;
        QVERIFY2(w->height() >= hint.height() && w->height() >= least.height(),
                 qPrintable(w->objectName()));
        // A field's width hint is a guess at seventeen characters; its contents count below.
        QVERIFY2(w->width() >= least.width() && (field || w->width() >= hint.width()),
                 qPrintable(w->objectName()));
    }
    // The largest colour, and so a number with the full eight digits.
    QVERIFY(showsUnscrolled(frm.TxtDec, QStringLiteral("16777215")));
    // Digits and letters can differ in width in a proportional font. Six of the same character are
    // tried for each, so the widest one is among them whatever the font.
    for (QChar digit : QStringLiteral("0123456789ABCDEF"))
        QVERIFY2(showsUnscrolled(frm.TxtWeb, QLatin1Char('#') + QString(6, digit)),
                 qPrintable(digit));

    // The caption is measured with the flags the panel defines for it, inside its contents area. A
    // caption that needs more lines than fit grows out of that area and fails.
    const QRect inside = frm.PanelColor->contentsRect();
    const QRect caption = frm.PanelColor->fontMetrics().boundingRect(inside, TPanel::kCaptionFlags,
                                                                     frm.PanelColor->Caption());
    QVERIFY2(inside.contains(caption),
             qPrintable(QStringLiteral("%1 x %2").arg(caption.width()).arg(caption.height())));
    // Every tip is tried, since the bar shows them in turn and keeps its size. A tip that wraps
    // into more lines than fit needs more height than the label has.
    for (const QString& tip : kTips) {
        frm.Label4->setText(tip);
        QVERIFY2(frm.Label4->heightForWidth(frm.Label4->width()) <= frm.Label4->height(),
                 qPrintable(tip));
    }
    // The tip bar overhangs the client area as designed, one pixel left and three right.
    QCOMPARE(frm.Label4->x(), -1);
    // In the design this is -1 + 358 = 357, against a client area of 354.
    QCOMPARE(frm.Label4->x() + frm.Label4->width(), frm.ClientArea->width() + 3);

    // The palette row spans the width with its designed margins, the
    // extra room shared evenly among its gaps.
    const std::array<TShape*, 10> boxes = frm.Boxes();
    QCOMPARE(boxes.front()->x(), 8);
    // In the design the last box ends at 324 + 25 = 349, which leaves 5 of the 354 pixels.
    QCOMPARE(frm.ClientArea->width() - (boxes.back()->x() + boxes.back()->width()), 5);
    QList<int> grown;
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        // Box i is entry i + 5 of the design. The designed steps are not all equal, 36 pixels from
        // Color1 to Color2 and 35 to Color3, so each step is compared with its own.
        const int designed = kDesign[int(i) + 5].geometry.x() - kDesign[int(i) + 4].geometry.x();
        grown << boxes[i]->x() - boxes[i - 1]->x() - designed;
    }
    // An even share in whole pixels can differ by one: 20 extra pixels over nine steps come to 2
    // or 3 each.
    QVERIFY2(*std::max_element(grown.begin(), grown.end()) -
                     *std::min_element(grown.begin(), grown.end()) <=
                 1,
             qPrintable(QString::number(frm.ClientArea->width())));

    if (points > 12)
        return; // the larger sizes need only show their text whole
    // Nothing overlaps, and everything lies inside the client area.
    QList<const QWidget*> shown;
    for (const QWidget* w : frm.ClientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The hidden memo is left out because its designed place covers part of the tip bar. The
        // tip bar itself overhangs the area on purpose and is compared separately below.
        if (!w->isHidden() && w != frm.Label4)
            shown << w;
    }
    for (int i = 0; i < shown.size(); ++i) {
        QVERIFY2(frm.ClientArea->rect().contains(shown[i]->geometry()),
                 qPrintable(shown[i]->objectName()));
        // Starts behind i, so that each pair is looked at once and no control is compared with
        // itself.
        for (int j = i + 1; j < shown.size(); ++j)
            QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                     qPrintable(shown[i]->objectName() + " and " + shown[j]->objectName()));
        QVERIFY2(!shown[i]->geometry().intersects(frm.Label4->geometry()),
                 qPrintable(shown[i]->objectName()));
    }
}

void TestMainWindowLayout::tabOrder()
{
    TFrmMain frm;
    frm.show();
    // Qt reports a focus widget only for an active window, so without the wait the calls below
    // could work on a null pointer.
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    frm.SpinRed->setFocus();
    QCOMPARE(QApplication::focusWidget(), frm.SpinRed);

    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 10; ++i) {
        // The key goes to whichever control has the focus now, so each Tab starts from where the
        // last one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // The tenth Tab comes back round to the first.
    const QStringList expected{"SpinRed",    "TrackRed",       "BtnPick",  "SpinGreen",
                               "TrackGreen", "BtnChooseColor", "SpinBlue", "TrackBlue",
                               "TxtDec",     "TxtWeb",         "SpinRed"};
    QCOMPARE(visited, expected);
}

void TestMainWindowLayout::mainMenu_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("captions");

    QTest::newRow("bar") << "MnuMain" << QStringList{"MnuFile", "MnuHelp"}
                         << QStringList{"&File", "&Help"};
    // The separator is an action too. It takes a place in both lists, with an empty caption.
    QTest::newRow("File") << "MnuFile"
                          << QStringList{"MnuImport", "MnuExport", "MnuSep2", "MnuQuit"}
                          << QStringList{"&Import colors", "&Export colors", "", "&Quit"};
    QTest::newRow("Help") << "MnuHelp" << QStringList{"MnuAbout", "MnuVisitWebsite"}
                          << QStringList{"&About", "&Visit Website"};
}

void TestMainWindowLayout::mainMenu()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, names);
    QFETCH(QStringList, captions);

    TFrmMain frm;
    // The menu bar and its menus are all widgets holding actions, so one search by name serves for
    // all three rows.
    const QWidget* owner = frm.findChild<QWidget*>(menu);
    QVERIFY(owner);
    const QList<QAction*> items = owner->actions();
    QCOMPARE(items.size(), names.size());
    for (int i = 0; i < items.size(); ++i) {
        const QAction* item = items[i];
        // For an entry that opens a menu the name is on the menu, not on the action that stands
        // for it in the bar.
        const QString name = item->menu() ? item->menu()->objectName() : item->objectName();
        QCOMPARE(name, names[i]);
        QCOMPARE(item->text(), captions[i]);
        // No item has a keyboard shortcut; the access keys are enough.
        QVERIFY(item->shortcut().isEmpty());
        const bool submenu = item->menu() != nullptr;
        // Only plain items need a picture. Separators and the entries of the bar are left out.
        if (name == "MnuSep2")
            QVERIFY(item->isSeparator());
        else if (!submenu)
            QVERIFY2(!item->icon().pixmap(16, 16).isNull(), qPrintable(name));
    }
}

void TestMainWindowLayout::colorMenu()
{
    TFrmMain frm;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The order of the actions is compared as well.
    QCOMPARE(frm.MnuColors->actions(),
             (QList<QAction*>{frm.MnuSetColorName, frm.MnuCopyColorCode->menuAction()}));
    QCOMPARE(frm.MnuSetColorName->text(), QStringLiteral("Set color name"));
    QCOMPARE(frm.MnuCopyColorCode->title(), QStringLiteral("Copy color"));
    QVERIFY(!frm.MnuSetColorName->icon().pixmap(16, 16).isNull());
    QVERIFY(!frm.MnuCopyColorCode->icon().pixmap(16, 16).isNull());
    // On a screen scaled by 1.75, its own 28-pixel rendering.
    QCOMPARE(pixelsOf(frm.MnuSetColorName->icon().pixmap(QSize(16, 16), 1.75)),
             pixelsOf(QPixmap(":/menu/setname@1.75x.png")));

    QCOMPARE(frm.MnuCopyColorCode->actions(),
             (QList<QAction*>{frm.MnuCopyAsWebColor, frm.MnuCopyAsRGB, frm.MnuCopyAsTColor}));
    QCOMPARE(frm.MnuCopyAsWebColor->text(), QStringLiteral("as Web color"));
    QCOMPARE(frm.MnuCopyAsRGB->text(), QStringLiteral("as RGB"));
    QCOMPARE(frm.MnuCopyAsTColor->text(), QStringLiteral("as TColor"));

    // "as Web color" is the default item and the only bold one.
    QCOMPARE(frm.MnuCopyColorCode->defaultAction(), frm.MnuCopyAsWebColor);
    QVERIFY(frm.MnuCopyAsWebColor->font().bold());
    QVERIFY(!frm.MnuCopyAsRGB->font().bold());
    QVERIFY(!frm.MnuCopyAsTColor->font().bold());
    // Attached to no control: it opens only when a handler asks.
    QVERIFY(!frm.MnuColors->isVisible());
}

void TestMainWindowLayout::components()
{
    TFrmMain frm;
    QCOMPARE(frm.ColorDialog1.Title, QStringLiteral("Choose a color"));
    QCOMPARE(frm.ColorDialog1.Color, QColor(Qt::black));
    QCOMPARE(frm.ColorDialog1.CustomColors.size(), 20);

    QCOMPARE(frm.OpenDialog1.Title, QStringLiteral("Open Huelark Color file"));
    QCOMPARE(frm.SaveDialog1.Title, QStringLiteral("Save Huelark Color file"));
    for (const FileDialogSettings* dialog : {&frm.OpenDialog1, &frm.SaveDialog1}) {
        QCOMPARE(dialog->DefaultExt, QStringLiteral("hlk"));
        QCOMPARE(dialog->Filter, QStringLiteral("Huelark Colors file (*.hlk)"));
    }

    // Compared with the location worked out at this moment and not with a fixed path, since that
    // location is not the same on every machine.
    QCOMPARE(frm.XMLPropStorage1.FileName, CurrentSettingsLocation().file);
    QCOMPARE(frm.XMLPropStorage1.RootNodePath, std::string("root"));

    QCOMPARE(frm.Timer1->interval(), 15000);
    // The timer already runs once the window is built, before the creation handler. It repeats
    // every 15 seconds.
    QVERIFY(frm.Timer1->isActive());
    QVERIFY(!frm.Timer1->isSingleShot());
}

void TestMainWindowLayout::scaleValue_data()
{
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("s");
    QTest::addColumn<int>("fromDpi");
    QTest::addColumn<int>("expected");

    QTest::newRow("unchanged at 96") << 138 << 96 << 96 << 138;
    QTest::newRow("10.5 rounds up") << 7 << 144 << 96 << 11;
    // Halves go away from zero on both sides: 10.5 becomes 11 and -1.5 becomes -2. Adding a half
    // and cutting off would give -1 here.
    QTest::newRow("-1.5 rounds down") << -1 << 144 << 96 << -2;
    QTest::newRow("-1.25 rounds up") << -1 << 120 << 96 << -1;
    QTest::newRow("172.5 rounds up") << 138 << 120 << 96 << 173;
    QTest::newRow("291.25 rounds down") << 233 << 120 << 96 << 291;
    // 100000000 * 144 is 14400000000, which does not fit into 32 bits although the result does.
    // The product has to be formed in a wider type.
    QTest::newRow("product beyond 32 bits") << 100000000 << 144 << 96 << 150000000;
    // A source resolution of 0 gives -1 instead of a division by zero. A real result can be -1
    // too, as two rows above show.
    QTest::newRow("no source dpi") << 138 << 120 << 0 << -1;
}

void TestMainWindowLayout::scaleValue()
{
    QFETCH(int, v);
    QFETCH(int, s);
    QFETCH(int, fromDpi);
    QFETCH(int, expected);
    QCOMPARE(ScaleValue(v, s, fromDpi), expected);
}

void TestMainWindowLayout::scaleForDpi_data()
{
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("trackRed");
    QTest::addColumn<int>("label4Left");

    QTest::newRow("96") << 96 << 96 << QSize(354, 233) << QRect(107, 11, 138, 37) << -1;
    // 354 * 1.25 = 442.5 goes up to 443 and 233 * 1.25 = 291.25 down to 291. Each edge of the
    // slider is rounded on its own, such as 107 * 1.25 = 133.75 to 134.
    QTest::newRow("120") << 120 << 120 << QSize(443, 291) << QRect(134, 14, 173, 46) << -1;
    QTest::newRow("144") << 144 << 144 << QSize(531, 350) << QRect(161, 17, 207, 56) << -2;
    // Widths and lefts follow the horizontal resolution, heights and tops the vertical.
    QTest::newRow("120 x 144") << 120 << 144 << QSize(443, 350) << QRect(134, 17, 173, 56) << -1;
}

void TestMainWindowLayout::scaleForDpi()
{
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(QSize, window);
    QFETCH(QRect, trackRed);
    QFETCH(int, label4Left);

    TFrmMain frm;
    // Position and font are noted before the scaling, because both must come through it unchanged.
    const QPoint place = frm.pos();
    const QFont font = frm.TrackRed->font();
    ScaleForDpi(&frm, 96, dpiX, dpiY);

    QCOMPARE(frm.size(), window);
    // Both limits have to move with the size. Limits left at 354 x 233 would hold the window at
    // its old size.
    QCOMPARE(frm.minimumSize(), window); // still fixed-size
    QCOMPARE(frm.maximumSize(), window);
    QCOMPARE(frm.pos(), place); // the stored position is kept as it is
    QCOMPARE(frm.TrackRed->geometry(), trackRed);
    QCOMPARE(frm.Label4->x(), label4Left);
    // Only the geometry is scaled here; a font scaled along with it would fail this check.
    QCOMPARE(frm.TrackRed->font(), font);
    // The client area keeps filling the window below the menu bar.
    QCOMPARE(frm.ClientArea->y() + frm.ClientArea->height(), window.height());
}

// Provides main() with a QApplication, which has to exist before a widget is created. The moc
// include below it is needed because the Q_OBJECT class stands in this source file and not in a
// header.
QTEST_MAIN(TestMainWindowLayout)
#include "tst_mainwindowlayout.moc"
