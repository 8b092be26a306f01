// SPDX-License-Identifier: MIT
#include "color/colorcodes.h"
#include "color/intreading.h"

#include <QtTest>

#include <cstdint>
#include <limits>
#include <string>

namespace {
// Checks how text is read as a 32-bit integer in decimal, hex, binary and octal, with an optional
// sign and leading blanks. Each text goes through both readers: TryReadInteger reports a refusal
// as an empty optional, ReadInteger by throwing EConvertError, and the two must agree. Decimal
// numbers are held to the signed range, while prefixed ones may use all 32 bits and are then taken
// as a signed bit pattern. A last test covers a NUL inside the text.
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
} // namespace

class TestIntReading : public QObject {
    Q_OBJECT
private slots:
    void accepted_data();
    void accepted();
    void rejected_data();
    void rejected();
    void embeddedNulIsRejected();
};

void TestIntReading::accepted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("minus zero") << QByteArray("-0") << 0;
    QTest::newRow("plus") << QByteArray("+42") << 42;
    QTest::newRow("minus") << QByteArray("-42") << -42;
    // Leading zeros do not count towards the range, so a long text can still be a small number.
    QTest::newRow("leading zeros") << QByteArray("0000000000000000000012") << 12;
    QTest::newRow("blank and tab first") << QByteArray(" \t12") << 12;
    QTest::newRow("blanks before sign") << QByteArray("   -7") << -7;
    QTest::newRow("int32 max") << QByteArray("2147483647") << int32Max;
    // The digits alone exceed int32 max by one, so the range check has to take the sign into
    // account.
    QTest::newRow("int32 min") << QByteArray("-2147483648") << int32Min;

    QTest::newRow("dollar hex") << QByteArray("$0066FF") << 0x0066FF;
    QTest::newRow("dollar hex lower") << QByteArray("$0066ff") << 0x0066FF;
    QTest::newRow("x hex") << QByteArray("x1F") << 0x1F;
    QTest::newRow("X hex") << QByteArray("X1f") << 0x1F;
    QTest::newRow("0x hex") << QByteArray("0x1F") << 0x1F;
    QTest::newRow("0X hex") << QByteArray("0XaB") << 0xAB;
    QTest::newRow("hex max signed") << QByteArray("$7FFFFFFF") << int32Max;
    // A prefixed number may set bit 31, which makes it negative. The same value written in
    // decimal, 2147483648, is refused.
    QTest::newRow("hex top bit") << QByteArray("$80000000") << int32Min;
    QTest::newRow("hex all ones") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("hex long zeros") << QByteArray("$000000000FFFFFFFF") << -1;
    QTest::newRow("minus hex") << QByteArray("-$10") << -16;
    // The digits are read first, giving -1, and the sign is applied afterwards, giving 1.
    QTest::newRow("minus hex all ones") << QByteArray("-$FFFFFFFF") << 1;
    // Negating int32 min has no int32 result, so the value wraps round to itself.
    QTest::newRow("minus hex top bit wraps") << QByteArray("-$80000000") << int32Min;
    QTest::newRow("minus 0x") << QByteArray("-0x1") << -1;
    QTest::newRow("binary") << QByteArray("%101") << 5;
    QTest::newRow("binary 32 bits") << QByteArray("%11111111111111111111111111111110") << -2;
    QTest::newRow("octal") << QByteArray("&17") << 15;
    // The leading 3 gives two bits and the ten sevens three each, 32 in all. With a leading 4 the
    // number needs a 33rd bit and is refused.
    QTest::newRow("octal max") << QByteArray("&37777777777") << -1;
    QTest::newRow("plus octal") << QByteArray("+&10") << 8;
}

void TestIntReading::accepted()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);

    const std::string s = text.toStdString();
    const auto value = TryReadInteger(s);
    QVERIFY(value.has_value());
    QCOMPARE(*value, expected);
    QCOMPARE(ReadInteger(s), expected);
}

void TestIntReading::rejected_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("blanks only") << QByteArray(" \t ");
    QTest::newRow("sign only") << QByteArray("-");
    QTest::newRow("two signs") << QByteArray("+-1");
    QTest::newRow("dollar only") << QByteArray("$");
    QTest::newRow("0x only") << QByteArray("0x");
    QTest::newRow("sign and prefix only") << QByteArray("-$");
    QTest::newRow("sign after prefix") << QByteArray("$-1");
    QTest::newRow("blank after sign") << QByteArray("- 1");
    QTest::newRow("trailing blank") << QByteArray("12 ");
    QTest::newRow("trailing letter") << QByteArray("12a");
    // Only blanks and tabs may come before the number; a newline may not.
    QTest::newRow("newline first") << QByteArray("\n12");
    QTest::newRow("decimal hex letters") << QByteArray("1F");
    QTest::newRow("point") << QByteArray("1.5");
    QTest::newRow("int32 max + 1") << QByteArray("2147483648");
    QTest::newRow("int32 min - 1") << QByteArray("-2147483649");
    QTest::newRow("huge decimal") << QByteArray("99999999999999999999999");
    QTest::newRow("hex 33 bits") << QByteArray("$100000000");
    QTest::newRow("minus hex 33 bits") << QByteArray("-$100000000");
    QTest::newRow("binary 33 bits") << QByteArray("%100000000000000000000000000000000");
    QTest::newRow("octal 33 bits") << QByteArray("&40000000000");
    QTest::newRow("bad hex digit") << QByteArray("$0066FFX");
    QTest::newRow("bad binary digit") << QByteArray("%102");
    QTest::newRow("bad octal digit") << QByteArray("&18");
    QTest::newRow("two prefixes") << QByteArray("$x1");
    // After the first 0x only hex digits are allowed, and the second x is none.
    QTest::newRow("0x then 0x") << QByteArray("0x0x1");
    QTest::newRow("non-ASCII") << QByteArray("1\xC3\xA9");
}

void TestIntReading::rejected()
{
    QFETCH(QByteArray, text);

    const std::string s = text.toStdString();
    // The quiet reader is tried first, and the same text must then make the other one throw.
    QVERIFY(!TryReadInteger(s).has_value());
    try {
        ReadInteger(s);
        QFAIL("ReadInteger accepted the text");
    } catch (const EConvertError& error) {
        QCOMPARE(QByteArray(error.what()), '"' + text + "\" is an invalid integer");
    }
}

void TestIntReading::embeddedNulIsRejected()
{
    // The reading looks at the whole view, not just up to the first NUL.
    const std::string text("12\0"
                           "3",
                           4);
    // The length 4 is given because the constructor would otherwise stop at the NUL, and the
    // literal is split so that \0 and 3 do not join into one octal escape.
    QVERIFY(!TryReadInteger(text).has_value());
    // A view of the first two characters ends before the NUL and reads as 12, so the NUL or what
    // follows it caused the refusal above.
    QCOMPARE(TryReadInteger(std::string_view(text.data(), 2)), std::optional<std::int32_t>(12));
}

QTEST_APPLESS_MAIN(TestIntReading)
#include "tst_intreading.moc"
