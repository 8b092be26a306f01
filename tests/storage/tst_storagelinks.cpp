// SPDX-License-Identifier: MIT
// Which file a save writes when something other than a plain file stands at
// its name: links are followed only when they all belong to the saving user
// or to root and end at a regular file or nothing, any other link is itself
// replaced, and a device, FIFO or folder makes the save fail unchanged.
// Each case runs as root and as an ordinary user, in a sticky folder that
// anyone may write to, as /tmp is.
#include "storage/xmlpropstorage.h"
#include "storagetesthelpers.h"

#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace storagetest;

namespace {

// The ordinary user the cases run as when the test runs as root.
constexpr const char* kTestUser = "huelark-test";
// Someone else, who plants the links.
constexpr uid_t kOtherUid = 65534;
constexpr gid_t kOtherGid = 65534;

const std::vector<KeyValue> kValues{{"Color", "#111111"}};

enum class Fixture {
    OwnLink,
    OthersLink,
    OwnDanglingLink,
    OthersDanglingLink,
    OwnLinkChain,
    ChainThroughOthersLink,
    LinkToDevice,
    LinkToFifo,
    Fifo,
    Device,
    Directory,
};

enum class Outcome {
    Followed,     // the link stays and the file it names gets the values
    LinkReplaced, // a regular file of the saving user takes the link's place
    Refused,      // the save fails and nothing changes
};

struct Identity {
    uid_t uid;
    gid_t gid;
};

QByteArray name(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

Q_DECLARE_METATYPE(Fixture)
Q_DECLARE_METATYPE(Outcome)

class TestStorageLinks : public QObject {
    Q_OBJECT
public:
    // True when some cases could not run here (no root, no ordinary user).
    bool incomplete = false;

private slots:
    void initTestCase();
    void save_data();
    void save();

private:
    std::optional<Identity> m_user;
    bool m_root = false;
};

void TestStorageLinks::initTestCase()
{
    m_root = ::geteuid() == 0;
    if (!m_root) {
        m_user = Identity{::geteuid(), ::getegid()};
        incomplete = true;
        return;
    }
    if (::getpwnam(kTestUser) == nullptr) {
        QProcess::execute(QStringLiteral("useradd"),
                          {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                           QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                           QString::fromLatin1(kTestUser)});
    }
    if (const passwd* user = ::getpwnam(kTestUser)) {
        m_user = Identity{user->pw_uid, user->pw_gid};
    } else {
        incomplete = true;
    }
}

void TestStorageLinks::save_data()
{
    QTest::addColumn<bool>("asRoot");
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<Outcome>("outcome");
    const struct {
        const char* name;
        Fixture fixture;
        Outcome asRoot;
        Outcome asUser;
    } cases[] = {
        {"own link", Fixture::OwnLink, Outcome::Followed, Outcome::Followed},
        // The sticky folder lets only root replace another user's link.
        {"another user's link", Fixture::OthersLink, Outcome::LinkReplaced, Outcome::Refused},
        {"own dangling link", Fixture::OwnDanglingLink, Outcome::Followed, Outcome::Followed},
        {"another user's dangling link", Fixture::OthersDanglingLink, Outcome::LinkReplaced,
         Outcome::Refused},
        {"chain of own links", Fixture::OwnLinkChain, Outcome::Followed, Outcome::Followed},
        {"chain through another user's link", Fixture::ChainThroughOthersLink,
         Outcome::LinkReplaced, Outcome::LinkReplaced},
        {"own link to a device node", Fixture::LinkToDevice, Outcome::LinkReplaced,
         Outcome::LinkReplaced},
        {"own link to a FIFO", Fixture::LinkToFifo, Outcome::LinkReplaced, Outcome::LinkReplaced},
        {"FIFO", Fixture::Fifo, Outcome::Refused, Outcome::Refused},
        {"device node", Fixture::Device, Outcome::Refused, Outcome::Refused},
        {"directory", Fixture::Directory, Outcome::Refused, Outcome::Refused},
    };
    for (const bool asRoot : {true, false}) {
        for (const auto& entry : cases) {
            QTest::addRow("%s, as %s", entry.name, asRoot ? "root" : "user")
                << asRoot << entry.fixture << (asRoot ? entry.asRoot : entry.asUser);
        }
    }
}

void TestStorageLinks::save()
{
    QFETCH(bool, asRoot);
    QFETCH(Fixture, fixture);
    QFETCH(Outcome, outcome);
    if (asRoot && !m_root)
        QSKIP("needs root");
    if (!asRoot && !m_user)
        QSKIP("no ordinary user to run as");
    const bool needsRoot = fixture == Fixture::OthersLink ||
                           fixture == Fixture::OthersDanglingLink ||
                           fixture == Fixture::ChainThroughOthersLink ||
                           fixture == Fixture::LinkToDevice || fixture == Fixture::Device;
    if (needsRoot && !m_root)
        QSKIP("planting another user's link or a device node needs root");
    const Identity actor = asRoot ? Identity{0, 0} : *m_user;

    // top/home belongs to the saving user; top/shared is sticky and open to
    // all; top/dev holds the device node.
    QTemporaryDir top;
    QVERIFY(top.isValid());
    QCOMPARE(::chmod(name(top.path()).constData(), 0755), 0);
    const QString home = top.filePath("home");
    const QString shared = top.filePath("shared");
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(shared) && QDir().mkpath(top.filePath("dev")));
    QCOMPARE(::chmod(name(shared).constData(), 01777), 0);
    const auto own = [&](const QString& path, const Identity& who) {
        if (m_root)
            QCOMPARE(::lchown(name(path).constData(), who.uid, who.gid), 0);
    };
    own(home, actor);
    const auto link = [&](const QByteArray& target, const QString& at, const Identity& who) {
        QCOMPARE(::symlink(target.constData(), name(at).constData()), 0);
        own(at, who);
    };
    const auto regular = [&](const QString& path, const QByteArray& bytes) {
        QVERIFY(writeBytes(path, bytes));
        own(path, actor);
    };
    const Identity other{kOtherUid, kOtherGid};
    const QString path = shared + "/huelark.cfg";
    const QString real = home + "/real.cfg";
    const QString fifo = home + "/fifo";
    const QString device = top.filePath("dev/null-device");
    const QByteArray old = "old content\n";

    QString followedTo; // where a followed save writes
    QString untouched;  // what the save must leave exactly as it was
    switch (fixture) {
    case Fixture::OwnLink:
    case Fixture::OthersLink:
        regular(real, old);
        link(name(real), path, fixture == Fixture::OwnLink ? actor : other);
        followedTo = untouched = real;
        break;
    case Fixture::OwnDanglingLink:
    case Fixture::OthersDanglingLink:
        link(name(real), path, fixture == Fixture::OwnDanglingLink ? actor : other);
        followedTo = untouched = real;
        break;
    case Fixture::OwnLinkChain:
    case Fixture::ChainThroughOthersLink:
        regular(real, old);
        link(name(real), shared + "/middle", fixture == Fixture::OwnLinkChain ? actor : other);
        link("middle", path, actor);
        followedTo = untouched = real;
        break;
    case Fixture::LinkToDevice:
    case Fixture::Device: {
        const QString at = fixture == Fixture::Device ? path : device;
        QCOMPARE(::mknod(name(at).constData(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
        if (fixture == Fixture::LinkToDevice)
            link(name(device), path, actor);
        untouched = at;
        break;
    }
    case Fixture::LinkToFifo:
    case Fixture::Fifo: {
        const QString at = fixture == Fixture::Fifo ? path : fifo;
        QCOMPARE(::mkfifo(name(at).constData(), 0666), 0);
        own(at, actor);
        if (fixture == Fixture::LinkToFifo)
            link(name(fifo), path, actor);
        untouched = at;
        break;
    }
    case Fixture::Directory:
        QVERIFY(QDir().mkdir(path));
        untouched = path;
        break;
    }
    const struct stat pathBefore = statOf(path);
    const struct stat untouchedBefore = statOf(untouched);
    const QByteArray untouchedBytes =
        S_ISREG(untouchedBefore.st_mode) ? readBytes(untouched) : QByteArray();

    // The save runs in a child with the saving user's identity; its error
    // text comes back through a pipe.
    int channel[2];
    QCOMPARE(::pipe(channel), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(channel[0]);
        if (actor.uid != ::geteuid() &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(actor.gid, actor.gid, actor.gid) != 0 ||
             ::setresuid(actor.uid, actor.uid, actor.uid) != 0)) {
            ::_exit(2);
        }
        TXMLPropStorage store;
        store.BaseDirectory = shared.toStdString();
        store.FileName = "huelark.cfg";
        const std::string error = errorOf([&] { store.ReplaceAll(kValues); });
        const bool sent =
            ::write(channel[1], error.data(), error.size()) == static_cast<ssize_t>(error.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    QByteArray error;
    char buffer[256];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        error.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);

    const struct stat pathAfter = statOf(path);
    switch (outcome) {
    case Outcome::Followed:
        QCOMPARE(error, QByteArray());
        QVERIFY(S_ISLNK(pathAfter.st_mode));
        QCOMPARE(pathAfter.st_ino, pathBefore.st_ino);
        QVERIFY(readBytes(followedTo).contains("Color=\"#111111\""));
        break;
    case Outcome::LinkReplaced:
        QCOMPARE(error, QByteArray());
        QVERIFY(S_ISREG(pathAfter.st_mode));
        QCOMPARE(pathAfter.st_uid, actor.uid);
        QVERIFY(readBytes(path).contains("Color=\"#111111\""));
        break;
    case Outcome::Refused:
        QCOMPARE(error, QByteArray("Unable to create file \"huelark.cfg\""));
        QCOMPARE(pathAfter.st_ino, pathBefore.st_ino);
        QCOMPARE(pathAfter.st_mode, pathBefore.st_mode);
        break;
    }
    if (outcome != Outcome::Followed) {
        const struct stat untouchedAfter = statOf(untouched);
        QCOMPARE(untouchedAfter.st_ino, untouchedBefore.st_ino);
        QCOMPARE(untouchedAfter.st_mode, untouchedBefore.st_mode);
        QCOMPARE(untouchedAfter.st_rdev, untouchedBefore.st_rdev);
        if (S_ISREG(untouchedBefore.st_mode))
            QCOMPARE(readBytes(untouched), untouchedBytes);
    }
    // No temporary file is left beside the name.
    for (const QString& entry : entriesOf(shared))
        QVERIFY2(!entry.endsWith(".tmp"), qPrintable(entry));
}

int main(int argc, char** argv)
{
    TestStorageLinks test;
    const int result = QTest::qExec(&test, argc, argv);
    // CTest's skip code: the cases passed that could run here, but not all.
    return result == 0 && test.incomplete ? 77 : result;
}

#include "tst_storagelinks.moc"
