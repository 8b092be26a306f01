// SPDX-License-Identifier: MIT
// Reading values and numbers, and every error a read or a write can report.
#include "common/settingsfile.h"
#include "storage/xmlpropstorage.h"
#include "storagetesthelpers.h"

#include <QDir>
#include <QUrl>
#include <QtTest>

#include <expat.h>
#include <sys/stat.h>

using namespace storagetest;

namespace {

// For the broken files; whole ones come from settingsFile.
const QByteArray kDeclaration = "<?xml version=\"1.0\"?>\r\n";

// Every operation that reads the file, each reporting through errorOf.
QList<std::function<void(TXMLPropStorage&)>> allOperations()
{
    // The two writes belong here because a write parses the file that is already there first, so
    // it fails with the same error as a read. A new operation that reads the file should be added
    // to this list to be covered by the error tests below.
    return {
        [](TXMLPropStorage& s) { s.Restore(); },
        [](TXMLPropStorage& s) { s.ReadText("Color", "#000000"); },
        [](TXMLPropStorage& s) { s.ReadNumber("WinPosX", 200); },
        [](TXMLPropStorage& s) {
            // Two keys in one call, one of them with an empty default.
            s.ReadTexts({{"Color", "#000000"}, {"Color1", ""}});
        },
        [](TXMLPropStorage& s) { s.WriteText("Color", "#123456"); },
        [](TXMLPropStorage& s) { s.WriteNumber("WinPosX", 7); },
    };
}

} // namespace

// Each test works in temporary folders of its own and keeps no state in the object, so the tests
// may run in any order. Qt Test pairs a test with the slot of the same name ending in _data, which
// supplies its rows.
class TestStorageReading : public QObject {
    Q_OBJECT
private slots:
    void readNumber_data();
    void readNumber();
    void readTextsGivesWhatEachReadTextGives();
    void missingFileReadsDefaultsAndCreatesNothing();
    void directoryCountsAsNoFile();
    void relativeNameFollowsTheCurrentDirectory();
    void parseErrors_data();
    void parseErrors();
    void documentTypeDeclarationIsRead_data();
    void documentTypeDeclarationIsRead();
    void wrongDocumentElement_data();
    void wrongDocumentElement();
    void unopenableFile();
    void uncreatableFile_data();
    void uncreatableFile();
    void nameThatIsNoNameInUtf8IsNotWrittenBack();
    void deepNestingIsRefused_data();
    void deepNestingIsRefused();
    void hugeAttributeValueIsRead();
};

void TestStorageReading::readNumber_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");
    // This must stay the same 200 that readNumber passes as its default; a row expecting it says
    // that the text is no number.
    const int fallback = 200;
    QTest::newRow("empty") << QByteArray() << fallback;
    QTest::newRow("letters") << QByteArray("abc") << fallback;
    QTest::newRow("digits then letters") << QByteArray("12ab") << fallback;
    // Blanks are skipped in front of a number but not behind it or between sign and digits.
    QTest::newRow("trailing blank") << QByteArray("12 ") << fallback;
    QTest::newRow("sign only") << QByteArray("-") << fallback;
    QTest::newRow("prefix only") << QByteArray("$") << fallback;
    QTest::newRow("blank after sign") << QByteArray("- 5") << fallback;
    QTest::newRow("blanks then negative") << QByteArray("  -5") << -5;
    QTest::newRow("tab then digits") << QByteArray("\t42") << 42;
    QTest::newRow("plus") << QByteArray("+7") << 7;
    // Hexadecimal may be written with $, 0x or X: 6 * 16 + 4 gives 100. In the same way %101 is 4
    // + 1 = 5 in binary and &17 is 8 + 7 = 15 in octal.
    QTest::newRow("dollar hex") << QByteArray("$64") << 100;
    QTest::newRow("0x hex") << QByteArray("0x64") << 100;
    QTest::newRow("X hex lower digits") << QByteArray("Xff") << 255;
    QTest::newRow("binary") << QByteArray("%101") << 5;
    QTest::newRow("octal") << QByteArray("&17") << 15;
    QTest::newRow("bad binary digit") << QByteArray("%102") << fallback;
    QTest::newRow("largest decimal") << QByteArray("2147483647") << 2147483647;
    QTest::newRow("above decimal range") << QByteArray("2147483648") << fallback;
    // Written as a subtraction because 2147483648 does not fit an int: the plain literal would
    // have a wider type, and the column takes exactly an int.
    QTest::newRow("smallest decimal") << QByteArray("-2147483648") << int(-2147483647 - 1);
    QTest::newRow("below decimal range") << QByteArray("-2147483649") << fallback;
    // Prefixed numbers may use all 32 bits and are then taken as a signed pattern, so $FFFFFFFF is
    // -1, while the decimal 4294967295 would lie outside the range. $100000000 needs a 33rd bit
    // and gives the default.
    QTest::newRow("32-bit pattern") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("negated pattern") << QByteArray("-$1") << -1;
    QTest::newRow("over 32 bits") << QByteArray("$100000000") << fallback;
}

void TestStorageReading::readNumber()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    QTemporaryDir dir;
    TXMLPropStorage store = storeIn(dir);
    // The text passes through a written file, so the number is parsed from what the store reads
    // back. For the empty row the key exists with an empty value, and ReadNumber still gives its
    // default, unlike ReadText, which returns a stored empty text.
    store.WriteText("WinPosX", text.toStdString());
    QCOMPARE(store.ReadNumber("WinPosX", 200), expected);
    // WinPosY was not written, so a missing key gives the caller's default, here a negative one.
    QCOMPARE(store.ReadNumber("WinPosY", -3), -3);
}

void TestStorageReading::readTextsGivesWhatEachReadTextGives()
{
    QTemporaryDir dir;
    TXMLPropStorage store = storeIn(dir);
    // settingsFile gets its values already escaped, hence the &amp; that reads back as a plain
    // ampersand.
    QVERIFY(writeBytes(
        dir.filePath("huelark.cfg"),
        settingsFile(
            {{"Color", "#12AB34"}, {"Color1Name", ""}, {"WinPosX", "7"}, {"Hint", "a &amp; b"}})));
    // Stored, stored empty, stored with a reference, missing, and asked twice.
    const std::vector<KeyValue> asked{{"Color1Name", "unused"}, {"Hint", "unused"},
                                      {"Color", "#000000"},     {"Missing", "fallback"},
                                      {"WinPosX", "0"},         {"Color", "other"}};
    const std::vector<std::string> values = store.ReadTexts(asked);
    // The sizes are compared first because the loop indexes values by the positions in asked.
    QCOMPARE(values.size(), asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i)
        QCOMPARE(values[i], store.ReadText(asked[i].key, asked[i].value));
    // The literal list catches an error that ReadTexts and ReadText would share. A stored empty
    // text beats the default "unused", and the second request for Color gets the stored value too.
    QCOMPARE(values,
             (std::vector<std::string>{"", "a & b", "#12AB34", "fallback", "7", "#12AB34"}));

    // The same store object must notice that the file is gone. Each request then falls back to its
    // own default, so the two requests for Color give "#000000" and "other".
    QVERIFY(QFile::remove(dir.filePath("huelark.cfg")));
    QCOMPARE(store.ReadTexts(asked),
             (std::vector<std::string>{"unused", "unused", "#000000", "fallback", "0", "other"}));
}

void TestStorageReading::missingFileReadsDefaultsAndCreatesNothing()
{
    QTemporaryDir dir;
    // The const store also makes the compiler check that Restore and the reads can be called on a
    // const object.
    const TXMLPropStorage store = storeIn(dir);
    store.Restore();
    QCOMPARE(store.ReadText("Color", "#000000"), std::string("#000000"));
    QCOMPARE(store.ReadNumber("WinPosX", 200), 200);
    // Neither the settings file nor any temporary file may appear merely because something was
    // read.
    QVERIFY(entriesOf(dir.path()).isEmpty());
}

void TestStorageReading::directoryCountsAsNoFile()
{
    QTemporaryDir dir;
    // Reads treat a folder at the file's name like a missing file and give defaults, but a write
    // cannot put a file there and reports that it cannot create it.
    QVERIFY(QDir(dir.path()).mkdir("huelark.cfg"));
    TXMLPropStorage store = storeIn(dir);
    store.Restore();
    QCOMPARE(store.ReadNumber("WinPosY", 200), 200);
    QCOMPARE(errorOf([&] { store.WriteText("Color", "#000000"); }),
             std::string("Unable to create file \"huelark.cfg\""));
}

void TestStorageReading::relativeNameFollowsTheCurrentDirectory()
{
    QTemporaryDir first;
    QTemporaryDir second;
    // The current directory belongs to the whole process, so it is remembered here and put back
    // for the tests that follow.
    const QString before = QDir::currentPath();
    // Made without storeIn, so no BaseDirectory is given and the relative name depends on the
    // current directory alone.
    TXMLPropStorage store;
    store.FileName = "huelark.cfg";
    QVERIFY(QDir::setCurrent(first.path()));
    store.WriteText("Color", "first");
    QVERIFY(QDir::setCurrent(second.path()));
    // The path is worked out anew at each call: after the change of directory the value written in
    // the first folder is no longer found.
    QCOMPARE(store.ReadText("Color", "none"), std::string("none"));
    QCOMPARE(store.ResolvedPath(), second.filePath("huelark.cfg").toStdString());
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(readBytes(first.filePath("huelark.cfg")), settingsFile({{"Color", "first"}}));

    // With a BaseDirectory the name is joined to that folder, although the current directory is
    // now a different one. An absolute FileName, set next, is used as it stands and the
    // BaseDirectory has no effect.
    store.BaseDirectory = second.path().toStdString();
    QCOMPARE(store.ResolvedPath(), second.filePath("huelark.cfg").toStdString());
    store.FileName = first.filePath("huelark.cfg").toStdString();
    QCOMPARE(store.ResolvedPath(), store.FileName);
}

// Positions are where expat stops: a token's start, for a refused
// external subset the character after the DOCTYPE's name and external
// identifier, for an entity declaration or an attribute default the start
// of its value.
void TestStorageReading::parseErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    // Lines and columns count from 1: in the NUL row the eight characters of the opening tag put
    // the bad byte at column 9.
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("reason");
    // The reason is asked of the library itself, so the rows do not depend on how the installed
    // expat words its messages.
    const auto expat = [](XML_Error code) { return QByteArray(XML_ErrorString(code)); };
    const QByteArray noEntities = "entity declarations are not allowed";
    const QByteArray noExternal = "external document type definitions are not allowed";

    QTest::newRow("empty file") << QByteArray() << 1 << 1 << expat(XML_ERROR_NO_ELEMENTS);
    QTest::newRow("truncated") << kDeclaration + "<CONFIG>\r\n  <root a=\"1\"/>\r\n"
                               << 4 << 1 << expat(XML_ERROR_NO_ELEMENTS);
    QTest::newRow("cut inside a value")
        << kDeclaration + "<CONFIG><root a=\"1" << 2 << 9 << expat(XML_ERROR_UNCLOSED_TOKEN);
    // The closing tag starts at column 8, but a mismatch is reported at its name, two characters
    // further on.
    QTest::newRow("mismatched tag")
        << QByteArray("<CONFIG>\n<root/></config>") << 2 << 10 << expat(XML_ERROR_TAG_MISMATCH);
    // The length of 18 is needed because a plain string literal would end at the NUL: 8 bytes
    // before it, the NUL, and 9 after it.
    QTest::newRow("NUL byte") << QByteArray("<CONFIG>\0</CONFIG>", 18) << 1 << 9
                              << expat(XML_ERROR_INVALID_TOKEN);
    QTest::newRow("invalid UTF-8") << QByteArray("<CONFIG><root a=\"\xFF\"/></CONFIG>") << 1 << 18
                                   << expat(XML_ERROR_INVALID_TOKEN);
    // Here the position is the start of the whole root tag, not of the reference inside its value.
    QTest::newRow("undefined entity") << QByteArray("<CONFIG><root a=\"&lol;\"/></CONFIG>") << 1
                                      << 9 << expat(XML_ERROR_UNDEFINED_ENTITY);
    // The three bytes of the mark count as one character, which puts the junk at column 2.
    QTest::newRow("byte-order mark then junk")
        << QByteArray("\xEF\xBB\xBFjunk") << 1 << 2 << expat(XML_ERROR_SYNTAX);
    // Expanded, c would be 10 * 10 * 10 = 1000 letters. Parsing stops at the declaration of a,
    // before anything is expanded: 18 characters up to the bracket and 12 up to the opening quote
    // make column 30.
    QTest::newRow("entity expansion bomb")
        << kDeclaration + "<!DOCTYPE CONFIG [<!ENTITY a \"aaaaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                          "<CONFIG><root a=\"&c;\"/></CONFIG>"
        << 2 << 30 << noEntities;
    QTest::newRow("an entity declared, never used")
        << QByteArray("<!DOCTYPE CONFIG [\n<!ENTITY a \"x\">]><CONFIG/>") << 2 << 12 << noEntities;
    QTest::newRow("a parameter entity declared")
        << QByteArray("<!DOCTYPE CONFIG [<!ENTITY % p \"x\">]><CONFIG/>") << 1 << 32 << noEntities;
    // A default would give root a Color that no tag in the file states. The #IMPLIED declaration
    // in documentTypeDeclarationIsRead_data carries no value and is accepted.
    QTest::newRow("an attribute default")
        << QByteArray("<!DOCTYPE CONFIG [<!ATTLIST root Color CDATA \"#FF0000\">]><CONFIG/>") << 1
        << 46 << QByteArray("attribute defaults are not allowed");
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE CONFIG SYSTEM \"file:///etc/passwd\"><CONFIG/>") << 1 << 45
        << noExternal;
    QTest::newRow("public external subset")
        << QByteArray("<!DOCTYPE CONFIG PUBLIC \"-//Huelark//EN\" \"config.dtd\"><CONFIG/>") << 1
        << 54 << noExternal;
    // The internal subset does not make the external one acceptable; the error stands at the
    // opening bracket, where the external identifier has just ended.
    QTest::newRow("external subset beside an internal one")
        << QByteArray("<!DOCTYPE CONFIG SYSTEM \"config.dtd\" [<!ELEMENT CONFIG ANY>]><CONFIG/>")
        << 1 << 38 << noExternal;
}

// Every operation reports the parse error alike, names the file as a
// "file:" address of its absolute path, and leaves the file untouched.
void TestStorageReading::parseErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QByteArray, reason);
    // The blank, the é and the percent sign in the folder's name make the expected address need
    // escapes: %20, %C3%A9 and %25. The slashes are exempted from encoding below.
    QTemporaryDir dir(QDir::tempPath() + "/store errors é%-XXXXXX");
    const QString path = dir.filePath("huelark.cfg");
    QVERIFY(writeBytes(path, content));
    // The file's age is set before the operations and checked after them, since comparing the
    // bytes alone would miss a rewrite with the same content.
    QVERIFY(ageFile(path));
    const QByteArray expected = "In 'file://" + QUrl::toPercentEncoding(path, "/") + "' (line " +
                                QByteArray::number(line) + " pos " + QByteArray::number(column) +
                                "): " + reason;
    for (const auto& operation : allOperations()) {
        // A new store for each operation, so that none can lean on what an earlier one has read.
        TXMLPropStorage store = storeIn(dir);
        QCOMPARE(bytesOf(errorOf([&] { operation(store); })), expected);
    }
    QCOMPARE(readBytes(path), content);
    QVERIFY(isAged(path));
}

// A document type declaration without entities or an external subset is
// plain XML that other tools write; its values are read and written back.
void TestStorageReading::documentTypeDeclarationIsRead_data()
{
    QTest::addColumn<QByteArray>("doctype");
    QTest::newRow("bare") << QByteArray("<!DOCTYPE CONFIG>\r\n");
    QTest::newRow("empty internal subset") << QByteArray("<!DOCTYPE CONFIG []>");
    QTest::newRow("element and attribute declarations, a comment")
        << QByteArray("<!DOCTYPE CONFIG [\n  <!ELEMENT CONFIG (root)>\n"
                      "  <!ATTLIST root Color CDATA #IMPLIED>\n  <!-- the settings -->\n]>\n");
    // Whether the declared name matches the document element is a question of validity, which
    // expat does not check; the store looks only at the element itself.
    QTest::newRow("naming another element") << QByteArray("<!DOCTYPE settings>");
}

void TestStorageReading::documentTypeDeclarationIsRead()
{
    QFETCH(QByteArray, doctype);
    QTemporaryDir dir;
    const QString path = dir.filePath("huelark.cfg");
    QVERIFY(writeBytes(path, kDeclaration + doctype +
                                 "<CONFIG>\r\n  <root Color=\"#FF6600\" WinPosX=\"12\" "
                                 "Color1Name=\"#00FF00 Grass &amp; leaves\"/>\r\n</CONFIG>\r\n"));
    TXMLPropStorage store = storeIn(dir);
    store.Restore();
    QCOMPARE(store.ReadText("Color", "#000000"), std::string("#FF6600"));
    QCOMPARE(store.ReadNumber("WinPosX", 200), 12);
    QCOMPARE(store.ReadText("Color1Name", ""), std::string("#00FF00 Grass & leaves"));
    QCOMPARE(store.ReadText("Color2", "#FFFF00"), std::string("#FFFF00"));
    store.WriteText("Color", "#123456");
    // The expected file is the same for every row: the write changes Color, keeps the other values
    // in their order, escapes the ampersand again and does not carry the document type declaration
    // over.
    QCOMPARE(readBytes(path), settingsFile({{"Color", "#123456"},
                                            {"WinPosX", "12"},
                                            {"Color1Name", "#00FF00 Grass &amp; leaves"}}));
}

void TestStorageReading::wrongDocumentElement_data()
{
    QTest::addColumn<QByteArray>("content");
    // XML names are case-sensitive, so config is not CONFIG. The last row shows that a CONFIG
    // deeper in the tree is not searched for.
    QTest::newRow("other case") << QByteArray("<config><root Color=\"#FF0000\"/></config>");
    QTest::newRow("root as document element") << QByteArray("<root Color=\"#FF0000\"/>");
    QTest::newRow("CONFIG one level down")
        << QByteArray("<settings><CONFIG><root Color=\"#FF0000\"/></CONFIG></settings>");
}

void TestStorageReading::wrongDocumentElement()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("huelark.cfg");
    QVERIFY(writeBytes(path, content));
    for (const auto& operation : allOperations()) {
        TXMLPropStorage store = storeIn(dir);
        QCOMPARE(errorOf([&] { operation(store); }),
                 std::string("XML file has wrong root element name"));
    }
    // The writes among the operations must fail before they replace a file that belongs to
    // something else.
    QCOMPARE(readBytes(path), content);
}

// A FIFO exists but cannot be read as a file, even by root.
void TestStorageReading::unopenableFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huelark.cfg");
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a store
    // that simply opened it would hang this test. The writes report the failed open too, because
    // they read first.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    for (const auto& operation : allOperations()) {
        TXMLPropStorage store = storeIn(dir);
        QCOMPARE(errorOf([&] { operation(store); }),
                 std::string("Unable to open file \"huelark.cfg\""));
    }
}

void TestStorageReading::uncreatableFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("rootNodePath");
    QTest::addColumn<QString>("key");
    // The file named plain is created by the test itself, so it stands where this path needs a
    // folder.
    QTest::newRow("under a regular file") << "plain/huelark.cfg"
                                          << "root"
                                          << "Color";
    QTest::newRow("missing folder") << "missing/huelark.cfg"
                                    << "root"
                                    << "Color";
    // Keys become attribute names, so a key that XML does not allow as a name (with a blank,
    // empty, or starting with a digit) must fail instead of producing a file that cannot be
    // parsed.
    QTest::newRow("key with a blank") << "huelark.cfg"
                                      << "root"
                                      << "Color 1";
    QTest::newRow("empty key") << "huelark.cfg"
                               << "root"
                               << "";
    QTest::newRow("key starting with a digit") << "huelark.cfg"
                                               << "root"
                                               << "1Color";
    // RootNodePath becomes an element name; written out unchecked, this one would close its own
    // tag.
    QTest::newRow("root name with markup") << "huelark.cfg"
                                           << "root/>"
                                           << "Color";
}

void TestStorageReading::uncreatableFile()
{
    QFETCH(QString, fileName);
    QFETCH(QString, rootNodePath);
    QFETCH(QString, key);
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath("plain"), "not a folder"));
    // The message carries the name as it was set in FileName, not the resolved path.
    const std::string expected = "Unable to create file \"" + fileName.toStdString() + "\"";
    TXMLPropStorage store = storeIn(dir, fileName.toStdString());
    store.RootNodePath = rootNodePath.toStdString();
    QCOMPARE(errorOf([&] { store.WriteText(key.toStdString(), "#000000"); }), expected);
    QCOMPARE(errorOf([&] { store.WriteNumber(key.toStdString(), 1); }), expected);
    QCOMPARE(errorOf([&] { store.ReplaceAll({{key.toStdString(), "x"}}); }), expected);
    // Three failed writes leave no settings file, no temporary file and no newly made "missing"
    // folder.
    QCOMPARE(entriesOf(dir.path()), QStringList{"plain"});
}

// Expat takes U+00AA as a name character in an ISO-8859-1 file but not in
// UTF-8, so such a file reads but cannot be written back as it is.
void TestStorageReading::nameThatIsNoNameInUtf8IsNotWrittenBack()
{
    const QByteArray content = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                               "<CONFIG><root n\xAA=\"\xE9\" Color=\"#111111\"/></CONFIG>";
    QTemporaryDir dir;
    const QString path = dir.filePath("huelark.cfg");
    QVERIFY(writeBytes(path, content));
    TXMLPropStorage store = storeIn(dir);
    // The store speaks UTF-8 whatever the file's encoding: the byte AA in the name is asked for as
    // C2 AA, and the value E9 comes back as C3 A9.
    QCOMPARE(store.ReadText("n\xC2\xAA", ""), std::string("\xC3\xA9"));
    // Only Color is being set, but a write carries the other attributes over as well, so the one
    // name that cannot be written makes the whole write fail.
    QCOMPARE(errorOf([&] { store.WriteText("Color", "#222222"); }),
             std::string("Unable to create file \"huelark.cfg\""));
    QCOMPARE(readBytes(path), content);
    QCOMPARE(entriesOf(dir.path()), QStringList{"huelark.cfg"});
}

void TestStorageReading::deepNestingIsRefused_data()
{
    QTest::addColumn<bool>("closed");
    // The unclosed form must give the nesting error and not the one for a file that ends early,
    // which shows that the depth is checked while parsing and not after it.
    QTest::newRow("unclosed") << false;
    QTest::newRow("closed") << true;
}

void TestStorageReading::deepNestingIsRefused()
{
    QFETCH(bool, closed);
    constexpr int depth = 100000;
    QByteArray content = "<CONFIG>";
    content += QByteArray("<a>").repeated(depth);
    if (closed) {
        content += QByteArray("</a>").repeated(depth);
        content += "</CONFIG>";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("huelark.cfg");
    QVERIFY(writeBytes(path, content));
    TXMLPropStorage store = storeIn(dir);
    const QByteArray error = bytesOf(errorOf([&] { store.WriteText("Color", "x"); }));
    // The position in the message depends on where the depth limit lies, so only the parts around
    // it are compared.
    QVERIFY2(error.startsWith("In 'file://") && error.endsWith("): elements nested too deeply"),
             error.constData());
    QCOMPARE(readBytes(path), content);
}

void TestStorageReading::hugeAttributeValueIsRead()
{
    // As long as fits within the size limit.
    const QByteArray middle(static_cast<qsizetype>(kMaxStoreFileSize) - 4098, 'x');
    const QByteArray value = '<' + middle + '"';
    // The two references take 10 bytes, so the escaped value is 4088 bytes below the limit. That
    // remainder has to hold the rest of the file, including the Color added below.
    const QByteArray escaped = "&lt;" + middle + "&quot;";
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath("huelark.cfg"), settingsFile({{"Color1Name", escaped}})));
    TXMLPropStorage store = storeIn(dir);
    QCOMPARE(bytesOf(store.ReadText("Color1Name", "")), value);
    // Setting another key rewrites the file, so the huge value has to survive being escaped and
    // written as well as being read.
    store.WriteText("Color", "#000000");
    QCOMPARE(bytesOf(store.ReadText("Color1Name", "")), value);
}

// Runs the tests without creating an application object; they need files and paths but no event
// loop.
QTEST_APPLESS_MAIN(TestStorageReading)
#include "tst_storagereading.moc"
