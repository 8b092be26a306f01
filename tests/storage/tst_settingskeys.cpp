// SPDX-License-Identifier: MIT
// The key table, where the settings file lives, the start-up's read of it
// and the close sequence that writes it.
#include "common/settingsfile.h"
#include "storage/settingskeys.h"
#include "storagetesthelpers.h"

#include <QtTest>

using namespace storagetest;

namespace {

// Baseline palette for the tests: the web text is kDefaultColor and each box takes the color and
// name of the kBoxKeys entry with the same index. Callers change a few fields of their own copy,
// so whatever they leave alone still has its default.
PaletteValues factoryPalette()
{
    PaletteValues palette;
    palette.webText = kDefaultColor;
    for (int i = 0; i < kBoxCount; ++i) {
        palette.boxes[i] = {kBoxKeys[i].defaultColor, kBoxKeys[i].defaultName};
    }
    return palette;
}

// Keeps the order and any duplicates, so comparing the result with an expected list checks the
// sequence and the count as well as the names.
QStringList keysOf(const std::vector<KeyValue>& values)
{
    QStringList keys;
    for (const KeyValue& entry : values) {
        keys << QString::fromStdString(entry.key);
    }
    return keys;
}

} // namespace

// The class has no fields and the slots hand nothing to one another, so they can be run singly or
// in another order. Qt Test pairs location_data with location by name and runs location once per
// row.
class TestSettingsKeys : public QObject {
    Q_OBJECT
private slots:
    void keysInWriteOrder();
    void defaultSettingsFileIsByteExact();
    void writeSettingsGoesBackToTheSettingsFile();
    void writtenSettingsReadBack();
    void location_data();
    void location();
    void earlierFileTakenOver();
    void closeMakesTheFolder();
};

void TestSettingsKeys::keysInWriteOrder()
{
    PaletteValues palette = factoryPalette();
    // Not a color at all: the web field's text has to come through as it was typed.
    palette.webText = "typed";
    palette.boxes[2] = {"#010203", "#010203 Mine"};
    const std::vector<KeyValue> paletteKeys = PaletteKeyValues(palette);
    QStringList expected{"Color"};
    // Key names count from 1 while the boxes array counts from 0, so boxes[2] is written as
    // Color3.
    for (int i = 1; i <= kBoxCount; ++i) {
        expected << QString("Color%1").arg(i);
    }
    // A loop of its own, because the names follow after the last color instead of alternating with
    // the colors.
    for (int i = 1; i <= kBoxCount; ++i) {
        expected << QString("Color%1Name").arg(i);
    }
    QCOMPARE(keysOf(paletteKeys), expected);
    QCOMPARE(paletteKeys[0].value, std::string("typed"));
    QCOMPARE(paletteKeys[3].value, std::string("#010203"));
    // Index 13 is Color3Name: Color at 0, the ten box colors at 1 to 10, then the names from 11,
    // so box 2 is at 11 + 2.
    QCOMPARE(paletteKeys[13].value, std::string("#010203 Mine"));

    // A negative position is valid input and must keep its sign in the text.
    const std::vector<KeyValue> settingsKeys = SettingsKeyValues(-8, 1080, palette);
    QCOMPARE(keysOf(settingsKeys), QStringList({"WinPosX", "WinPosY"}) + expected);
    QCOMPARE(settingsKeys[0].value, std::string("-8"));
    QCOMPARE(settingsKeys[1].value, std::string("1080"));
    // Skips the two position keys. The key comparison above has already shown that two more
    // entries exist here than in paletteKeys, so the range stays in bounds.
    QVERIFY(std::equal(paletteKeys.begin(), paletteKeys.end(), settingsKeys.begin() + 2));
}

void TestSettingsKeys::defaultSettingsFileIsByteExact()
{
    const QString fixture = QFINDTESTDATA("../fixtures/default.cfg");
    // QFINDTESTDATA gives an empty string when it finds nothing; stopping here tells a missing
    // fixture apart from wrong output.
    QVERIFY(!fixture.isEmpty());
    QTemporaryDir dir;
    TXMLPropStorage store = storeIn(dir);
    WriteSettings(store, settingsIn(dir), kDefaultWinPos, kDefaultWinPos, factoryPalette());
    QCOMPARE(readBytes(dir.filePath("huelark.cfg")), readBytes(fixture));
}

void TestSettingsKeys::writeSettingsGoesBackToTheSettingsFile()
{
    QTemporaryDir dir;
    // The store starts on a different file, so WriteSettings has to redirect it to the settings
    // file. If it did not, the palette file would be overwritten, which the byte comparison below
    // would show.
    TXMLPropStorage store = storeIn(dir, "palette.hlk");
    store.WriteText("Color", "#123456");
    const QByteArray palette = readBytes(dir.filePath("palette.hlk"));
    QVERIFY(writeBytes(dir.filePath("huelark.cfg"),
                       "<CONFIG><root Obsolete=\"1\" WinPosX=\"5\"/><extra/></CONFIG>"));
    WriteSettings(store, settingsIn(dir), 10, 20, factoryPalette());
    QCOMPARE(store.FileName, settingsIn(dir).file);
    QCOMPARE(readBytes(dir.filePath("palette.hlk")), palette);

    // The reference is written where no file existed before. Equal bytes therefore mean that
    // neither the Obsolete attribute nor the extra element survived in huelark.cfg.
    TXMLPropStorage fresh = storeIn(dir, "fresh.cfg");
    fresh.ReplaceAll(SettingsKeyValues(10, 20, factoryPalette()));
    QCOMPARE(readBytes(dir.filePath("huelark.cfg")), readBytes(dir.filePath("fresh.cfg")));
}

void TestSettingsKeys::writtenSettingsReadBack()
{
    PaletteValues palette = factoryPalette();
    // One digit short of a full color: unfinished input must be stored unchanged, not corrected or
    // replaced by a default.
    palette.webText = "#12345";
    // Quotes, an ampersand and angle brackets need escaping in an XML attribute, and the umlauts
    // test text beyond ASCII.
    palette.boxes[0].hint = "#00FF00 \"Grün\" & <Blätter>";
    palette.boxes[9] = {"#ABCDEF", ""};
    QTemporaryDir dir;
    TXMLPropStorage store = storeIn(dir);
    WriteSettings(store, settingsIn(dir), -1, 2, palette);
    QCOMPARE(store.ReadNumber(kKeyWinPosX, kDefaultWinPos), -1);
    QCOMPARE(store.ReadNumber(kKeyWinPosY, kDefaultWinPos), 2);
    for (const KeyValue& entry : PaletteKeyValues(palette)) {
        // The fallback "missing" tells an absent key from a stored empty value, such as the empty
        // name of box 9.
        QCOMPARE(store.ReadText(entry.key, "missing"), entry.value);
    }
}

void TestSettingsKeys::location_data()
{
    // A null QByteArray stands for an unset variable.
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("earlier");
    QTest::newRow("XDG_CONFIG_HOME")
        << QByteArray("/x/cfg") << QByteArray("/home/u") << "/x/cfg/huelark"
        << "/home/u/huelark.cfg";
    QTest::newRow("unset") << QByteArray() << QByteArray("/home/u") << "/home/u/.config/huelark"
                           << "/home/u/huelark.cfg";
    // Empty but not null, so location() passes a pointer to an empty string here, where the row
    // above passes nullptr. Both must lead to the same folder.
    QTest::newRow("empty") << QByteArray("") << QByteArray("/home/u") << "/home/u/.config/huelark"
                           << "/home/u/huelark.cfg";
    QTest::newRow("relative, so ignored")
        << QByteArray("cfg") << QByteArray("/home/u") << "/home/u/.config/huelark"
        << "/home/u/huelark.cfg";
    QTest::newRow("trailing slashes")
        << QByteArray("/x/cfg//") << QByteArray("/home/u/") << "/x/cfg/huelark"
        << "/home/u/huelark.cfg";
    // Dropping trailing slashes from "/" must still leave one leading slash: "/huelark", not
    // "//huelark" or "huelark".
    QTest::newRow("the root folder") << QByteArray("/") << QByteArray("/") << "/huelark"
                                     << "/huelark.cfg";
}

void TestSettingsKeys::location()
{
    QFETCH(QByteArray, configHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, folder);
    QFETCH(QString, earlier);
    // Tests isNull rather than isEmpty, since isEmpty would turn the "empty" row into a second
    // "unset" one.
    const SettingsLocation location = SettingsLocationFor(
        configHome.isNull() ? nullptr : configHome.constData(), home.constData());
    QCOMPARE(QString::fromStdString(location.folder), folder);
    QCOMPARE(QString::fromStdString(location.file), folder + "/huelark.cfg");
    QCOMPARE(QString::fromStdString(location.earlierFile), earlier);
}

// While the new file does not exist, the file earlier releases kept in the
// home folder gives the settings; the close writes the new file only, and
// from then on the new file is what counts.
void TestSettingsKeys::earlierFileTakenOver()
{
    QTemporaryDir home;
    // The config folder is not created, so the new settings file does not exist when the first
    // read runs.
    const SettingsLocation location =
        SettingsLocationFor(QFile::encodeName(home.filePath("config")).constData(),
                            QFile::encodeName(home.path()).constData());
    const QString earlier = home.filePath("huelark.cfg");
    // WinPosY and Color4 are left out on purpose: the checks below expect defaults for them next
    // to the values taken from this file.
    const QByteArray earlierBytes =
        settingsFile({{"Color", "#ABCDEF"}, {"Color3", "#010203"}, {"WinPosX", "-7"}});
    // The old time stamp exposes a rewrite even if it puts back identical bytes.
    QVERIFY(writeBytes(earlier, earlierBytes) && ageFile(earlier));

    TXMLPropStorage store;
    StoredSettings stored = ReadSettings(store, location);
    QCOMPARE(stored.left, -7);
    QCOMPARE(stored.top, kDefaultWinPos);
    QCOMPARE(stored.palette.webText, std::string("#ABCDEF"));
    QCOMPARE(stored.palette.boxes[2].colorWeb, std::string("#010203"));
    QCOMPARE(stored.palette.boxes[3].colorWeb, std::string(kBoxKeys[3].defaultColor));
    QCOMPARE(store.FileName, location.file);

    // A failure in the earlier file names that file, and the store still
    // names the new one afterwards.
    QVERIFY(writeBytes(earlier, "<CONFIG>"));
    const std::string error = errorOf([&] { ReadSettings(store, location); });
    QVERIFY2(error.find("file://" + earlier.toStdString()) != std::string::npos, error.c_str());
    QCOMPARE(store.FileName, location.file);
    // Puts the readable content back and ages the file again, because writing it has just renewed
    // the time stamp that isAged checks below.
    QVERIFY(writeBytes(earlier, earlierBytes) && ageFile(earlier));

    // Differs from the earlier file's #ABCDEF, so the last read shows which of the two files it
    // came from.
    stored.palette.webText = "#FEDCBA";
    QVERIFY(WriteSettings(store, location, 1, 2, stored.palette));
    QCOMPARE(readBytes(earlier), earlierBytes);
    QVERIFY(isAged(earlier));
    // The full listing also shows that no temporary file was left in the home folder.
    QCOMPARE(entriesOf(home.path()), QStringList({"config", "huelark.cfg"}));
    QCOMPARE(ReadSettings(store, location).palette.webText, std::string("#FEDCBA"));
}

// The first close makes the folder and any missing folder above it, open
// to the user alone; a folder that cannot be made fails the close naming
// the whole path.
void TestSettingsKeys::closeMakesTheFolder()
{
    QTemporaryDir dir;
    // Neither a nor a/b exists yet, so the close has three levels to make: a, a/b and a/b/huelark.
    const SettingsLocation location =
        SettingsLocationFor(QFile::encodeName(dir.filePath("a/b")).constData(),
                            QFile::encodeName(dir.path()).constData());
    TXMLPropStorage store;
    QVERIFY(WriteSettings(store, location, 1, 2, factoryPalette()));
    // The mask 07777 drops the file type bits but keeps set-id and sticky bits, so a stray one of
    // those would fail the comparison too.
    for (const QString& folder :
         {dir.filePath("a"), dir.filePath("a/b"), dir.filePath("a/b/huelark")})
        QCOMPARE(statOf(folder).st_mode & 07777, 0700U);
    QVERIFY(readBytes(QString::fromStdString(location.file)).contains("WinPosY=\"2\""));

    // An ordinary file stands where a folder is needed, so making the huelark folder below it
    // fails even for root, which permission bits would not stop.
    QVERIFY(writeBytes(dir.filePath("file"), "x"));
    const SettingsLocation blocked =
        SettingsLocationFor(QFile::encodeName(dir.filePath("file")).constData(), "/");
    QCOMPARE(errorOf([&] { WriteSettings(store, blocked, 1, 2, factoryPalette()); }),
             "Unable to create file \"" + blocked.file + "\"");
}

// Makes a main() without an application object; these tests run no event loop.
QTEST_APPLESS_MAIN(TestSettingsKeys)
#include "tst_settingskeys.moc"
