// SPDX-License-Identifier: MIT
// The bounds of the store: files too large or too complex to be settings
// are refused before they cost time or memory and never written, a palette
// is taken in only where the settings file can hold it again, and the
// temporary files of saves that were killed do not pile up beside the
// settings.
#include "common/settingsfile.h"
#include "storage/settingskeys.h"
#include "storage/xmlpropstorage.h"
#include "storage/xmlreader.h"
#include "storagetesthelpers.h"

#include <QtTest>

#include <limits>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace storagetest;

namespace {

const WrittenAttributes kColor{{"Color", "#123456"}};

// A process id that no process has: a child that has already been reaped.
pid_t deadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

class TestStorageLimits : public QObject {
    Q_OBJECT
private slots:
    void fileLimits_data();
    void fileLimits();
    void savesStayWithinLimit_data();
    void savesStayWithinLimit();
    void staleTempFiles_data();
    void staleTempFiles();
};

void TestStorageLimits::fileLimits_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("sparseSize"); // > 0: an empty file of that size
    QTest::addColumn<QByteArray>("reason"); // empty: the file reads
    QTest::addColumn<bool>("paletteFits");  // its palette may be taken in
    // A file with Color and a Color1Name of that many letters.
    const auto named = [](qsizetype nameSize) {
        WrittenAttributes attributes = kColor;
        attributes.append({"Color1Name", QByteArray(nameSize, 'x')});
        return settingsFile(attributes);
    };
    // The same, padded to a file of that size.
    const auto padded = [&](qsizetype size) { return named(size - named(0).size()); };
    const qsizetype limit = static_cast<qsizetype>(kMaxStoreFileSize);
    QTest::newRow("at the size limit") << padded(limit) << qint64(0) << QByteArray() << false;
    // Import's case: with the window position the settings would not fit.
    QTest::newRow("a palette file a byte under the limit")
        << padded(limit - 1) << qint64(0) << QByteArray() << false;
    // The longest Color1Name the settings file holds with the widest
    // position: the default file's bytes with both positions at
    // -2147483648 (eight digits more each) and this name for the default's.
    const QByteArray defaults = readBytes(QFINDTESTDATA("../fixtures/default.cfg"));
    QVERIFY(defaults.contains("WinPosX=\"200\" WinPosY=\"200\"") &&
            defaults.contains("Color1Name=\"#00FF00 Green\""));
    const qsizetype longestName =
        limit - (defaults.size() + 2 * 8 - qsizetype(sizeof "#00FF00 Green" - 1));
    QTest::newRow("a palette the settings just hold")
        << named(longestName) << qint64(0) << QByteArray() << true;
    QTest::newRow("a palette a byte longer")
        << named(longestName + 1) << qint64(0) << QByteArray() << false;
    QTest::newRow("a byte over it") << padded(limit + 1) << qint64(0)
                                    << QByteArray("(line 1 pos 1): file is too large") << false;
    QTest::newRow("3 GB, sparse") << QByteArray() << (qint64(3) << 30)
                                  << QByteArray("(line 1 pos 1): file is too large") << false;
    QTest::newRow("200 GB, sparse") << QByteArray() << (qint64(200) << 30)
                                    << QByteArray("(line 1 pos 1): file is too large") << false;
    const auto items = static_cast<int>(kMaxDocumentItems);
    QTest::newRow("as many elements as allowed")
        << settingsDocument({elementLine("root", kColor), QByteArray("<a/>").repeated(items - 3)})
        << qint64(0) << QByteArray() << true;
    QTest::newRow("many small elements")
        << settingsDocument({elementLine("root", kColor), QByteArray("<a/>").repeated(items)})
        << qint64(0) << QByteArray("too many elements and attributes") << false;
    WrittenAttributes attributes = kColor;
    for (int i = 0; i < items; ++i)
        attributes.append({"a" + QByteArray::number(i), QByteArray()});
    QTest::newRow("many attributes") << settingsFile(attributes) << qint64(0)
                                     << QByteArray("too many elements and attributes") << false;
}

// Every operation refuses such a file with the parse-error form, the file
// stays as it was, and one within the bounds reads as usual. Its palette is
// taken in only where the settings file could hold it again.
void TestStorageLimits::fileLimits()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, sparseSize);
    QFETCH(QByteArray, reason);
    QFETCH(bool, paletteFits);
    QTemporaryDir dir;
    const QString path = dir.filePath("huelark.cfg");
    QVERIFY(writeBytes(path, content));
    if (sparseSize > 0 && ::truncate(QFile::encodeName(path).constData(), sparseSize) != 0)
        QSKIP("this file system holds no file that large");
    TXMLPropStorage store = storeIn(dir);
    if (reason.isEmpty()) {
        QCOMPARE(store.ReadText("Color", ""), std::string("#123456"));
        PaletteValues palette;
        const std::string error = errorOf([&] { palette = ReadPalette(store); });
        QCOMPARE(error, paletteFits
                            ? std::string()
                            : std::string("The colors and names in \"huelark.cfg\" are "
                                          "too long: the settings file could not hold them"));
        // What was taken in can be written back, the window anywhere.
        const std::int32_t widest = std::numeric_limits<std::int32_t>::min();
        if (paletteFits)
            QCOMPARE(
                errorOf([&] { WriteSettings(store, settingsIn(dir), widest, widest, palette); }),
                std::string());
        return;
    }
    const QByteArray url = "In 'file://" + QFile::encodeName(path) + "' (line ";
    for (const std::string& error :
         {errorOf([&] { store.Restore(); }), errorOf([&] { store.ReadText("Color", ""); }),
          errorOf([&] { store.WriteText("Color", "#000000"); })}) {
        const QByteArray text = bytesOf(error);
        QVERIFY2(text.startsWith(url) && text.endsWith(reason), text.constData());
    }
    QCOMPARE(statOf(path).st_size, sparseSize > 0 ? sparseSize : content.size());
    if (sparseSize == 0)
        QCOMPARE(readBytes(path), content);
}

void TestStorageLimits::savesStayWithinLimit_data()
{
    QTest::addColumn<bool>("replaceAll"); // else one WriteText a value
    QTest::addColumn<int>("excess");      // bytes the new file would be over the limit
    QTest::newRow("WriteText, at the limit") << false << 0;
    QTest::newRow("WriteText, a byte over") << false << 1;
    QTest::newRow("ReplaceAll, at the limit") << true << 0;
    QTest::newRow("ReplaceAll, a byte over") << true << 1;
}

// A save never writes a file that the next read would refuse as too large:
// it fails instead and the old file stays.
void TestStorageLimits::savesStayWithinLimit()
{
    QFETCH(bool, replaceAll);
    QFETCH(int, excess);
    QTemporaryDir dir;
    const QString path = dir.filePath("huelark.cfg");
    TXMLPropStorage store = storeIn(dir);
    const auto save = [&](const std::string& name) {
        if (replaceAll) {
            store.ReplaceAll({{"Color", "#123456"}, {"Color1Name", name}});
        } else {
            store.WriteText("Color", "#123456");
            store.WriteText("Color1Name", name);
        }
    };
    save("");
    const QByteArray before = readBytes(path);
    const std::string name(kMaxStoreFileSize - static_cast<std::size_t>(before.size()) + excess,
                           'x');
    const std::string error = errorOf([&] { save(name); });
    if (excess > 0) {
        QCOMPARE(error, std::string("Unable to create file \"huelark.cfg\""));
        QCOMPARE(readBytes(path), before);
    } else {
        QCOMPARE(error, std::string());
        QCOMPARE(statOf(path).st_size, static_cast<off_t>(kMaxStoreFileSize));
        QCOMPARE(store.ReadText("Color1Name", ""), name);
    }
}

void TestStorageLimits::staleTempFiles_data()
{
    QTest::addColumn<QByteArray>("name"); // %1: a process id
    QTest::addColumn<bool>("live");       // the process id is of a running process
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<bool>("removed");
    QTest::newRow("killed save") << QByteArray(".huelark.cfg.%1.0.1a2b.tmp") << false << 0 << false
                                 << true;
    QTest::newRow("old, process id in use again")
        << QByteArray(".huelark.cfg.%1.3.ff.tmp") << true << 120 << false << true;
    QTest::newRow("save running in another copy")
        << QByteArray(".huelark.cfg.%1.0.1a2b.tmp") << true << 0 << false << false;
    QTest::newRow("another file's")
        << QByteArray(".palette.hlk.%1.0.1a2b.tmp") << false << 0 << false << false;
    QTest::newRow("not our pattern")
        << QByteArray(".huelark.cfg.%1.notes.tmp") << false << 0 << false << false;
    QTest::newRow("another user's")
        << QByteArray(".huelark.cfg.%1.0.1a2b.tmp") << false << 0 << true << false;
}

// A save removes the temporary files of earlier saves of its file that can
// no longer finish, and nothing else.
void TestStorageLimits::staleTempFiles()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, live);
    QFETCH(int, ageSeconds);
    QFETCH(bool, otherOwner);
    QFETCH(bool, removed);
    if (otherOwner && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    QTemporaryDir dir;
    const pid_t pid = live ? ::getppid() : deadPid();
    const QString leftover = dir.filePath(QString::fromLatin1(name).arg(pid));
    QVERIFY(writeBytes(leftover, QByteArray(1024, 'x')));
    const QByteArray file = QFile::encodeName(leftover);
    if (otherOwner)
        QCOMPARE(::chown(file.constData(), 65534, 65534), 0);
    if (ageSeconds > 0) {
        const struct timeval now = {::time(nullptr) - ageSeconds, 0};
        const struct timeval times[2] = {now, now};
        QCOMPARE(::utimes(file.constData(), times), 0);
    }
    TXMLPropStorage store = storeIn(dir);
    store.ReplaceAll({{"Color", "#111111"}});
    QCOMPARE(QFile::exists(leftover), !removed);
    QCOMPARE(entriesOf(dir.path()).size(), removed ? 1 : 2);
}

QTEST_APPLESS_MAIN(TestStorageLimits)
#include "tst_storagelimits.moc"
