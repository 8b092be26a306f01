// SPDX-License-Identifier: MIT
// The current-colour editor, driven through the real controls: keys typed
// into the fields, sliders moved, spin boxes typed into, the colour dialog
// answered through the fake dialogs.
#include "controls/tpanel.h"
#include "controls/tspinedit.h"
#include "platform/errorreport.h"
#include "support/fakeservices.h"
#include "support/testwindow.h"
#include "support/windowviews.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <optional>

// Drives the current colour through each control that can set it and compares all its views,
// written as one line of text. Each test except the one-time setup builds its own Editor, so
// nothing carries over from one window to the next. Input goes in as key or mouse events, as a
// slider position, or as a direct call to the main window; the colour dialog's answer has to be
// queued before the dialog is asked for. Where the number of notifications matters, ChannelSpies
// is created after the starting colour is in place.
Q_DECLARE_METATYPE(std::optional<QColor>)

namespace {

const QString kBlack = "panel #000000 caption #FFFFFF spins 0,0,0 tracks 0,0,0 dec 0 web #000000";

// Replaces the field's text by typing, as a user would after selecting it all.
void type(QLineEdit* field, const QString& text)
{
    // Keys go straight to the field, but a test that leaves it needs the focus to have been there
    // first.
    field->setFocus();
    field->selectAll();
    // The Backspace is what empties the field when the new text is empty. keyClicks sends nothing
    // for "", so without it the "empty" rows would keep the old text and test something else.
    QTest::keyClick(field, Qt::Key_Backspace);
    // Typed keys pass through the field's length limit, which setText does not, so a text that is
    // too long arrives cut.
    QTest::keyClicks(field, text);
}

// The Return is a whole click, press and release, because the web field applies its text on the
// release. A press alone would leave the colour as it was.
void enter(QLineEdit* field, const QString& text)
{
    type(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// A started main window in its own folder, shown and active so that
// focus moves as it does for a user.
struct Editor {
    // Members are constructed in this order and destroyed in reverse. The folder and the fakes
    // therefore exist before the window's constructor runs and are still there while the window is
    // destroyed, so keep them above it.
    ScratchFolder folder;
    FakeServices fakes;
    TestWindow window;
    // Bound to a member of window, so it has to be declared after it. It is a shorthand and owns
    // nothing.
    TFrmMain& frm = window.frm;

    // Gives false when the window does not become active in time. Callers wrap the call in
    // QVERIFY, because a failed QVERIFY in here could not end the calling test.
    bool show()
    {
        frm.show();
        return QTest::qWaitForWindowActive(&frm);
    }
};

// The six channel notifications, counted.
struct ChannelSpies {
    // Counting starts here, so changes made before construction are left out. Create the spies
    // after the starting colour is set and before the step under test.
    explicit ChannelSpies(const TFrmMain& frm)
        : spinRed(frm.SpinRed, &QSpinBox::valueChanged),
          spinGreen(frm.SpinGreen, &QSpinBox::valueChanged),
          spinBlue(frm.SpinBlue, &QSpinBox::valueChanged),
          trackRed(frm.TrackRed, &QSlider::valueChanged),
          trackGreen(frm.TrackGreen, &QSlider::valueChanged),
          trackBlue(frm.TrackBlue, &QSlider::valueChanged)
    {
    }
    // All six counts go into one string, so that a mismatch shows which other channel ran as well.
    // A single move of the red slider reads "spins 1,0,0 tracks 1,0,0".
    QString counts() const
    {
        return QStringLiteral("spins %1,%2,%3 tracks %4,%5,%6")
            .arg(spinRed.count())
            .arg(spinGreen.count())
            .arg(spinBlue.count())
            .arg(trackRed.count())
            .arg(trackGreen.count())
            .arg(trackBlue.count());
    }
    QSignalSpy spinRed, spinGreen, spinBlue, trackRed, trackGreen, trackBlue;
};
} // namespace

// Qt Test finds the private slots by name. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and reads its row with QFETCH.
class TestEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void webEnterAppliesOnRelease();
    void webField_data();
    void webField();
    void decimalField_data();
    void decimalField();
    void lastDecText_data();
    void lastDecText();
    void leavingAppliesNothing_data();
    void leavingAppliesNothing();

    void sliderMove_data();
    void sliderMove();
    void spinBoxTyping_data();
    void spinBoxTyping();
    void applyCurrentColor_data();
    void applyCurrentColor();

    void colorDialog_data();
    void colorDialog();
    void colorDialogCustomColors();
};

// Runs once before the first test, and what it installs stays for the whole run. QFAIL sits in a
// lambda, so it marks the running test as failed but returns from the lambda alone.
void TestEditor::initTestCase()
{
    // No error may reach the report here; should one, it must not end the run.
    SetErrorReportTerminate([] { QFAIL("the error report was cancelled"); });
}

// Splits the Return into its two halves. The panel must still be black after the typing and after
// the press; the release alone brings #FF6600 into all the views.
void TestEditor::webEnterAppliesOnRelease()
{
    Editor editor;
    QVERIFY(editor.show());
    TFrmMain& frm = editor.frm;

    type(frm.TxtWeb, "#FF6600");
    QCOMPARE(webOf(frm.PanelColor->Color()), QStringLiteral("#000000"));
    QTest::keyPress(frm.TxtWeb, Qt::Key_Return);
    QCOMPARE(webOf(frm.PanelColor->Color()), QStringLiteral("#000000"));
    QTest::keyRelease(frm.TxtWeb, Qt::Key_Return);
    QCOMPARE(currentViews(frm), QStringLiteral("panel #FF6600 caption #0099FF spins 255,102,0 "
                                               "tracks 255,102,0 dec 16737792 web #FF6600"));
    // The colour was accepted without an error message on the way.
    QVERIFY(editor.fakes.dialogs.errorTexts.isEmpty());
}

void TestEditor::webField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("views");

    // The caption takes the complement of each channel to stay readable: 255-255, 255-102 and
    // 255-0 give 0, 153 and 255, which is #0099FF. The decimal text is 255*65536 + 102*256 + 0 =
    // 16737792.
    const QString orange = "panel #FF6600 caption #0099FF spins 255,102,0 tracks 255,102,0 "
                           "dec 16737792 web #FF6600";
    // The placeholder takes the typed text, because refused input stays in the field as it was
    // typed while the other views stay black.
    const QString unchanged = "panel #000000 caption #FFFFFF spins 0,0,0 tracks 0,0,0 dec 0 web %1";
    // A row's values must have exactly the type of their column. The bare enumerator is a
    // Qt::KeyboardModifier and not the flags type, which is also why the rows below wrap theirs.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("Return") << "#FF6600" << int(Qt::Key_Return) << none << orange;
    QTest::newRow("keypad Enter") << "#FF6600" << int(Qt::Key_Enter)
                                  << Qt::KeyboardModifiers(Qt::KeypadModifier) << orange;
    QTest::newRow("Shift+Return") << "#FF6600" << int(Qt::Key_Return)
                                  << Qt::KeyboardModifiers(Qt::ShiftModifier) << orange;
    QTest::newRow("Ctrl+Return") << "#FF6600" << int(Qt::Key_Return)
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << orange;
    // The eighth character never gets into the field, which stops at seven, so Return finds the
    // valid #FF6600.
    QTest::newRow("typing stops at 7") << "#FF66001" << int(Qt::Key_Return) << none << orange;
    // The text is valid here, so the unchanged colour comes from the key alone.
    QTest::newRow("other key") << "#FF6600" << int(Qt::Key_Escape) << none
                               << unchanged.arg("#FF6600");
    // Only upper-case hex digits are taken: the same colour in lower case leaves the panel black.
    QTest::newRow("lower case") << "#ff6600" << int(Qt::Key_Return) << none
                                << unchanged.arg("#ff6600");
    QTest::newRow("no hash") << "FF6600" << int(Qt::Key_Return) << none << unchanged.arg("FF6600");
    QTest::newRow("too short") << "#FF660" << int(Qt::Key_Return) << none
                               << unchanged.arg("#FF660");
    QTest::newRow("not hex") << "#FF66GG" << int(Qt::Key_Return) << none
                             << unchanged.arg("#FF66GG");
    QTest::newRow("empty") << "" << int(Qt::Key_Return) << none << unchanged.arg("");
}

void TestEditor::webField()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, views);

    Editor editor;
    QVERIFY(editor.show());
    type(editor.frm.TxtWeb, typed);
    QTest::keyClick(editor.frm.TxtWeb, Qt::Key(key), modifiers);
    QCOMPARE(currentViews(editor.frm), views);
}

void TestEditor::decimalField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("views");

    // The placeholder stands for the typed text again. The web view stays #000000, since a refused
    // number rewrites neither field.
    const QString unchanged = "panel #000000 caption #FFFFFF spins 0,0,0 tracks 0,0,0 dec %1 "
                              "web #000000";
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("white") << "16777215" << none
                           << "panel #FFFFFF caption #000000 spins 255,255,255 tracks 255,255,255 "
                              "dec 16777215 web #FFFFFF";
    QTest::newRow("blue, Shift") << "255" << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << "panel #0000FF caption #FFFF00 spins 0,0,255 tracks 0,0,255 "
                                    "dec 255 web #0000FF";
    QTest::newRow("red, Ctrl") << "16711680" << Qt::KeyboardModifiers(Qt::ControlModifier)
                               << "panel #FF0000 caption #00FFFF spins 255,0,0 tracks 255,0,0 "
                                  "dec 16711680 web #FF0000";
    // The ninth digit is dropped at the limit of eight, leaving 12345678. That is 188*65536 +
    // 97*256 + 78, hence the three channel values.
    QTest::newRow("typing stops at 8") << "123456789" << none
                                       << "panel #BC614E caption #439EB1 spins 188,97,78 "
                                          "tracks 188,97,78 dec 12345678 web #BC614E";
    // One more than 16777215, the largest 24-bit colour. It still has eight digits, so it can be
    // typed in full and has to be refused by its value, not by its length.
    QTest::newRow("above white") << "16777216" << none << unchanged.arg("16777216");
    QTest::newRow("empty") << "" << none << unchanged.arg("");
    QTest::newRow("negative") << "-5" << none << unchanged.arg("-5");
    QTest::newRow("letter") << "12a" << none << unchanged.arg("12a");
}

void TestEditor::decimalField()
{
    QFETCH(QString, typed);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, views);

    Editor editor;
    QVERIFY(editor.show());
    type(editor.frm.TxtDec, typed);
    // Typing alone applies nothing, even for the rows whose number is valid. Without this check a
    // colour applied during the typing would look the same after Return.
    QCOMPARE(webOf(editor.frm.PanelColor->Color()), QStringLiteral("#000000"));
    QTest::keyClick(editor.frm.TxtDec, Qt::Key_Return, modifiers);
    QCOMPARE(currentViews(editor.frm), views);
}

void TestEditor::lastDecText_data()
{
    // Steps: "dec:T" types T and Enter in the decimal field, "web:T" only
    // types T into the web field (so that a rewrite of it shows), "red:N"
    // moves the red slider as a user would.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("views");
    QTest::addColumn<QString>("lastDecText");

    // Black is already the current colour, so the panel cannot tell whether 0 was applied. The web
    // field can: its unfinished "#12" is rewritten to #000000.
    QTest::newRow("0 applied at first")
        << QStringList{"web:#12", "dec:0"}
        << "panel #000000 caption #FFFFFF spins 0,0,0 tracks 0,0,0 dec 0 web #000000"
        << "0";
    // The second 0 is the same text as the last one applied, so it is skipped and "#12" stays.
    QTest::newRow("0 ignored the second time")
        << QStringList{"dec:0", "web:#12", "dec:0"}
        << "panel #000000 caption #FFFFFF spins 0,0,0 tracks 0,0,0 dec 0 web #12"
        << "0";
    // The slider makes the colour #0A00FF, but 255 is still the last applied text. Entering it
    // again changes nothing, and the field goes on showing 255 beside a colour that is no longer
    // 255.
    QTest::newRow("same text after a slider move")
        << QStringList{"dec:255", "red:10", "dec:255"}
        << "panel #0A00FF caption #F5FF00 spins 10,0,255 tracks 10,0,255 dec 255 web #0A00FF"
        << "255";
    // The comparison is by text, not by number: "0255" differs from "255" and is applied. Red goes
    // from 10 back to 0, and that change rewrites the field as plain 255.
    QTest::newRow("leading zero is other text")
        << QStringList{"dec:255", "red:10", "dec:0255"}
        << "panel #0000FF caption #FFFF00 spins 0,0,255 tracks 0,0,255 dec 255 web #0000FF"
        << "0255";
    QTest::newRow("leading zeros on black")
        << QStringList{"dec:000255"}
        << "panel #0000FF caption #FFFF00 spins 0,0,255 tracks 0,0,255 dec 255 web #0000FF"
        << "000255";
    // The colour is already blue, so no channel changes and nothing rewrites the decimal field,
    // which keeps its zeros. The web field is rewritten all the same, which shows that the entry
    // was applied.
    QTest::newRow("leading zeros on blue")
        << QStringList{"dec:255", "web:#12", "dec:000255"}
        << "panel #0000FF caption #FFFF00 spins 0,0,255 tracks 0,0,255 dec 000255 web #0000FF"
        << "000255";
}

void TestEditor::lastDecText()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, views);
    QFETCH(QString, lastDecText);

    Editor editor;
    QVERIFY(editor.show());
    TFrmMain& frm = editor.frm;
    // An empty last text differs from "0", which is why a first 0 is applied at all.
    QVERIFY(frm.LastDecText.isEmpty());
    // A step is split at its first colon. Whatever is neither "dec" nor "web" is taken as a move
    // of the red slider, so a misspelt step name would move it too.
    for (const QString& step : steps) {
        const QString what = step.section(':', 0, 0);
        const QString value = step.section(':', 1);
        if (what == "dec")
            enter(frm.TxtDec, value);
        else if (what == "web")
            type(frm.TxtWeb, value);
        else
            frm.TrackRed->setSliderPosition(value.toInt());
    }
    QCOMPARE(currentViews(frm), views);
    QCOMPARE(frm.LastDecText, lastDecText);
}

void TestEditor::leavingAppliesNothing_data()
{
    QTest::addColumn<bool>("webField");
    QTest::addColumn<bool>("byMouse");

    QTest::newRow("web field, Tab") << true << false;
    QTest::newRow("web field, mouse") << true << true;
    QTest::newRow("decimal field, Tab") << false << false;
    QTest::newRow("decimal field, mouse") << false << true;
}

void TestEditor::leavingAppliesNothing()
{
    QFETCH(bool, webField);
    QFETCH(bool, byMouse);

    Editor editor;
    QVERIFY(editor.show());
    TFrmMain& frm = editor.frm;
    QLineEdit* field = webField ? frm.TxtWeb : frm.TxtDec;
    // Both texts would be applied by Return, so an unchanged colour can only mean that leaving the
    // field does not apply them.
    const QString typed = webField ? "#FF6600" : "255";
    type(field, typed);
    if (byMouse)
        QTest::mouseClick(frm.SpinGreen, Qt::LeftButton);
    else
        QTest::keyClick(field, Qt::Key_Tab);
    // Makes sure that the focus really moved; otherwise the checks below would pass without the
    // field ever being left.
    QVERIFY(!field->hasFocus());

    QCOMPARE(webOf(frm.PanelColor->Color()), QStringLiteral("#000000"));
    QCOMPARE(field->text(), typed);
    // No channel can be negative, so a sum of 0 means that all three are 0.
    QCOMPARE(frm.SpinRed->value() + frm.SpinGreen->value() + frm.SpinBlue->value(), 0);
}

void TestEditor::sliderMove_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("views");
    QTest::addColumn<QString>("counts");

    QTest::newRow("TrackRed") << "TrackRed"
                              << "panel #FF0000 caption #00FFFF spins 255,0,0 tracks 255,0,0 "
                                 "dec 16711680 web #FF0000"
                              << "spins 1,0,0 tracks 1,0,0";
    QTest::newRow("TrackGreen") << "TrackGreen"
                                << "panel #00FF00 caption #FF00FF spins 0,255,0 tracks 0,255,0 "
                                   "dec 65280 web #00FF00"
                                << "spins 0,1,0 tracks 0,1,0";
    QTest::newRow("TrackBlue") << "TrackBlue"
                               << "panel #0000FF caption #FFFF00 spins 0,0,255 tracks 0,0,255 "
                                  "dec 255 web #0000FF"
                               << "spins 0,0,1 tracks 0,0,1";
}

void TestEditor::sliderMove()
{
    QFETCH(QString, slider);
    QFETCH(QString, views);
    QFETCH(QString, counts);

    Editor editor;
    QVERIFY(editor.show());
    TFrmMain& frm = editor.frm;
    QSlider* track = frm.ClientArea->findChild<QSlider*>(slider);
    QVERIFY(track);
    // Created once the window has started, so that changes made during start-up are not counted.
    const ChannelSpies spies(frm);
    // End moves the slider to 255, the way a user does from the keyboard.
    QTest::keyClick(track, Qt::Key_End);
    QCOMPARE(currentViews(frm), views);
    // The slider's handler ran once and the spin box's once inside it;
    // nothing ran a third time.
    QCOMPARE(spies.counts(), counts);
}

void TestEditor::spinBoxTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shownAfterEnter");

    QTest::newRow("in range") << "42" << 42 << "42";
    // The value is limited while typing: 30 becomes 300, which is above the range and counts as
    // 255 before Return is pressed.
    QTest::newRow("above the range") << "300" << 255 << "255";
    QTest::newRow("just above") << "256" << 255 << "255";
    QTest::newRow("leading zero") << "0300" << 255 << "255";
    // Too large for a 32-bit integer. It must still end at 255 and not be refused or wrap round.
    QTest::newRow("many digits") << "99999999999" << 255 << "255";
    // U+0663 is a digit in Unicode but not one of 0 to 9. It is refused and the 4 before it stays.
    QTest::newRow("digit of another script") << QStringLiteral("4\u0663") << 4 << "4";
}

void TestEditor::spinBoxTyping()
{
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shownAfterEnter);

    Editor editor;
    QVERIFY(editor.show());
    TFrmMain& frm = editor.frm;
    frm.SpinRed->setFocus();
    frm.SpinRed->selectAll();
    // Each character is sent as text with no key code of its own, so that characters outside
    // Latin-1 can be typed as well.
    for (const QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, frm.SpinRed, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(frm.SpinRed->value(), value);
    QCOMPARE(frm.TrackRed->value(), value);
    QCOMPARE(frm.PanelColor->Color(), MyRGBToColor(value, 0, 0));
    // Red is the high byte of the decimal form, so 42 shows as 42*65536 = 2752512.
    QCOMPARE(frm.TxtDec->text(), QString::number(value * 65536));
    // The value has been checked before this key. Return is there for the text, which must then
    // show the limited number, 255 for a typed 300.
    QTest::keyClick(frm.SpinRed, Qt::Key_Return);
    QCOMPARE(frm.SpinRed->text(), shownAfterEnter);
    QCOMPARE(frm.SpinRed->value(), value);
}

void TestEditor::applyCurrentColor_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("views");
    QTest::addColumn<QString>("counts");

    // The source travels as an int, which needs no metatype declaration for the enum. The test
    // turns it back into a ColorSource.
    const int none = int(ColorSource::None);
    const int webField = int(ColorSource::WebField);
    const int decField = int(ColorSource::DecField);
    // The starting colour #123456 is 18,52,86 and this one is 254,220,186, so all three channels
    // differ and each control has a change to report.
    const QString fedcba = "panel #FEDCBA caption #012345 spins 254,220,186 tracks 254,220,186 "
                           "dec 16702650 web #FEDCBA";
    // Each of the six controls changes once; the nested handlers end on
    // the new colour whichever field was the source.
    QTest::newRow("all channels, none")
        << "#123456"
        << "#FEDCBA" << none << fedcba << "spins 1,1,1 tracks 1,1,1";
    QTest::newRow("all channels, web field")
        << "#123456"
        << "#FEDCBA" << webField << fedcba << "spins 1,1,1 tracks 1,1,1";
    QTest::newRow("all channels, decimal field")
        << "#123456"
        << "#FEDCBA" << decField << fedcba << "spins 1,1,1 tracks 1,1,1";
    // No channel changes: only the steps of the sequence rewrite the fields.
    QTest::newRow("same colour, none")
        << "#123456"
        << "#123456" << none
        << "panel #123456 caption #EDCBA9 spins 18,52,86 tracks 18,52,86 dec 1193046 web #123456"
        << "spins 0,0,0 tracks 0,0,0";
    // The field the colour came from is not rewritten, so "typed" stays in it while the decimal
    // field gets the number.
    QTest::newRow("same colour, web field")
        << "#123456"
        << "#123456" << webField
        << "panel #123456 caption #EDCBA9 spins 18,52,86 tracks 18,52,86 dec 1193046 web typed"
        << "spins 0,0,0 tracks 0,0,0";
    QTest::newRow("same colour, decimal field")
        << "#123456"
        << "#123456" << decField
        << "panel #123456 caption #EDCBA9 spins 18,52,86 tracks 18,52,86 dec typed web #123456"
        << "spins 0,0,0 tracks 0,0,0";
}

void TestEditor::applyCurrentColor()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, source);
    QFETCH(QString, views);
    QFETCH(QString, counts);

    Editor editor;
    TFrmMain& frm = editor.frm;
    // Sets the starting colour before the spies exist, so its changes are not counted.
    frm.ApplyCurrentColor(ConvCol(from.toStdString()), ColorSource::None);
    // This text is no form a colour is shown in. If it is still there at the end, the field was
    // not rewritten.
    frm.TxtWeb->setText("typed");
    frm.TxtDec->setText("typed");
    const ChannelSpies spies(frm);
    frm.ApplyCurrentColor(ConvCol(to.toStdString()), ColorSource(source));
    QCOMPARE(currentViews(frm), views);
    QCOMPARE(spies.counts(), counts);
}

void TestEditor::colorDialog_data()
{
    QTest::addColumn<std::optional<QColor>>("answer");
    QTest::addColumn<QString>("views");

    QTest::newRow("Cancel") << std::optional<QColor>()
                            << "panel #FF6600 caption #0099FF spins 255,102,0 tracks 255,102,0 "
                               "dec typed web typed";
    // No channel changes, yet both fields lose their "typed". OK applies the colour even when it
    // is the one already shown, which sets it apart from Cancel.
    QTest::newRow("OK, same colour")
        << std::optional<QColor>(QColor(255, 102, 0))
        << "panel #FF6600 caption #0099FF spins 255,102,0 tracks 255,102,0 dec 16737792 "
           "web #FF6600";
    QTest::newRow("OK, other colour")
        << std::optional<QColor>(QColor(0x33, 0x66, 0x99))
        << "panel #336699 caption #CC9966 spins 51,102,153 tracks 51,102,153 dec 3368601 "
           "web #336699";
}

void TestEditor::colorDialog()
{
    QFETCH(std::optional<QColor>, answer);
    QFETCH(QString, views);

    Editor editor;
    QVERIFY(editor.show());
    TFrmMain& frm = editor.frm;
    frm.ApplyCurrentColor(ConvCol("#FF6600"), ColorSource::None);
    frm.TxtWeb->setText("typed");
    frm.TxtDec->setText("typed");
    // Queued before the click, because the click runs the button's handler, and with it the
    // dialog, before it returns.
    editor.fakes.dialogs.colorAnswers.enqueue(answer);

    QTest::mouseClick(frm.BtnChooseColor, Qt::LeftButton);
    QCOMPARE(editor.fakes.dialogs.colorRequests.size(), 1);
    const ColorDialogSettings& shown = editor.fakes.dialogs.colorRequests.first();
    QCOMPARE(shown.Title, QStringLiteral("Choose a color"));
    QCOMPARE(shown.Color, QColor(255, 102, 0)); // the current colour, preselected
    QCOMPARE(currentViews(frm), views);
    // A colour from the dialog does not count as decimal text, so the next entry in that field is
    // not mistaken for a repeat.
    QVERIFY(frm.LastDecText.isEmpty());
}

void TestEditor::colorDialogCustomColors()
{
    Editor editor;
    // The dialog is cancelled, since only the request it was given matters here.
    editor.fakes.dialogs.colorAnswers.enqueue(std::nullopt);
    editor.frm.BtnChooseColorClick(editor.frm.BtnChooseColor);
    QCOMPARE(editor.fakes.dialogs.colorRequests.size(), 1);

    // The preset entries give blue first: "ColorB=000080" is a dark red.
    QStringList shown;
    for (const QColor& colour : editor.fakes.dialogs.colorRequests.first().CustomColors)
        shown << colour.name(QColor::HexRgb).toUpper();
    // The order counts as well as the colours. Entries read with red first would swap #800000 and
    // #000080, the second and the fifth, and the comparison would fail.
    const QStringList expected{"#000000", "#800000", "#008000", "#808000", "#000080",
                               "#800080", "#008080", "#808080", "#C0C0C0", "#FF0000",
                               "#00FF00", "#FFFF00", "#0000FF", "#FF00FF", "#00FFFF",
                               "#FFFFFF", "#C0DCC0", "#A6CAF0", "#FFFBF0", "#A0A0A4"};
    QCOMPARE(shown, expected);
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
