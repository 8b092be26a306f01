// SPDX-License-Identifier: MIT
// How a save treats the file system: atomic replacement, kept metadata,
// links, read-only files, a full disk and a process killed mid-save.
#include "storage/xmlpropstorage.h"
#include "storagetesthelpers.h"

#include <QDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace storagetest;

namespace {

// A small tmpfs mounted on a folder of its own for one test, so that a full
// disk or a folder with no free inode can be made without touching
// anything else.
class TmpfsMount {
public:
    // Tries the mount and records the outcome instead of failing: mounting normally needs root
    // rights, so a caller has to ask mounted() and skip its test when it is false.
    explicit TmpfsMount(const char* options)
        : m_where(m_dir.filePath("disk")), m_encoded(QFile::encodeName(m_where))
    {
        m_mounted = QDir().mkpath(m_where) &&
                    ::mount("tmpfs", m_encoded.constData(), "tmpfs", 0, options) == 0;
    }
    // Runs before m_dir is destroyed, so the mount is gone by the time QTemporaryDir deletes the
    // folder beneath it. MNT_DETACH lets the unmount succeed even if a file on it is still open.
    ~TmpfsMount()
    {
        if (m_mounted) {
            ::umount2(m_encoded.constData(), MNT_DETACH);
        }
    }
    // A copy would unmount the same path a second time.
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    bool mounted() const { return m_mounted; }
    const QString& path() const { return m_where; }

private:
    // The declaration order matters: m_where is built from m_dir and m_encoded from m_where, and
    // members are initialised in this order whatever the constructor's list says.
    QTemporaryDir m_dir;
    QString m_where;
    QByteArray m_encoded;
    bool m_mounted = false;
};

// The immutable flag that chattr +i sets, cleared again however the test ends.
class ImmutableFlag {
public:
    // Tries to set the flag at once; isSet() tells whether that worked, since it takes a
    // privileged user and a file system that knows the flag.
    explicit ImmutableFlag(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_set = change(true);
    }
    // The kernel refuses to delete an immutable file, so the object has to be declared after the
    // QTemporaryDir holding the file; it is then destroyed first and the folder can be removed.
    ~ImmutableFlag()
    {
        if (m_set) {
            change(false);
        }
    }
    ImmutableFlag(const ImmutableFlag&) = delete;
    ImmutableFlag& operator=(const ImmutableFlag&) = delete;
    bool isSet() const { return m_set; }

private:
    // Reads the current flags, changes the one bit and writes them back, so the file's other
    // attributes stay as they were. Returns true only if every step worked.
    bool change(bool on)
    {
        // Read-only access is enough for both ioctl calls, and an open for writing would fail once
        // the flag is set, leaving no way to clear it.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        // The short circuit matters: if the flags could not be read, the value computed above
        // started from 0 and must not be written.
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        return done;
    }

    QByteArray m_path;
    bool m_set = false;
};

// The shared starting content. One key is the beginning of the other, so a lookup that matched
// only the start of a name would show up.
const std::vector<KeyValue> kValues{{"Color", "#111111"}, {"Color1", "#00FF00"}};

} // namespace

// Each test works in a temporary folder of its own, so the order they run in does not matter. A
// slot ending in _data supplies the rows for the test of the same name.
class TestStorageSaving : public QObject {
    Q_OBJECT
private slots:
    void saveReplacesTheFileInsteadOfRewritingIt();
    void unchangedWriteKeepsTheTimeStamp();
    void permissionsAndOwnerAreKept();
    void newFileFollowsTheUmask();
    void symbolicLinkStaysALink_data();
    void symbolicLinkStaysALink();
    void replaceAllEqualsDeleteThenWriteEach();
    void replaceAllDropsWhateverTheFileHeld_data();
    void replaceAllDropsWhateverTheFileHeld();
    void readOnlyFileIsLeftAlone_data();
    void readOnlyFileIsLeftAlone();
    void immutableFileIsLeftAlone_data();
    void immutableFileIsLeftAlone();
    void fullDiskKeepsTheOldFile();
    void folderWithoutRoomKeepsTheOldFile();
    void killDuringSaveLeavesOldOrNewContent();
};

void TestStorageSaving::saveReplacesTheFileInsteadOfRewritingIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huelark.cfg");
    TXMLPropStorage store = storeIn(dir);
    store.WriteText("Color", "#111111");
    const QByteArray before = readBytes(path);
    // A second name for the old file shows whether it was changed in place.
    QCOMPARE(::link(QFile::encodeName(path).constData(),
                    QFile::encodeName(dir.filePath("old")).constData()),
             0);
    store.WriteText("Color", "#222222");
    // A rewrite in place would show through the second name, because both names would still lead
    // to the same inode. After a replacement that name keeps the old inode and its old bytes.
    QCOMPARE(readBytes(dir.filePath("old")), before);
    QCOMPARE(store.ReadText("Color", ""), std::string("#222222"));
    // Also proves that no temporary file is left beside the two names.
    QCOMPARE(entriesOf(dir.path()), (QStringList{"huelark.cfg", "old"}));
}

void TestStorageSaving::unchangedWriteKeepsTheTimeStamp()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huelark.cfg");
    TXMLPropStorage store = storeIn(dir);
    store.WriteText("Color", "#111111");
    store.WriteNumber("WinPosX", -12);
    const QByteArray before = readBytes(path);
    QVERIFY(ageFile(path));
    // Both a text and a number repeat their stored value, so neither write may touch the file.
    store.WriteText("Color", "#111111");
    store.WriteNumber("WinPosX", -12);
    QVERIFY(isAged(path));
    QCOMPARE(readBytes(path), before);
    // The counter-check: one changed digit has to be written, which shows that isAged() can turn
    // false and the check above means something.
    store.WriteText("Color", "#111112");
    QVERIFY(!isAged(path));
}

void TestStorageSaving::permissionsAndOwnerAreKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huelark.cfg");
    TXMLPropStorage store = storeIn(dir);
    store.WriteText("Color", "#111111");
    const QByteArray name = QFile::encodeName(path);
    // An unusual mode, which a new file would not get by chance: the common umask 022 gives 0644.
    QCOMPARE(::chmod(name.constData(), 0604), 0);
    const bool root = ::geteuid() == 0;
    // Only root may give a file to another user, so the owner is checked only then.
    if (root) {
        QCOMPARE(::chown(name.constData(), 1234, 4321), 0);
    }
    store.WriteText("Color", "#222222");
    const struct stat status = statOf(path);
    QCOMPARE(status.st_mode & 07777, mode_t(0604));
    if (root) {
        QCOMPARE(status.st_uid, uid_t(1234));
        QCOMPARE(status.st_gid, gid_t(4321));
    }
}

void TestStorageSaving::newFileFollowsTheUmask()
{
    QTemporaryDir dir;
    // The umask belongs to the whole process, so it is put back before the comparison, which
    // leaves the function early on failure.
    const mode_t previous = ::umask(027);
    TXMLPropStorage store = storeIn(dir);
    store.WriteText("Color", "#111111");
    ::umask(previous);
    // A file asked for with mode 0666 under umask 027 gets 0666 & ~027 = 0640.
    QCOMPARE(statOf(dir.filePath("huelark.cfg")).st_mode & 07777, mode_t(0640));
}

void TestStorageSaving::symbolicLinkStaysALink_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("chained");
    QTest::newRow("to a file") << true << false;
    QTest::newRow("dangling") << false << false;
    QTest::newRow("through a second link") << true << true;
}

void TestStorageSaving::symbolicLinkStaysALink()
{
    QFETCH(bool, targetExists);
    QFETCH(bool, chained);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("data"));
    const QString real = dir.filePath("data/real.cfg");
    if (targetExists) {
        TXMLPropStorage direct = storeIn(dir, "data/real.cfg");
        direct.WriteText("Color", "#111111");
    }
    const QString link = dir.filePath("huelark.cfg");
    // Both targets are relative, and a relative target is resolved from the folder of the link
    // itself. The chain therefore runs huelark.cfg, data/middle, data/real.cfg, and a save has to
    // resolve each step from the right folder.
    const QByteArray firstTarget = chained ? "data/middle" : "data/real.cfg";
    QCOMPARE(::symlink(firstTarget.constData(), QFile::encodeName(link).constData()), 0);
    if (chained) {
        QCOMPARE(::symlink("real.cfg", QFile::encodeName(dir.filePath("data/middle")).constData()),
                 0);
    }
    TXMLPropStorage store = storeIn(dir);
    store.WriteText("Color", "#222222");
    // This can hold only because statOf() looks at the link itself and not at what it points to.
    QVERIFY(S_ISLNK(statOf(link).st_mode));
    // symLinkTarget() follows one step, so in the chained case it must still name data/middle, not
    // the file at the end.
    QCOMPARE(QFile::symLinkTarget(link), dir.filePath(firstTarget));
    QVERIFY(S_ISREG(statOf(real).st_mode));
    const TXMLPropStorage direct = storeIn(dir, "data/real.cfg");
    QCOMPARE(direct.ReadText("Color", ""), std::string("#222222"));
    // The new content has to arrive in the target's folder with nothing extra beside it. In the
    // dangling case this is also where real.cfg is first created.
    QCOMPARE(entriesOf(dir.filePath("data")),
             chained ? (QStringList{"middle", "real.cfg"}) : QStringList{"real.cfg"});
}

void TestStorageSaving::replaceAllEqualsDeleteThenWriteEach()
{
    // Picked for the awkward cases: a key given twice, where the later value has to win,
    // characters that need escaping in an attribute, a control character that XML 1.0 does not
    // allow, and text outside ASCII.
    const std::vector<KeyValue> values{
        {"WinPosX", "-5"},  {"Color", "#00FF00"}, {"Color1Name", "a\"&<\t\r\nb"},
        {"Color", "again"}, {"Color10", "\x01"},  {"Z", "Grün"}};
    QTemporaryDir dir;
    TXMLPropStorage byWrites = storeIn(dir, "writes.cfg");
    for (const KeyValue& entry : values) {
        byWrites.WriteText(entry.key, entry.value);
    }
    TXMLPropStorage replaced = storeIn(dir, "replaced.cfg");
    replaced.WriteText("Old", "gone");
    replaced.ReplaceAll(values);
    // Comparing bytes and not just values also pins down the order and the escaping of the
    // entries.
    QCOMPARE(readBytes(dir.filePath("replaced.cfg")), readBytes(dir.filePath("writes.cfg")));
}

void TestStorageSaving::replaceAllDropsWhateverTheFileHeld_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::newRow("other keys and elements")
        << QByteArray("<CONFIG><extra/><root Old=\"1\" Color=\"#000000\"/></CONFIG>");
    // Cut off inside a tag, so no parser can accept it; replacing must not depend on reading the
    // old file first.
    QTest::newRow("malformed") << QByteArray("<CONFIG><root");
    // XML names are case-sensitive, so this is well formed but has a different document element
    // from CONFIG.
    QTest::newRow("wrong document element") << QByteArray("<config/>");
}

void TestStorageSaving::replaceAllDropsWhateverTheFileHeld()
{
    QFETCH(QByteArray, old);
    QTemporaryDir dir;
    TXMLPropStorage fresh = storeIn(dir, "fresh.cfg");
    fresh.ReplaceAll(kValues);
    QVERIFY(writeBytes(dir.filePath("huelark.cfg"), old));
    TXMLPropStorage store = storeIn(dir);
    store.ReplaceAll(kValues);
    QCOMPARE(readBytes(dir.filePath("huelark.cfg")), readBytes(dir.filePath("fresh.cfg")));
}

void TestStorageSaving::readOnlyFileIsLeftAlone_data()
{
    // The pattern of the rows: a call that would leave the content as it is succeeds without
    // writing, and one that would change it fails.
    QTest::addColumn<bool>("replaceAll");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("fails");
    QTest::newRow("same value") << false << "Color"
                                << "#111111" << false;
    QTest::newRow("other value") << false << "Color"
                                 << "#222222" << true;
    QTest::newRow("new key") << false << "Color2"
                             << "#111111" << true;
    QTest::newRow("all values the same") << true << "Color"
                                         << "#111111" << false;
    QTest::newRow("one value differs") << true << "Color"
                                       << "#222222" << true;
    QTest::newRow("one key more") << true << "Color2"
                                  << "#111111" << true;
}

// As root the kernel would allow the write, so a mode without any write bit
// is what makes the file read-only; for other users it is the permission.
void TestStorageSaving::readOnlyFileIsLeftAlone()
{
    QFETCH(bool, replaceAll);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, fails);
    QTemporaryDir dir;
    const QString path = dir.filePath("huelark.cfg");
    TXMLPropStorage store = storeIn(dir);
    store.ReplaceAll(kValues);
    const QByteArray before = readBytes(path);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    QVERIFY(ageFile(path));

    std::vector<KeyValue> values = kValues;
    // Appending leans on the rule that the last value of a repeated key wins. With Color and
    // #222222 the list is Color=#111111, Color1=#00FF00, Color=#222222, so one value differs; with
    // #111111 the result equals the file and nothing needs writing.
    values.push_back({key.toStdString(), value.toStdString()});
    const std::string error = errorOf([&] {
        if (replaceAll) {
            store.ReplaceAll(values);
        } else {
            store.WriteText(key.toStdString(), value.toStdString());
        }
    });
    // An empty string stands for a call that threw nothing. The message carries the bare file
    // name, not the path.
    QCOMPARE(error, fails ? std::string("Unable to create file \"huelark.cfg\"") : std::string());
    QCOMPARE(readBytes(path), before);
    // The time stamp catches a rewrite with identical bytes, which the comparison above would
    // miss.
    QVERIFY(isAged(path));
    QCOMPARE(statOf(path).st_mode & 07777, mode_t(0444));
    QCOMPARE(entriesOf(dir.path()), QStringList{"huelark.cfg"});
}

void TestStorageSaving::immutableFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("fails");
    QTest::newRow("same value") << "#111111" << false;
    QTest::newRow("other value") << "#222222" << true;
}

void TestStorageSaving::immutableFileIsLeftAlone()
{
    QFETCH(QString, value);
    QFETCH(bool, fails);
    QTemporaryDir dir;
    const QString path = dir.filePath("huelark.cfg");
    TXMLPropStorage store = storeIn(dir);
    store.ReplaceAll(kValues);
    const QByteArray before = readBytes(path);
    QVERIFY(ageFile(path));
    // Comes after ageFile(), because the times of an immutable file cannot be changed. The mode is
    // left alone here, so the refusal cannot be foreseen from the permission bits as in the
    // read-only test.
    const ImmutableFlag immutable(path);
    if (!immutable.isSet()) {
        QSKIP("this file system or user cannot make a file immutable");
    }
    const std::string expected = fails ? "Unable to create file \"huelark.cfg\"" : "";
    QCOMPARE(errorOf([&] { store.WriteText("Color", value.toStdString()); }), expected);
    std::vector<KeyValue> values = kValues;
    values.front().value = value.toStdString();
    QCOMPARE(errorOf([&] { store.ReplaceAll(values); }), expected);
    QCOMPARE(readBytes(path), before);
    QVERIFY(isAged(path));
    QCOMPARE(entriesOf(dir.path()), QStringList{"huelark.cfg"});
}

void TestStorageSaving::fullDiskKeepsTheOldFile()
{
    // With 4 KiB pages this is 16 pages: too few once the filler has taken the rest, but enough
    // for the old file and a 32 KiB replacement side by side after the filler is gone.
    const TmpfsMount mount("size=64k");
    if (!mount.mounted()) {
        QSKIP("mounting a tmpfs is not permitted here");
    }
    const QString& disk = mount.path();
    TXMLPropStorage store = storeAt(disk);
    store.ReplaceAll(kValues);
    const QByteArray before = readBytes(disk + "/huelark.cfg");

    QFile filler(disk + "/filler");
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    // QFile buffers writes, so without the flush a full disk would go unnoticed for a while. The
    // loop ends at the first block that does not fit.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();

    const std::string big(32 * 1024, 'x');
    QCOMPARE(errorOf([&] { store.WriteText("Color1Name", big); }),
             std::string("Unable to create file \"huelark.cfg\""));
    QCOMPARE(readBytes(disk + "/huelark.cfg"), before);
    // The failed save must also clear away its half-written file.
    QCOMPARE(entriesOf(disk), (QStringList{"filler", "huelark.cfg"}));

    QVERIFY(filler.remove());
    // The same object has to work again once there is room, so a failed save must not leave it in
    // a broken state.
    store.WriteText("Color1Name", big);
    QCOMPARE(store.ReadText("Color1Name", ""), big);
}

// Root may create files in any folder it can reach, so a tmpfs whose only
// free inode went to the settings file stands for a folder without room.
void TestStorageSaving::folderWithoutRoomKeepsTheOldFile()
{
    // The root folder of the mount takes one of the two inodes and the settings file the other.
    // The generous size makes sure that space is not what runs out.
    const TmpfsMount mount("size=1m,nr_inodes=2");
    if (!mount.mounted()) {
        QSKIP("mounting a tmpfs is not permitted here");
    }
    const QString& disk = mount.path();
    TXMLPropStorage store = storeAt(disk);
    QVERIFY(writeBytes(disk + "/huelark.cfg", "<CONFIG><root Color=\"#111111\"/></CONFIG>"));
    const QByteArray before = readBytes(disk + "/huelark.cfg");
    QCOMPARE(errorOf([&] { store.WriteText("Color", "#222222"); }),
             std::string("Unable to create file \"huelark.cfg\""));
    QCOMPARE(errorOf([&] { store.ReplaceAll(kValues); }),
             std::string("Unable to create file \"huelark.cfg\""));
    QCOMPARE(readBytes(disk + "/huelark.cfg"), before);
}

// Half the rounds kill the saving child at some moment, half the moment its
// new file appears, which lands the kill inside the write, flush or rename.
void TestStorageSaving::killDuringSaveLeavesOldOrNewContent()
{
    QTemporaryDir dir;
    // The two contents differ in both length and letter, so a truncated file or a mixture of them
    // matches neither.
    const std::vector<KeyValue> first{{"Color1Name", std::string(400 * 1024, 'a')}};
    const std::vector<KeyValue> second{{"Color1Name", std::string(300 * 1024, 'b')},
                                       {"Color", "#222222"}};
    // Saves both contents under another name first, to learn the exact bytes a finished save
    // produces.
    TXMLPropStorage sample = storeIn(dir, "sample.cfg");
    sample.ReplaceAll(first);
    const QByteArray firstBytes = readBytes(dir.filePath("sample.cfg"));
    sample.ReplaceAll(second);
    const QByteArray secondBytes = readBytes(dir.filePath("sample.cfg"));

    const QString path = dir.filePath("huelark.cfg");
    TXMLPropStorage store = storeIn(dir);
    store.ReplaceAll(first);
    for (int round = 0; round < 12; ++round) {
        const bool onCreation = round % 2 == 1;
        const int watch = ::inotify_init1(IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // The watch is in place before the fork, so the child's first new file cannot be missed.
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE) >=
                0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The child saves until it is killed. If a save throws, it leaves through _exit(),
            // which skips destructors; a normal return would delete the temporary folder the
            // parent still uses.
            try {
                for (;;) {
                    store.ReplaceAll(second);
                    store.ReplaceAll(first);
                }
            } catch (...) {
            }
            ::_exit(1);
        }
        if (onCreation) {
            pollfd ready{watch, POLLIN, 0};
            // Waits at most ten seconds. The result is checked only after the kill, so that a
            // timeout does not leave the child running.
            const bool created = ::poll(&ready, 1, 10000) == 1;
            QCOMPARE(::kill(child, SIGKILL), 0);
            QVERIFY(created);
        } else {
            ::usleep(static_cast<useconds_t>(2000 + round * 1500));
            // The even rounds wait 2, 5, 8, 11, 14 and 17 ms, spreading the kills over different
            // stages of a save.
            QCOMPARE(::kill(child, SIGKILL), 0);
        }
        ::close(watch);
        int status = 0;
        // Waiting makes sure the child is gone before the file is read, and collects its exit
        // status.
        QCOMPARE(::waitpid(child, &status, 0), child);
        // False if the child ended by itself after an exception, in which case the round would
        // have proved nothing.
        QVERIFY(WIFSIGNALED(status));
        const QByteArray now = readBytes(path);
        QVERIFY2(now == firstBytes || now == secondBytes,
                 qPrintable(QString("round %1: %2 bytes").arg(round).arg(now.size())));
    }
    // Whatever a killed save left behind does not stand in the way.
    store.ReplaceAll(second);
    QCOMPARE(readBytes(path), secondBytes);
}

// No application object is created, so code run from these tests cannot count on an event loop.
QTEST_APPLESS_MAIN(TestStorageSaving)
#include "tst_storagesaving.moc"
