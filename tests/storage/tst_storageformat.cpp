// SPDX-License-Identifier: MIT
// The written layout, escaping and which parts of a document survive a write.
#include "common/settingsfile.h"
#include "storage/xmlpropstorage.h"
#include "storagetesthelpers.h"

#include <QtTest>

using namespace storagetest;

// The tests compare the raw bytes of the file, because reading back through the store alone would
// not notice a change of layout. Each expected document is either spelled out or built by
// settingsDocument from its element lines.
class TestStorageFormat : public QObject {
    Q_OBJECT
private slots:
    void attributeOrderComesFromTheDocument();
    void numbersAreDecimalText_data();
    void numbersAreDecimalText();
    void escapesRoundTrip_data();
    void escapesRoundTrip();
    void textXmlCannotCarryBecomesReplacementCharacter_data();
    void textXmlCannotCarryBecomesReplacementCharacter();
    void writeKeepsTheRestOfTheDocument();
    void writeAppendsMissingRoot();
    void rootNodePathNamesTheElement();
    void onlyTheFirstRootIsReadAndWritten();
    void keysAreCaseSensitive();
    void emptyValueIsNotTheDefault();
};

// Shorter names come first, and names of equal length go by byte value. So Zz precedes bb ('Z' is
// 0x5A, 'b' is 0x62), and Color9 precedes Color10, which plain alphabetical order would reverse.
// The keys are written in a shuffled order to show that the order of the calls has no influence.
void TestStorageFormat::attributeOrderComesFromTheDocument()
{
    QTemporaryDir dir;
    TXMLPropStorage store = storeIn(dir);
    for (const char* key : {"bb", "Zz", "a", "Color10", "WinPosX", "Color9", "Color"}) {
        store.WriteText(key, key);
    }
    QCOMPARE(
        readBytes(dir.filePath("huelark.cfg")),
        settingsDocument({"<root a=\"a\" Zz=\"Zz\" bb=\"bb\" Color=\"Color\" Color9=\"Color9\" "
                          "Color10=\"Color10\" WinPosX=\"WinPosX\"/>"}));
}

void TestStorageFormat::numbersAreDecimalText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("zero") << 0 << QByteArray("0");
    QTest::newRow("negative") << -5 << QByteArray("-5");
    QTest::newRow("largest") << 2147483647 << QByteArray("2147483647");
    // The smallest int is computed because 2147483648 does not fit an int, so a minus sign in
    // front of it would negate a wider type.
    QTest::newRow("smallest") << int(-2147483647 - 1) << QByteArray("-2147483648");
}

void TestStorageFormat::numbersAreDecimalText()
{
    QFETCH(int, value);
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    TXMLPropStorage store = storeIn(dir);
    store.WriteNumber("WinPosX", value);
    QCOMPARE(readBytes(dir.filePath("huelark.cfg")),
             settingsDocument({"<root WinPosX=\"" + text + "\"/>"}));
    // The fallback 200 is not the value of any row, so a read that failed to find the number
    // cannot pass.
    QCOMPARE(store.ReadNumber("WinPosX", 200), value);
}

// Tab, line feed and carriage return are written as character references because an XML parser
// turns the literal characters in an attribute into spaces. Greater-than and apostrophe need no
// escape inside double quotes. The ampersand row already contains "&amp;" as plain text, which
// must become "&amp;amp;" so that reading undoes exactly one level.
void TestStorageFormat::escapesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("quote") << QByteArray("say \"hi\"") << QByteArray("say &quot;hi&quot;");
    QTest::newRow("ampersand") << QByteArray("R&D &amp;") << QByteArray("R&amp;D &amp;amp;");
    QTest::newRow("less than") << QByteArray("a<b") << QByteArray("a&lt;b");
    QTest::newRow("greater and apostrophe") << QByteArray("a>b 'c'") << QByteArray("a>b 'c'");
    QTest::newRow("tab") << QByteArray("a\tb") << QByteArray("a&#x9;b");
    QTest::newRow("line feed") << QByteArray("a\nb") << QByteArray("a&#xA;b");
    QTest::newRow("carriage return") << QByteArray("a\r\nb") << QByteArray("a&#xD;&#xA;b");
    QTest::newRow("non-ASCII") << QByteArray("Grün – 緑") << QByteArray("Grün – 緑");
    QTest::newRow("emoji") << QByteArray("\xF0\x9F\x8E\xA8 paint")
                           << QByteArray("\xF0\x9F\x8E\xA8 paint");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestStorageFormat::escapesRoundTrip()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    TXMLPropStorage store = storeIn(dir);
    store.WriteText("Color1Name", value.toStdString());
    QCOMPARE(readBytes(dir.filePath("huelark.cfg")),
             settingsDocument({"<root Color1Name=\"" + written + "\"/>"}));
    // A second store does the reading, so the value has to come from the file and not from
    // anything the writer might hold.
    const TXMLPropStorage reader = storeIn(dir);
    QCOMPARE(bytesOf(reader.ReadText("Color1Name", "default")), value);
}

// Malformed UTF-8 gives one U+FFFD per byte: the encoded surrogate ED A0 80 becomes three and F4
// 90 80 80 becomes four. U+FFFE and U+FFFF are well-formed sequences of characters XML forbids, so
// their three bytes become a single one. DEL is allowed in XML 1.0 and stays.
void TestStorageFormat::textXmlCannotCarryBecomesReplacementCharacter_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("stored");
    const QByteArray fffd = "\xEF\xBF\xBD";
    QTest::newRow("C0 control") << QByteArray("a\x01z") << "a" + fffd + "z";
    // The explicit length keeps the bytes after the NUL; without it the array would end at "a".
    QTest::newRow("NUL") << QByteArray("a\0z", 3) << "a" + fffd + "z";
    QTest::newRow("escape and DEL") << QByteArray("\x1B\x7F") << fffd + "\x7F";
    QTest::newRow("U+FFFE") << QByteArray("\xEF\xBF\xBE") << fffd;
    QTest::newRow("U+FFFF") << QByteArray("x\xEF\xBF\xBF") << "x" + fffd;
    QTest::newRow("stray continuation") << QByteArray("\x80z") << fffd + "z";
    QTest::newRow("truncated sequence") << QByteArray("z\xC3") << "z" + fffd;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << fffd + fffd;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << fffd + fffd + fffd;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << fffd + fffd + fffd + fffd;
    QTest::newRow("U+FFFD itself") << fffd << fffd;
}

void TestStorageFormat::textXmlCannotCarryBecomesReplacementCharacter()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, stored);
    QTemporaryDir dir;
    TXMLPropStorage store = storeIn(dir);
    store.WriteText("Color1Name", value.toStdString());
    QCOMPARE(readBytes(dir.filePath("huelark.cfg")),
             settingsDocument({"<root Color1Name=\"" + stored + "\"/>"}));
    // The replacement is permanent: a read returns the stored text, not what was passed in.
    QCOMPARE(bytesOf(store.ReadText("Color1Name", "")), stored);

    // The same text again is no change, because it is compared as stored.
    QVERIFY(ageFile(dir.filePath("huelark.cfg")));
    store.WriteText("Color1Name", value.toStdString());
    // A rewrite would give the file a current time stamp, so the old one shows that the second
    // call left the file alone.
    QVERIFY(isAged(dir.filePath("huelark.cfg")));
}

// Elements survive in their order, with their attributes, including the unknown Old and those on
// CONFIG. The comment, the character data "text" and the encoding declaration are lost. Layout is
// not preserved either: the whole file is laid out again with CRLF and two-space indents, and
// attributes are sorted again, so b, a becomes a, b.
void TestStorageFormat::writeKeepsTheRestOfTheDocument()
{
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath("huelark.cfg"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- kept? -->\n"
                       "<CONFIG version=\"2\"><extra b=\"2\" a=\"1\">text<inner deep=\"x\"/>"
                       "</extra><root Old=\"o&amp;o\" Color=\"#123456\"/><tail/></CONFIG>\n"));
    TXMLPropStorage store = storeIn(dir);
    store.WriteText("Color1", "#00FF00");
    QCOMPARE(readBytes(dir.filePath("huelark.cfg")),
             QByteArray("<?xml version=\"1.0\"?>\r\n"
                        "<CONFIG version=\"2\">\r\n"
                        "  <extra a=\"1\" b=\"2\">\r\n"
                        "    <inner deep=\"x\"/>\r\n"
                        "  </extra>\r\n"
                        "  <root Old=\"o&amp;o\" Color=\"#123456\" Color1=\"#00FF00\"/>\r\n"
                        "  <tail/>\r\n"
                        "</CONFIG>\r\n"));
    // The file holds "o&amp;o" both before and after the write. Reading gives the unescaped text,
    // so the rewrite has not escaped it twice.
    QCOMPARE(store.ReadText("Old", ""), std::string("o&o"));
}

// A document without the element reads as if the key were missing and gives the default. The first
// write then adds the element after the existing children and leaves those in place.
void TestStorageFormat::writeAppendsMissingRoot()
{
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath("huelark.cfg"), "<CONFIG><other x=\"1\"/></CONFIG>"));
    TXMLPropStorage store = storeIn(dir);
    QCOMPARE(store.ReadText("Color", "#000000"), std::string("#000000"));
    store.WriteText("Color", "#ABCDEF");
    QCOMPARE(readBytes(dir.filePath("huelark.cfg")),
             settingsDocument({"<other x=\"1\"/>", "<root Color=\"#ABCDEF\"/>"}));
}

void TestStorageFormat::rootNodePathNamesTheElement()
{
    QTemporaryDir dir;
    TXMLPropStorage store = storeIn(dir);
    store.RootNodePath = "palette";
    store.WriteText("Color", "#111111");
    QCOMPARE(readBytes(dir.filePath("huelark.cfg")),
             settingsDocument({"<palette Color=\"#111111\"/>"}));
    QCOMPARE(store.ReadText("Color", ""), std::string("#111111"));
    const TXMLPropStorage plain = storeIn(dir);
    // This store still has the default element name, root, and the file contains only palette, so
    // it gets its fallback although a Color attribute exists.
    QCOMPARE(plain.ReadText("Color", "none"), std::string("none"));
}

void TestStorageFormat::onlyTheFirstRootIsReadAndWritten()
{
    QTemporaryDir dir;
    QVERIFY(writeBytes(
        dir.filePath("huelark.cfg"),
        "<CONFIG><root Color=\"first\"/><root Color=\"second\" Color1=\"x\"/></CONFIG>"));
    TXMLPropStorage store = storeIn(dir);
    QCOMPARE(store.ReadText("Color", ""), std::string("first"));
    // Color1 exists only on the second root. The lookup ends at the first one and returns the
    // default instead of searching on.
    QCOMPARE(store.ReadText("Color1", "default"), std::string("default"));
    // The second root also has a Color, and it must keep its value when the first is changed.
    store.WriteText("Color", "changed");
    QCOMPARE(
        readBytes(dir.filePath("huelark.cfg")),
        settingsDocument({"<root Color=\"changed\"/>", "<root Color=\"second\" Color1=\"x\"/>"}));
}

// Reading with another case finds nothing, and writing with it adds a second attribute beside the
// first instead of replacing it. Both names have six letters, so byte order decides and the
// capital C (0x43) comes before the small c (0x63).
void TestStorageFormat::keysAreCaseSensitive()
{
    QTemporaryDir dir;
    QVERIFY(
        writeBytes(dir.filePath("huelark.cfg"), settingsDocument({"<root Color1=\"#FF0000\"/>"})));
    TXMLPropStorage store = storeIn(dir);
    QCOMPARE(store.ReadText("color1", "#00FF00"), std::string("#00FF00"));
    QCOMPARE(store.ReadText("COLOR1", "#00FF00"), std::string("#00FF00"));
    store.WriteText("color1", "#0000FF");
    QCOMPARE(readBytes(dir.filePath("huelark.cfg")),
             settingsDocument({"<root Color1=\"#FF0000\" color1=\"#0000FF\"/>"}));
}

// The default stands in only for an attribute that is absent. One that is present but empty is a
// stored value and is returned as empty text.
void TestStorageFormat::emptyValueIsNotTheDefault()
{
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath("huelark.cfg"), settingsDocument({"<root Color1Name=\"\"/>"})));
    const TXMLPropStorage store = storeIn(dir);
    QCOMPARE(store.ReadText("Color1Name", "#00FF00 Green"), std::string());
}

QTEST_APPLESS_MAIN(TestStorageFormat)
#include "tst_storageformat.moc"
