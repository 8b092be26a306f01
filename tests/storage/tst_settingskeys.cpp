// SPDX-License-Identifier: MIT
// The key table and the close sequence that writes the settings file.
#include "storage/settingskeys.h"
#include "storagetesthelpers.h"

#include <QtTest>

using namespace storagetest;

namespace {

PaletteValues factoryPalette()
{
    PaletteValues palette;
    palette.webText = kDefaultColor;
    for (int i = 0; i < kBoxCount; ++i) {
        palette.boxes[i] = {kBoxKeys[i].defaultColor, kBoxKeys[i].defaultName};
    }
    return palette;
}

QStringList keysOf(const std::vector<KeyValue>& values)
{
    QStringList keys;
    for (const KeyValue& entry : values) {
        keys << QString::fromStdString(entry.key);
    }
    return keys;
}

} // namespace

class TestSettingsKeys : public QObject {
    Q_OBJECT
private slots:
    void keysInWriteOrder();
    void defaultSettingsFileIsByteExact();
    void writeSettingsGoesBackToTheSettingsFile();
    void writtenSettingsReadBack();
};

void TestSettingsKeys::keysInWriteOrder()
{
    PaletteValues palette = factoryPalette();
    palette.webText = "typed";
    palette.boxes[2] = {"#010203", "#010203 Mine"};
    const std::vector<KeyValue> paletteKeys = PaletteKeyValues(palette);
    QStringList expected{"Color"};
    for (int i = 1; i <= kBoxCount; ++i) {
        expected << QString("Color%1").arg(i);
    }
    for (int i = 1; i <= kBoxCount; ++i) {
        expected << QString("Color%1Name").arg(i);
    }
    QCOMPARE(keysOf(paletteKeys), expected);
    QCOMPARE(paletteKeys[0].value, std::string("typed"));
    QCOMPARE(paletteKeys[3].value, std::string("#010203"));
    QCOMPARE(paletteKeys[13].value, std::string("#010203 Mine"));

    const std::vector<KeyValue> settingsKeys = SettingsKeyValues(-8, 1080, palette);
    QCOMPARE(keysOf(settingsKeys), QStringList({"WinPosX", "WinPosY"}) + expected);
    QCOMPARE(settingsKeys[0].value, std::string("-8"));
    QCOMPARE(settingsKeys[1].value, std::string("1080"));
    QVERIFY(std::equal(paletteKeys.begin(), paletteKeys.end(), settingsKeys.begin() + 2));
}

void TestSettingsKeys::defaultSettingsFileIsByteExact()
{
    const QString fixture = QFINDTESTDATA("../fixtures/default.cfg");
    QVERIFY(!fixture.isEmpty());
    QTemporaryDir dir;
    TXMLPropStorage store = storeIn(dir);
    WriteSettings(store, kDefaultWinPos, kDefaultWinPos, factoryPalette());
    QCOMPARE(readBytes(dir.filePath("huelark.cfg")), readBytes(fixture));
}

void TestSettingsKeys::writeSettingsGoesBackToTheSettingsFile()
{
    QTemporaryDir dir;
    TXMLPropStorage store = storeIn(dir, "palette.hlk");
    store.WriteText("Color", "#123456");
    const QByteArray palette = readBytes(dir.filePath("palette.hlk"));
    QVERIFY(writeBytes(dir.filePath("huelark.cfg"),
                       "<CONFIG><root Obsolete=\"1\" WinPosX=\"5\"/><extra/></CONFIG>"));
    WriteSettings(store, 10, 20, factoryPalette());
    QCOMPARE(store.FileName, std::string(kSettingsFileName));
    QCOMPARE(readBytes(dir.filePath("palette.hlk")), palette);

    TXMLPropStorage fresh = storeIn(dir, "fresh.cfg");
    fresh.ReplaceAll(SettingsKeyValues(10, 20, factoryPalette()));
    QCOMPARE(readBytes(dir.filePath("huelark.cfg")), readBytes(dir.filePath("fresh.cfg")));
}

void TestSettingsKeys::writtenSettingsReadBack()
{
    PaletteValues palette = factoryPalette();
    palette.webText = "#12345";
    palette.boxes[0].hint = "#00FF00 \"Grün\" & <Blätter>";
    palette.boxes[9] = {"#ABCDEF", ""};
    QTemporaryDir dir;
    TXMLPropStorage store = storeIn(dir);
    WriteSettings(store, -1, 2, palette);
    QCOMPARE(store.ReadNumber(kKeyWinPosX, kDefaultWinPos), -1);
    QCOMPARE(store.ReadNumber(kKeyWinPosY, kDefaultWinPos), 2);
    for (const KeyValue& entry : PaletteKeyValues(palette)) {
        QCOMPARE(store.ReadText(entry.key, "missing"), entry.value);
    }
}

QTEST_APPLESS_MAIN(TestSettingsKeys)
#include "tst_settingskeys.moc"
