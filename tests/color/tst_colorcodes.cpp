// SPDX-License-Identifier: MIT
#include "color/colorcodes.h"

#include <QtTest>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Colours written as red, green, blue so that each table row reads like the
// web form it stands for.
constexpr TColor rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return static_cast<TColor>(red | (green << 8) | (blue << 16));
}

constexpr TColor black = rgb(0, 0, 0);
constexpr TColor white = rgb(255, 255, 255);
constexpr TColor pureRed = rgb(255, 0, 0);
constexpr TColor pureBlue = rgb(0, 0, 255);
// 255 in the low byte and 102 << 8 give 0x0066FF: red sits lowest, the reverse of the digit order
// in the web form.
constexpr TColor orange = rgb(255, 102, 0);

// Sets the top byte and leaves the three channels alone. The bits are OR-ed in, so the colour must
// come with a zero top byte for top to arrive unchanged. The shift is done unsigned so that 0x80
// can reach bit 31 without signed overflow.
TColor withTopByte(TColor colour, std::uint32_t top)
{
    return static_cast<TColor>(static_cast<std::uint32_t>(colour) | (top << 24));
}

// Channel values around the byte's edges and middle; their combinations
// serve the round-trip checks.
std::vector<TColor> sampleColours()
{
    // Nine values per channel give 9 × 9 × 9 = 729 colours. 0x0F and 0x10 stand on either side of
    // the point where a second hex digit is needed, 0x7F and 0x80 on either side of the byte's top
    // bit.
    const int channels[] = {0, 1, 0x0F, 0x10, 0x7F, 0x80, 0xA5, 0xFE, 0xFF};
    std::vector<TColor> colours;
    for (const int r : channels) {
        for (const int g : channels) {
            for (const int b : channels) {
                colours.push_back(rgb(r, g, b));
            }
        }
    }
    return colours;
}

QByteArray qb(const std::string& s)
{
    return QByteArray::fromStdString(s);
}

} // namespace

// Checks the conversions between a TColor and its texts: web (#RRGGBB), dollar ($BBGGRR), decimal
// and the bracketed channel list. Tables hold worked values for each direction, and roundTrips
// then joins the directions over many colours. The readers that throw have a second table of texts
// they must refuse, where the wording of the exception is compared too. IsHex and IsInteger are
// stricter than the readers, so some texts they turn down can still be read by ConvCol or
// DecToTColor.
class TestColorCodes : public QObject {
    Q_OBJECT
private slots:
    void textForms_data();
    void textForms();
    void rgbText_data();
    void rgbText();
    void topByteIsIgnored_data();
    void topByteIsIgnored();
    void roundTrips();

    void convCol_data();
    void convCol();
    void convColRejects_data();
    void convColRejects();

    void decToTColor_data();
    void decToTColor();
    void decToTColorRejects_data();
    void decToTColorRejects();

    void hexToInt_data();
    void hexToInt();
    void isHex_data();
    void isHex();
    void isInteger_data();
    void isInteger();

    void splitAndJoin_data();
    void splitAndJoin();
    void invertColor_data();
    void invertColor();
};

void TestColorCodes::textForms_data()
{
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<QByteArray>("web");
    QTest::addColumn<QByteArray>("tcolor");
    QTest::addColumn<QByteArray>("dec");

    QTest::newRow("black") << black << QByteArray("#000000") << QByteArray("$000000")
                           << QByteArray("0");
    QTest::newRow("white") << white << QByteArray("#FFFFFF") << QByteArray("$FFFFFF")
                           << QByteArray("16777215");
    // Red leads in the web form and comes last in the dollar form. The decimal form follows the
    // web order: 255 × 65536 = 16711680.
    QTest::newRow("red") << pureRed << QByteArray("#FF0000") << QByteArray("$0000FF")
                         << QByteArray("16711680");
    QTest::newRow("blue") << pureBlue << QByteArray("#0000FF") << QByteArray("$FF0000")
                          << QByteArray("255");
    QTest::newRow("orange") << orange << QByteArray("#FF6600") << QByteArray("$0066FF")
                            << QByteArray("16737792");
    // Channels below 16 must keep their leading zero in both hex forms. In decimal, 10 × 65536 +
    // 11 × 256 + 12 = 658188.
    QTest::newRow("two digits each") << rgb(10, 11, 12) << QByteArray("#0A0B0C")
                                     << QByteArray("$0C0B0A") << QByteArray("658188");
}

void TestColorCodes::textForms()
{
    QFETCH(TColor, colour);
    QFETCH(QByteArray, web);
    QFETCH(QByteArray, tcolor);
    QFETCH(QByteArray, dec);

    QCOMPARE(qb(TColorToWeb(colour)), web);
    QCOMPARE(qb(TColorToString(colour)), tcolor);
    QCOMPARE(qb(TColorToDec(colour)), dec);
}

void TestColorCodes::rgbText_data()
{
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("black") << TColor(0) << QByteArray("(0, 0, 0)");
    QTest::newRow("white") << white << QByteArray("(255, 255, 255)");
    QTest::newRow("orange") << orange << QByteArray("(255, 102, 0)");
    // Unlike the hex forms, this text does not pad its numbers to a common width.
    QTest::newRow("one, two and three digits") << rgb(7, 42, 200) << QByteArray("(7, 42, 200)");
}

void TestColorCodes::rgbText()
{
    QFETCH(TColor, colour);
    QFETCH(QByteArray, text);
    QCOMPARE(qb(TColorToRGBText(colour)), text);
}

void TestColorCodes::topByteIsIgnored_data()
{
    QTest::addColumn<TColor>("plain");
    QTest::addColumn<uint>("top");

    QTest::newRow("orange 0x01") << orange << 0x01u;
    // 0x80 sets bit 31, the sign bit of a 32-bit value, so a right shift without masking could
    // bring wrong bits into the channels.
    QTest::newRow("orange 0x80 (sign bit)") << orange << 0x80u;
    QTest::newRow("white 0xFF") << white << 0xFFu;
    QTest::newRow("black 0xFF") << black << 0xFFu;
}

// Runs each conversion from a colour on the same channels with and without a top byte and expects
// equal results. What the results should be is left to the other tables.
void TestColorCodes::topByteIsIgnored()
{
    QFETCH(TColor, plain);
    QFETCH(uint, top);
    const TColor reference = withTopByte(plain, top);

    QCOMPARE(qb(TColorToWeb(reference)), qb(TColorToWeb(plain)));
    QCOMPARE(qb(TColorToString(reference)), qb(TColorToString(plain)));
    QCOMPARE(qb(TColorToRGBText(reference)), qb(TColorToRGBText(plain)));
    QCOMPARE(qb(TColorToDec(reference)), qb(TColorToDec(plain)));
    QCOMPARE(InvertColor(reference), InvertColor(plain));

    std::int32_t r1 = -1, g1 = -1, b1 = -1, r2 = -1, g2 = -1, b2 = -1;
    MyColorToRGB(reference, r1, g1, b1);
    MyColorToRGB(plain, r2, g2, b2);
    QCOMPARE(r1, r2);
    QCOMPARE(g1, g2);
    QCOMPARE(b1, b2);
}

// Writes each sample colour as text and reads it back. The form is checked first, so a malformed
// text fails with that text shown instead of surfacing as a wrong colour or an exception from the
// reader.
void TestColorCodes::roundTrips()
{
    for (const TColor colour : sampleColours()) {
        const std::string web = TColorToWeb(colour);
        QVERIFY2(IsHex(web), web.c_str());
        QCOMPARE(ConvCol(web), colour);

        const std::string dec = TColorToDec(colour);
        QVERIFY2(IsInteger(dec), dec.c_str());
        QCOMPARE(DecToTColor(dec), colour);

        // Each channel v becomes 255 - v, so a second pass restores it: 102 goes to 153 and back
        // to 102.
        QCOMPARE(InvertColor(InvertColor(colour)), colour);
    }
}

void TestColorCodes::convCol_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TColor>("expected");

    // Empty text is a valid colour here, while DecToTColor refuses it.
    QTest::newRow("empty is black") << QByteArray("") << black;
    QTest::newRow("black") << QByteArray("#000000") << black;
    QTest::newRow("white") << QByteArray("#FFFFFF") << white;
    QTest::newRow("orange") << QByteArray("#FF6600") << orange;
    QTest::newRow("orange lower case") << QByteArray("#ff6600") << orange;
    // ConvCol exchanges characters 2 and 3 with 6 and 7 and treats a leading # as $. So #0A0B0C
    // becomes $0C0B0A, whose hex value is the colour with red lowest.
    QTest::newRow("channel order") << QByteArray("#0A0B0C") << rgb(10, 11, 12);
    // Without "#" the same moves are made and the result read as decimal.
    QTest::newRow("seven digits") << QByteArray("1234567") << 1674523;
    // The exchange happens for a leading $ too: $FF6600 is read as $0066FF, so a text already in
    // dollar form comes out with red and blue swapped.
    QTest::newRow("dollar form moved back") << QByteArray("$FF6600") << TColor(0x0066FF);
    // Short text: only the moves that fit inside it.
    QTest::newRow("#1") << QByteArray("#1") << TColor(0x1);
    // Characters 2 and 3 have no partners at 6 and 7, so nothing moves and the digits are read in
    // place.
    QTest::newRow("#12") << QByteArray("#12") << TColor(0x12);
    QTest::newRow("#1234") << QByteArray("#1234") << TColor(0x1234);
    // With six characters only 2 and 6 can change places, as there is no seventh for the third.
    // #12345 is therefore read as $52341.
    QTest::newRow("#12345") << QByteArray("#12345") << TColor(0x52341);
}

void TestColorCodes::convCol()
{
    QFETCH(QByteArray, text);
    QFETCH(TColor, expected);

    const std::string s = text.toStdString();
    QCOMPARE(ConvCol(s), expected);
    QCOMPARE(qb(s), text); // the argument is left as it was
}

// The second column is the text as the exception quotes it, which is the text after the moves and
// not the one passed in. Code that shows this message to a user will show the changed text.
void TestColorCodes::convColRejects_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("named");

    // The eighth character takes no part in the moves and stays at the end, where it makes the
    // number invalid.
    QTest::newRow("trailing character") << QByteArray("#FF6600X") << QByteArray("$0066FFX");
    QTest::newRow("hint text") << QByteArray("#FF6600 Orange") << QByteArray("$0066FF Orange");
    QTest::newRow("not hex") << QByteArray("#GG0000") << QByteArray("$0000GG");
    // The moves are made before the text is found to be no number: Y and o change places, and the
    // exchange of the two l's cannot be seen.
    QTest::newRow("colour name") << QByteArray("clYellow") << QByteArray("cloellYw");
    // Five characters are too few for either exchange, so the name is quoted unchanged.
    QTest::newRow("short colour name") << QByteArray("clRed") << QByteArray("clRed");
    QTest::newRow("# alone") << QByteArray("#") << QByteArray("$");
    QTest::newRow("#12345 non-hex") << QByteArray("#1234Z") << QByteArray("$Z2341");
    QTest::newRow("blank") << QByteArray(" ") << QByteArray(" ");
}

void TestColorCodes::convColRejects()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, named);

    // Returning normally is the failure here: QFAIL is reached only when nothing was thrown. Just
    // EConvertError is caught, so an exception of another type is not taken for a proper refusal.
    try {
        ConvCol(text.toStdString());
        QFAIL("ConvCol accepted the text");
    } catch (const EConvertError& error) {
        QCOMPARE(QByteArray(error.what()), '"' + named + "\" is an invalid integer");
    }
}

// The number is in web order with red highest, so reading it must exchange red and blue. 16737792
// is 0xFF6600 and becomes the TColor 0x0066FF.
void TestColorCodes::decToTColor_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TColor>("expected");

    QTest::newRow("zero") << QByteArray("0") << black;
    QTest::newRow("255 is blue") << QByteArray("255") << pureBlue;
    QTest::newRow("16711680 is red") << QByteArray("16711680") << pureRed;
    QTest::newRow("orange") << QByteArray("16737792") << orange;
    QTest::newRow("leading zeros") << QByteArray("00000255") << pureBlue;
    QTest::newRow("max") << QByteArray("16777215") << white;
    QTest::newRow("low 24 bits kept") << QByteArray("16777216") << black;
    QTest::newRow("low 24 bits of 2^24+255") << QByteArray("16777471") << pureBlue;
    // -1 has all 32 bits set, and the low 24 of them make 0xFFFFFF.
    QTest::newRow("minus one") << QByteArray("-1") << white;
    // Hex is accepted as well as decimal, although IsInteger says false to the same text.
    QTest::newRow("hex reading") << QByteArray("$FF") << pureBlue;
}

void TestColorCodes::decToTColor()
{
    QFETCH(QByteArray, text);
    QFETCH(TColor, expected);

    QCOMPARE(DecToTColor(text.toStdString()), expected);
}

void TestColorCodes::decToTColorRejects_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("letters") << QByteArray("abc");
    QTest::newRow("trailing blank") << QByteArray("255 ");
    // One more than the largest int32, so the reading itself fails. Numbers above 24 bits that
    // still fit are cut down instead, as 16777216 is.
    QTest::newRow("overflow") << QByteArray("2147483648");
}

void TestColorCodes::decToTColorRejects()
{
    QFETCH(QByteArray, text);

    try {
        DecToTColor(text.toStdString());
        QFAIL("DecToTColor accepted the text");
    } catch (const EConvertError& error) {
        QCOMPARE(QByteArray(error.what()), '"' + text + "\" is an invalid integer");
    }
}

void TestColorCodes::hexToInt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("expected");

    // No digits count as zero and are not an error.
    QTest::newRow("empty") << QByteArray("") << 0u;
    QTest::newRow("zeros") << QByteArray("000000") << 0u;
    // The digits are read in the order they stand, without the exchange of red and blue that
    // ConvCol makes.
    QTest::newRow("orange") << QByteArray("FF6600") << 0xFF6600u;
    QTest::newRow("lower case") << QByteArray("ff6600") << 0xFF6600u;
    QTest::newRow("leading zero") << QByteArray("012345") << 0x012345u;
    QTest::newRow("letters") << QByteArray("ABCDEF") << 0xABCDEFu;
    QTest::newRow("one digit") << QByteArray("9") << 9u;
    // Eight digits fill all 32 bits, which is why the column and the result are unsigned.
    QTest::newRow("eight digits") << QByteArray("FFFFFFFF") << 0xFFFFFFFFu;
}

void TestColorCodes::hexToInt()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, expected);

    QCOMPARE(HexToInt(text.toStdString()), std::uint32_t(expected));
}

void TestColorCodes::isHex_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("upper case") << QByteArray("#FF6600") << true;
    QTest::newRow("all digits") << QByteArray("#09AF90") << true;
    // Lower case is refused here although ConvCol reads it, so a false result does not mean the
    // text has no colour.
    QTest::newRow("lower case") << QByteArray("#ff6600") << false;
    QTest::newRow("no #") << QByteArray("FF6600") << false;
    QTest::newRow("$ instead of #") << QByteArray("$FF6600") << false;
    QTest::newRow("too short") << QByteArray("#FF660") << false;
    QTest::newRow("too long") << QByteArray("#FF66000") << false;
    QTest::newRow("G") << QByteArray("#FF66G0") << false;
    QTest::newRow("blank") << QByteArray("#FF 600") << false;
    QTest::newRow("trailing blank") << QByteArray("#FF600 ") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void TestColorCodes::isHex()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, expected);

    QCOMPARE(IsHex(text.toStdString()), expected);
}

void TestColorCodes::isInteger_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("0") << QByteArray("0") << true;
    QTest::newRow("leading zeros") << QByteArray("00000255") << true;
    // The value is not held against 16777215, so a text that passes may still lose its upper bits
    // in DecToTColor.
    QTest::newRow("above range") << QByteArray("16777216") << true;
    // The largest text that passes. It lies well inside int32, so eight digits cannot overflow the
    // later reading.
    QTest::newRow("eight nines") << QByteArray("99999999") << true;
    // Refused for its length alone: 123456789 would fit an int32.
    QTest::newRow("nine digits") << QByteArray("123456789") << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("minus") << QByteArray("-1") << false;
    QTest::newRow("plus") << QByteArray("+1") << false;
    QTest::newRow("leading blank") << QByteArray(" 1") << false;
    QTest::newRow("point") << QByteArray("1.5") << false;
    QTest::newRow("hex") << QByteArray("$FF") << false;
}

void TestColorCodes::isInteger()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, expected);

    QCOMPARE(IsInteger(text.toStdString()), expected);
}

void TestColorCodes::splitAndJoin_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    QTest::newRow("orange") << 255 << 102 << 0;
    QTest::newRow("black") << 0 << 0 << 0;
    QTest::newRow("white") << 255 << 255 << 255;
    // Three different values show up exchanged channels, which equal ones such as black and white
    // cannot.
    QTest::newRow("distinct") << 1 << 128 << 254;
}

void TestColorCodes::splitAndJoin()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);

    const TColor colour = MyRGBToColor(red, green, blue);
    // The joined colour is held against rgb() first. Without this, joining and splitting in the
    // same wrong order would cancel out and pass.
    QCOMPARE(colour, rgb(red, green, blue));
    // -1 is no channel value, so an output that MyColorToRGB left unset would fail the comparisons
    // below.
    std::int32_t r = -1, g = -1, b = -1;
    MyColorToRGB(colour, r, g, b);
    QCOMPARE(r, red);
    QCOMPARE(g, green);
    QCOMPARE(b, blue);
}

void TestColorCodes::invertColor_data()
{
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<QByteArray>("inverted");

    QTest::newRow("orange") << orange << QByteArray("#0099FF");
    QTest::newRow("black") << black << QByteArray("#FFFFFF");
    QTest::newRow("white") << white << QByteArray("#000000");
    // 255 - 128 = 127, so even the middle grey changes, by one step.
    QTest::newRow("mid grey") << rgb(128, 128, 128) << QByteArray("#7F7F7F");
    QTest::newRow("system colour reference") << withTopByte(orange, 0x80) << QByteArray("#0099FF");
}

void TestColorCodes::invertColor()
{
    QFETCH(TColor, colour);
    QFETCH(QByteArray, inverted);

    const TColor result = InvertColor(colour);
    QCOMPARE(qb(TColorToWeb(result)), inverted);
    // The cast to unsigned makes the shift bring in zeros, so the comparison sees the top byte
    // alone.
    QCOMPARE(static_cast<std::uint32_t>(result) >> 24, 0u); // always plain
}

QTEST_APPLESS_MAIN(TestColorCodes)
#include "tst_colorcodes.moc"
