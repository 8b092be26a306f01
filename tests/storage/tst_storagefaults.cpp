// SPDX-License-Identifier: MIT
// The settings file on a misbehaving file system, with faultyopen.c
// preloaded: a lookup that fails for any reason but "no such file" is
// reported and never taken for a first start, and a file swapped in
// between the checks and the read is never read.
#include "common/settingsfile.h"
#include "storage/settingskeys.h"
#include "storagetesthelpers.h"

#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

using namespace storagetest;

namespace {

constexpr const char* kTestUser = "huelark-test";

// What a fault-free start-up would have read from each file.
const QByteArray kSettings = settingsFile({{"Color", "#222222"}});
const QByteArray kEarlier = settingsFile({{"Color", "#333333"}});

// The faults act while one of these lives.
class Fault {
public:
    Fault(const char* variable, const QByteArray& value) : m_variable(variable)
    {
        qputenv("HUELARK_FAULT_NAME", "huelark.cfg");
        qputenv(m_variable, value);
    }
    Fault(const Fault&) = delete;
    Fault& operator=(const Fault&) = delete;
    ~Fault()
    {
        qunsetenv(m_variable);
        qunsetenv("HUELARK_FAULT_NAME");
    }

private:
    const char* m_variable;
};

enum class Setting { Errno, LinkLoop, FolderIsAFile };

} // namespace

Q_DECLARE_METATYPE(Setting)

class TestStorageFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lookupErrors_data();
    void lookupErrors();
    void swappedInFileIsNotRead();
};

void TestStorageFaults::initTestCase()
{
    // The preload is what makes the faults; without it every case would
    // pass for the wrong reason.
    const Fault fault("HUELARK_FAULT_ERRNO", QByteArray::number(EIO));
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath("huelark.cfg"), "x"));
    const int fd = ::openat(AT_FDCWD, QFile::encodeName(dir.filePath("huelark.cfg")).constData(),
                            O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    QVERIFY2(fd < 0 && errno == EIO, "faultyopen.c is not preloaded");
}

void TestStorageFaults::lookupErrors_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<int>("error");
    // What start-up takes: the web field's text, or nothing when the read
    // fails. A missing file gives the defaults, or the earlier releases'
    // file where the fault does not hide it (it has the same name).
    QTest::addColumn<QString>("colour");
    QTest::newRow("no such file") << Setting::Errno << ENOENT << kDefaultColor;
    QTest::newRow("I/O error") << Setting::Errno << EIO << QString();
    QTest::newRow("stale NFS handle") << Setting::Errno << ESTALE << QString();
    QTest::newRow("out of memory") << Setting::Errno << ENOMEM << QString();
    QTest::newRow("permission denied") << Setting::Errno << EACCES << QString();
    QTest::newRow("link loop") << Setting::LinkLoop << 0 << QString();
    QTest::newRow("a file where the folder goes") << Setting::FolderIsAFile << 0 << "#333333";
}

void TestStorageFaults::lookupErrors()
{
    QFETCH(Setting, setting);
    QFETCH(int, error);
    QFETCH(QString, colour);
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.filePath("config/huelark")));
    const SettingsLocation location =
        SettingsLocationFor(QFile::encodeName(home.filePath("config")).constData(),
                            QFile::encodeName(home.path()).constData());
    const QString file = QString::fromStdString(location.file);
    QVERIFY(writeBytes(home.filePath("huelark.cfg"), kEarlier));
    switch (setting) {
    case Setting::Errno:
        QVERIFY(writeBytes(file, kSettings) && ageFile(file));
        break;
    case Setting::LinkLoop:
        QVERIFY(QFile::link(file, file));
        break;
    case Setting::FolderIsAFile:
        QVERIFY(QDir(home.filePath("config/huelark")).removeRecursively());
        QVERIFY(writeBytes(home.filePath("config/huelark"), "x"));
        break;
    }

    TXMLPropStorage store;
    std::string read;
    std::string failure;
    {
        const Fault fault("HUELARK_FAULT_ERRNO", QByteArray::number(error));
        if (setting != Setting::Errno)
            qunsetenv("HUELARK_FAULT_ERRNO");
        failure = errorOf([&] { read = ReadSettings(store, location).palette.webText; });
    }
    if (colour.isEmpty()) {
        QCOMPARE(failure, "Unable to open file \"" + location.file + "\"");
    } else {
        QCOMPARE(failure, std::string());
        QCOMPARE(QString::fromStdString(read), colour);
    }
    QCOMPARE(store.FileName, location.file);
    if (setting == Setting::Errno) {
        QCOMPARE(readBytes(file), kSettings);
        QVERIFY(isAged(file));
    }
    QCOMPARE(readBytes(home.filePath("huelark.cfg")), kEarlier);
}

// Another user renames their file over the user's own settings file in a
// sticky folder at the worst moment: after every check on the way, just
// before the open. The checks that count are made on what was opened.
void TestStorageFaults::swappedInFileIsNotRead()
{
    if (::geteuid() != 0)
        QSKIP("swapping in another user's file needs root");
    if (::getpwnam(kTestUser) == nullptr) {
        QProcess::execute(QStringLiteral("useradd"),
                          {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                           QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                           QString::fromLatin1(kTestUser)});
    }
    const passwd* user = ::getpwnam(kTestUser);
    if (user == nullptr)
        QSKIP("no ordinary user to run as");
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;

    QTemporaryDir top;
    QCOMPARE(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
    const QString shared = top.filePath("shared");
    const QString open = top.filePath("open");
    QVERIFY(QDir().mkpath(shared) && QDir().mkpath(open));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    const QString path = shared + "/huelark.cfg";
    const QString theirs = open + "/theirs.cfg";
    QVERIFY(writeBytes(path, kSettings) &&
            writeBytes(theirs, settingsFile({{"Color", "#666666"}})));
    QCOMPARE(::chown(QFile::encodeName(path).constData(), uid, gid), 0);
    QCOMPARE(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    const SettingsLocation location{shared.toStdString(), path.toStdString(), {}};

    const std::optional<QByteArray> report = reportAs({uid, gid}, [&] {
        const Fault fault("HUELARK_FAULT_SWAP", QFile::encodeName(theirs));
        // One read, as each of start-up's reads is.
        TXMLPropStorage store;
        store.FileName = location.file;
        store.LeavesOthersFiles = true;
        std::string gave;
        const std::string failure = errorOf([&] { gave = store.ReadText("Color", "default"); });
        return failure.empty() ? gave : failure;
    });
    QVERIFY(report);
    // The swap took place, and what it brought was not read.
    QCOMPARE(statOf(path).st_uid, uid_t{65534});
    QCOMPARE(*report, "\"" + QFile::encodeName(path) +
                          "\" belongs to another user: it is left as it is, and the settings are "
                          "not saved when the window closes");
}

QTEST_APPLESS_MAIN(TestStorageFaults)
#include "tst_storagefaults.moc"
