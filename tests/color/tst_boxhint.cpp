// SPDX-License-Identifier: MIT
#include "color/boxhint.h"

#include <QtTest>

#include <string>

namespace {

// Checks that a hint is cut by character and not by byte, even where its text is not valid UTF-8.
// Each _data slot fills a table, and the slot of the same name runs once per row, turning byte
// arrays into std::string for the call and the result back for the comparison. The rows expect two
// cuts: a drop replaces the first seven characters, while a name begins after the eighth. The last
// test feeds one name function into the other to show that both cut at the same place.
QByteArray qb(const std::string& s)
{
    return QByteArray::fromStdString(s);
}

// Hints whose first characters are not all one byte long. The source is
// UTF-8, so these literals hold multi-byte sequences.
const QByteArray accented = "ÀÉÎÕÜçñ Grün"; // 7 two-byte letters, space, name
const QByteArray emoji = "🎨🎨🎨🎨🎨🎨🎨 Paint";   // 7 four-byte characters
// The first seven characters take 1+2+2+3+3+4+4 = 19 bytes and the eighth ends at byte 22. A cut
// after seven bytes would split the first euro sign.
const QByteArray mixed = "#ÉÉ€€🎨🎨✓Name";    // 1, 2, 2, 3, 3, 4, 4, 3 bytes
// The literal is in two pieces because a hex escape takes in all hex digits after it, so \x80abcd
// would be one escape. Each bad byte counts as one character: 3 + 4 letters make the seven before
// the space.
const QByteArray invalid = "\xFF\xFE\x80"
                           "abcd Rest"; // three invalid bytes first
// The two bytes count as two characters: with five letters they make seven, so a drop keeps " X".
// Counted as one, they would let the drop take the space as well.
const QByteArray truncated = "\xE2\x82"
                             "abcde X";       // a cut-off three-byte sequence
// Six letters and \xF0 make seven characters and \x9F is the eighth. A drop therefore keeps a lone
// \x9F, and the name is empty.
const QByteArray cutAtEnd = "abcdef\xF0\x9F"; // ends inside a four-byte sequence

} // namespace

class TestBoxHint : public QObject {
    Q_OBJECT
private slots:
    void hintAfterDrop_data();
    void hintAfterDrop();
    void hintName_data();
    void hintName();
    void hintWithName_data();
    void hintWithName();
    void renameToOwnNameKeepsHint_data();
    void renameToOwnNameKeepsHint();
};

void TestBoxHint::hintAfterDrop_data()
{
    QTest::addColumn<QByteArray>("web");
    QTest::addColumn<QByteArray>("oldHint");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("code replaced")
        << QByteArray("#FF6600") << QByteArray("#00FF00 Green") << QByteArray("#FF6600 Green");
    QTest::newRow("empty hint") << QByteArray("#FF6600") << QByteArray("") << QByteArray("#FF6600");
    QTest::newRow("seven characters")
        << QByteArray("#FF6600") << QByteArray("#00FF00") << QByteArray("#FF6600");
    // The cut goes by position, not by looking for a space, so the G in eighth place is kept.
    QTest::newRow("no space") << QByteArray("#FF6600") << QByteArray("#00FF00Green")
                              << QByteArray("#FF6600Green");
    // The new text goes in without padding to seven characters, so the name moves forward to the
    // fifth character.
    QTest::newRow("unapplied web text")
        << QByteArray("#AB") << QByteArray("#00FF00 Green") << QByteArray("#AB Green");
    QTest::newRow("accented name")
        << QByteArray("#FF6600") << QByteArray("#00FF00 Grün") << QByteArray("#FF6600 Grün");
    QTest::newRow("accented code part")
        << QByteArray("#FF6600") << accented << QByteArray("#FF6600 Grün");
    QTest::newRow("emoji code part")
        << QByteArray("#FF6600") << emoji << QByteArray("#FF6600 Paint");
    QTest::newRow("mixed lengths") << QByteArray("#FF6600") << mixed << QByteArray("#FF6600✓Name");
    QTest::newRow("invalid bytes")
        << QByteArray("#FF6600") << invalid << QByteArray("#FF6600 Rest");
    QTest::newRow("truncated sequence")
        << QByteArray("#FF6600") << truncated << QByteArray("#FF6600 X");
    QTest::newRow("cut at end") << QByteArray("#FF6600") << cutAtEnd << QByteArray("#FF6600\x9F");
}

void TestBoxHint::hintAfterDrop()
{
    QFETCH(QByteArray, web);
    QFETCH(QByteArray, oldHint);
    QFETCH(QByteArray, expected);

    QCOMPARE(qb(HintAfterDrop(web.toStdString(), oldHint.toStdString())), expected);
}

void TestBoxHint::hintName_data()
{
    QTest::addColumn<QByteArray>("hint");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain") << QByteArray("#00FF00 Green") << QByteArray("Green");
    // The longest hint that still has no name: the cut falls exactly at its end.
    QTest::newRow("eight characters") << QByteArray("#00FF00 ") << QByteArray("");
    QTest::newRow("seven characters") << QByteArray("#00FF00") << QByteArray("");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("accented name") << QByteArray("#00FF00 Grün") << QByteArray("Grün");
    QTest::newRow("emoji name") << QByteArray("#00FF00 🎨 Paint") << QByteArray("🎨 Paint");
    QTest::newRow("accented code part") << accented << QByteArray("Grün");
    QTest::newRow("emoji code part") << emoji << QByteArray("Paint");
    // The ✓ in eighth place is skipped here, though a drop keeps it, because the name starts one
    // character later.
    QTest::newRow("mixed lengths") << mixed << QByteArray("Name");
    QTest::newRow("invalid bytes") << invalid << QByteArray("Rest");
    QTest::newRow("cut at end") << cutAtEnd << QByteArray("");
}

void TestBoxHint::hintName()
{
    QFETCH(QByteArray, hint);
    QFETCH(QByteArray, expected);

    QCOMPARE(qb(HintName(hint.toStdString())), expected);
}

void TestBoxHint::hintWithName_data()
{
    QTest::addColumn<QByteArray>("hint");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("renamed") << QByteArray("#00FF00 Green") << QByteArray("Lime")
                             << QByteArray("#00FF00 Lime");
    QTest::newRow("empty name") << QByteArray("#00FF00 Green") << QByteArray("")
                                << QByteArray("#00FF00 ");
    // No space is added to a hint of seven characters, so the name starts in eighth place and
    // HintName would give back only "ime".
    QTest::newRow("seven characters")
        << QByteArray("#00FF00") << QByteArray("Lime") << QByteArray("#00FF00Lime");
    QTest::newRow("empty hint") << QByteArray("") << QByteArray("Lime") << QByteArray("Lime");
    QTest::newRow("accented name")
        << QByteArray("#00FF00 Green") << QByteArray("Grün") << QByteArray("#00FF00 Grün");
    QTest::newRow("accented code part")
        << accented << QByteArray("Neu") << QByteArray("ÀÉÎÕÜçñ Neu");
    QTest::newRow("emoji code part")
        << emoji << QByteArray("🖌") << QByteArray("🎨🎨🎨🎨🎨🎨🎨 🖌");
    QTest::newRow("mixed lengths") << mixed << QByteArray("X") << QByteArray("#ÉÉ€€🎨🎨✓X");
    QTest::newRow("invalid bytes") << invalid << QByteArray("New")
                                   << QByteArray("\xFF\xFE\x80"
                                                 "abcd New");
    QTest::newRow("cut at end") << cutAtEnd << QByteArray("!") << cutAtEnd + '!';
}

void TestBoxHint::hintWithName()
{
    QFETCH(QByteArray, hint);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, expected);

    QCOMPARE(qb(HintWithName(hint.toStdString(), name.toStdString())), expected);
}

void TestBoxHint::renameToOwnNameKeepsHint_data()
{
    QTest::addColumn<QByteArray>("hint");

    QTest::newRow("plain") << QByteArray("#00FF00 Green");
    // With fewer than eight characters HintName gives nothing and HintWithName keeps the whole
    // hint, so the result is again #00.
    QTest::newRow("short") << QByteArray("#00");
    QTest::newRow("accented") << accented;
    QTest::newRow("emoji") << emoji;
    QTest::newRow("mixed") << mixed;
    QTest::newRow("invalid") << invalid;
    QTest::newRow("truncated") << truncated;
    QTest::newRow("cut at end") << cutAtEnd;
}

void TestBoxHint::renameToOwnNameKeepsHint()
{
    QFETCH(QByteArray, hint);

    // The split at the eighth character loses no byte, whatever the text.
    const std::string h = hint.toStdString();
    // If the two functions cut at different places, bytes would be lost or doubled here.
    QCOMPARE(qb(HintWithName(h, HintName(h))), hint);
}

QTEST_APPLESS_MAIN(TestBoxHint)
#include "tst_boxhint.moc"
