// SPDX-License-Identifier: MIT
// Which file a read takes and a save writes when something other than a
// plain file stands at its name or on its way: links, at the name or among
// the folders, are followed only when they belong to the saving user or to
// root, and a save follows those at the name only to a regular file or
// nothing; any other link at the name is itself replaced, one among the
// folders makes the save fail, and a device, FIFO or folder makes the save
// fail unchanged. The close takes another user's file as the user's
// settings where the user may replace it, and leaves it alone (unread and
// unwritten) where they may not: in a sticky folder that is not theirs, or
// when it is no file or link. Each case runs as root and as an ordinary
// user, most in a sticky folder that anyone may write to, as /tmp is.
#include "storage/settingskeys.h"
#include "storage/xmlpropstorage.h"
#include "storagetesthelpers.h"

#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
    OwnLinkThroughOthersFolderLink, // own link to dirlink/f, dirlink another user's
    FolderThroughOthersLink,        // the store's folder is another user's link
    OthersFile,                     // another user's 0600 file in the user's folder
    OthersHardLink,                 // a hard link to another user's read-only file
    RootsFile,                      // root's 0644 file in the user's folder (sudo)
    OthersFileShared,               // another user's file in the sticky folder
    OthersFifo,                     // another user's FIFO in the sticky folder
    OthersFolder,                   // another user's folder in the user's folder
};

enum class Outcome {
    Followed,     // the link stays and the file it names gets the values
    LinkReplaced, // a regular file of the saving user takes the name's place
    Refused,      // the save fails and nothing changes
    LeftAlone,    // the save writes nothing and reports nothing
    Rewritten,    // the file gets the values and keeps its owner
};

enum class ReadOutcome {
    Value,     // the file's own value
    Default,   // no file there
    Refused,   // "Unable to open file"
    LeftAlone, // the start-up's "belongs to another user"
};

QByteArray name(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

Q_DECLARE_METATYPE(Fixture)
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(ReadOutcome)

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
    QTest::addColumn<bool>("close"); // the close's WriteSettings, else a plain save
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<ReadOutcome>("read");
    using R = ReadOutcome;
    const struct {
        const char* name;
        Fixture fixture;
        bool close;
        Outcome asRoot;
        Outcome asUser;
        ReadOutcome readAsRoot;
        ReadOutcome readAsUser;
    } cases[] = {
        {"own link", Fixture::OwnLink, false, Outcome::Followed, Outcome::Followed, R::Value,
         R::Value},
        // The sticky folder lets only root replace another user's link.
        {"another user's link", Fixture::OthersLink, false, Outcome::LinkReplaced, Outcome::Refused,
         R::Refused, R::Refused},
        {"own dangling link", Fixture::OwnDanglingLink, false, Outcome::Followed, Outcome::Followed,
         R::Default, R::Default},
        {"another user's dangling link", Fixture::OthersDanglingLink, false, Outcome::LinkReplaced,
         Outcome::Refused, R::Refused, R::Refused},
        {"chain of own links", Fixture::OwnLinkChain, false, Outcome::Followed, Outcome::Followed,
         R::Value, R::Value},
        {"chain through another user's link", Fixture::ChainThroughOthersLink, false,
         Outcome::LinkReplaced, Outcome::LinkReplaced, R::Refused, R::Refused},
        {"own link to a device node", Fixture::LinkToDevice, false, Outcome::LinkReplaced,
         Outcome::LinkReplaced, R::Refused, R::Refused},
        {"own link to a FIFO", Fixture::LinkToFifo, false, Outcome::LinkReplaced,
         Outcome::LinkReplaced, R::Refused, R::Refused},
        {"FIFO", Fixture::Fifo, false, Outcome::Refused, Outcome::Refused, R::Refused, R::Refused},
        {"device node", Fixture::Device, false, Outcome::Refused, Outcome::Refused, R::Refused,
         R::Refused},
        {"directory", Fixture::Directory, false, Outcome::Refused, Outcome::Refused, R::Default,
         R::Default},
        {"own link through another user's folder link", Fixture::OwnLinkThroughOthersFolderLink,
         false, Outcome::LinkReplaced, Outcome::LinkReplaced, R::Refused, R::Refused},
        {"folder through another user's link", Fixture::FolderThroughOthersLink, false,
         Outcome::Refused, Outcome::Refused, R::Refused, R::Refused},
        // The close, with start-up's read before it. Root's keeps the owner.
        // In the user's own folder an ordinary user's replaces the name with
        // their own file and never writes the other user's file; in the
        // sticky folder, where they could not, it leaves that file alone.
        {"close, another user's file", Fixture::OthersFile, true, Outcome::Rewritten,
         Outcome::LinkReplaced, R::Value, R::Refused},
        // For root a file without write bits is read-only, as for anyone.
        {"close, another user's read-only hard link", Fixture::OthersHardLink, true,
         Outcome::Refused, Outcome::LinkReplaced, R::Value, R::Value},
        {"close, another user's link", Fixture::OthersLink, true, Outcome::LinkReplaced,
         Outcome::LeftAlone, R::Refused, R::LeftAlone},
        {"close, root's file", Fixture::RootsFile, true, Outcome::Rewritten, Outcome::LinkReplaced,
         R::Value, R::Value},
        {"close, another user's file in a sticky folder", Fixture::OthersFileShared, true,
         Outcome::Rewritten, Outcome::LeftAlone, R::Value, R::LeftAlone},
        // What no save can replace never makes every close fail.
        {"close, another user's FIFO", Fixture::OthersFifo, true, Outcome::Refused,
         Outcome::LeftAlone, R::Refused, R::LeftAlone},
        {"close, another user's folder", Fixture::OthersFolder, true, Outcome::Refused,
         Outcome::LeftAlone, R::Default, R::LeftAlone},
    };
    for (const bool asRoot : {true, false}) {
        for (const auto& entry : cases) {
            QTest::addRow("%s, as %s", entry.name, asRoot ? "root" : "user")
                << asRoot << entry.fixture << entry.close << (asRoot ? entry.asRoot : entry.asUser)
                << (asRoot ? entry.readAsRoot : entry.readAsUser);
        }
    }
}

void TestStorageLinks::save()
{
    QFETCH(bool, asRoot);
    QFETCH(Fixture, fixture);
    QFETCH(bool, close);
    QFETCH(Outcome, outcome);
    QFETCH(ReadOutcome, read);
    if (asRoot && !m_root)
        QSKIP("needs root");
    if (!asRoot && !m_user)
        QSKIP("no ordinary user to run as");
    const bool needsRoot =
        fixture == Fixture::OthersLink || fixture == Fixture::OthersDanglingLink ||
        fixture == Fixture::ChainThroughOthersLink || fixture == Fixture::LinkToDevice ||
        fixture == Fixture::Device || fixture == Fixture::OwnLinkThroughOthersFolderLink ||
        fixture == Fixture::FolderThroughOthersLink || fixture == Fixture::OthersFile ||
        fixture == Fixture::OthersHardLink || fixture == Fixture::RootsFile ||
        fixture == Fixture::OthersFileShared || fixture == Fixture::OthersFifo ||
        fixture == Fixture::OthersFolder;
    if (needsRoot && !m_root)
        QSKIP("planting another user's link or a device node needs root");
    const Identity actor = asRoot ? Identity{0, 0} : *m_user;

    // top/home belongs to the saving user; top/shared is sticky and open to
    // all; top/open is open to all but not sticky; top/dev holds the device
    // node.
    QTemporaryDir top;
    QVERIFY(top.isValid());
    QCOMPARE(::chmod(name(top.path()).constData(), 0755), 0);
    const QString home = top.filePath("home");
    const QString shared = top.filePath("shared");
    const QString open = top.filePath("open");
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(shared) && QDir().mkpath(top.filePath("dev")) &&
            QDir().mkpath(open));
    QCOMPARE(::chmod(name(shared).constData(), 01777), 0);
    QCOMPARE(::chmod(name(open).constData(), 0777), 0);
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
    // The folder the store is pointed at.
    QString folder = shared;
    switch (fixture) {
    case Fixture::FolderThroughOthersLink:
        folder = shared + "/dirlink";
        break;
    case Fixture::OthersFile:
    case Fixture::OthersHardLink:
    case Fixture::OthersFolder:
    case Fixture::RootsFile:
        folder = home;
        break;
    default:
        break;
    }
    const QString path = folder + "/huelark.cfg";
    const QString real = home + "/real.cfg";
    const QString fifo = home + "/fifo";
    const QString device = top.filePath("dev/null-device");
    const QByteArray old = "<CONFIG><root Color=\"#222222\"/></CONFIG>\n";

    QString followedTo; // where a followed save writes
    QString untouched;  // what the save must leave exactly as it was
    QString absent;     // where the save must not create a file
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
    case Fixture::OwnLinkThroughOthersFolderLink:
        regular(open + "/f", old);
        own(open + "/f", other);
        link(name(open), shared + "/dirlink", other);
        link(name(shared + "/dirlink/f"), path, actor);
        untouched = open + "/f";
        break;
    case Fixture::FolderThroughOthersLink:
        link(name(open), shared + "/dirlink", other);
        untouched = open;
        absent = open + "/huelark.cfg";
        break;
    case Fixture::OthersFile:
        regular(path, old);
        own(path, other);
        QCOMPARE(::chmod(name(path).constData(), 0600), 0);
        // A second name keeps their file in sight after the close: the
        // close replaces the name and never writes the file.
        QCOMPARE(::link(name(path).constData(), name(open + "/kept").constData()), 0);
        untouched = open + "/kept";
        break;
    case Fixture::RootsFile:
        regular(path, old);
        own(path, Identity{0, 0});
        QCOMPARE(::chmod(name(path).constData(), 0644), 0);
        QCOMPARE(::link(name(path).constData(), name(open + "/kept").constData()), 0);
        untouched = open + "/kept";
        break;
    case Fixture::OthersFileShared:
        regular(path, old);
        own(path, other);
        untouched = path;
        break;
    case Fixture::OthersFifo:
        QCOMPARE(::mkfifo(name(path).constData(), 0666), 0);
        own(path, other);
        untouched = path;
        break;
    case Fixture::OthersFolder:
        QVERIFY(QDir().mkdir(path));
        own(path, other);
        untouched = path;
        break;
    case Fixture::OthersHardLink:
        regular(open + "/f", old);
        own(open + "/f", other);
        QCOMPARE(::chmod(name(open + "/f").constData(), 0444), 0);
        QCOMPARE(::link(name(open + "/f").constData(), name(path).constData()), 0);
        untouched = open + "/f";
        break;
    }
    const struct stat pathBefore = statOf(path);
    const struct stat untouchedBefore = statOf(untouched);
    const QByteArray untouchedBytes =
        S_ISREG(untouchedBefore.st_mode) ? readBytes(untouched) : QByteArray();

    // The read and then the save run in a child with the saving user's
    // identity; what the read gave and the save's error text come back
    // through a pipe, one line each.
    const std::optional<QByteArray> told = reportAs(actor, [&] {
        TXMLPropStorage store;
        store.BaseDirectory = folder.toStdString();
        store.FileName = "huelark.cfg";
        const std::string file = path.toStdString();
        const SettingsLocation location{folder.toStdString(), file, file + ".earlier"};
        std::string value;
        std::string readError = errorOf([&] {
            value = close ? ReadSettings(store, location).palette.webText
                          : store.ReadText("Color", "default");
        });
        std::string report = (readError.empty() ? value : readError) + "\n";
        report += errorOf([&] {
            if (close) {
                PaletteValues palette = DefaultPalette();
                palette.webText = "#111111";
                WriteSettings(store, location, 200, 200, palette);
            } else {
                store.ReplaceAll(kValues);
            }
        });
        return report;
    });
    QVERIFY(told);
    const qsizetype lineEnd = told->indexOf('\n');
    QVERIFY(lineEnd >= 0);
    const QByteArray readGave = told->left(lineEnd);
    const QByteArray error = told->mid(lineEnd + 1);

    // The close names the file by its whole path, as the program does.
    const QByteArray named = close ? name(path) : QByteArray("huelark.cfg");
    switch (read) {
    case ReadOutcome::Value:
        QCOMPARE(readGave, QByteArray("#222222"));
        break;
    case ReadOutcome::Default:
        QCOMPARE(readGave, QByteArray(close ? kDefaultColor : "default"));
        break;
    case ReadOutcome::Refused:
        QCOMPARE(readGave, "Unable to open file \"" + named + "\"");
        break;
    case ReadOutcome::LeftAlone:
        QCOMPARE(readGave, "\"" + named +
                               "\" belongs to another user: it is left as it is, and the settings "
                               "are not saved when the window closes");
        break;
    }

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
        QCOMPARE(error, "Unable to create file \"" + named + "\"");
        QCOMPARE(pathAfter.st_ino, pathBefore.st_ino);
        QCOMPARE(pathAfter.st_mode, pathBefore.st_mode);
        break;
    case Outcome::LeftAlone:
        QCOMPARE(error, QByteArray());
        QCOMPARE(pathAfter.st_ino, pathBefore.st_ino);
        QCOMPARE(pathAfter.st_mode, pathBefore.st_mode);
        QCOMPARE(pathAfter.st_uid, pathBefore.st_uid);
        break;
    case Outcome::Rewritten:
        QCOMPARE(error, QByteArray());
        QVERIFY(S_ISREG(pathAfter.st_mode));
        QCOMPARE(pathAfter.st_uid, pathBefore.st_uid);
        QVERIFY(readBytes(path).contains("Color=\"#111111\""));
        break;
    }
    if (!absent.isEmpty())
        QVERIFY2(!QFileInfo::exists(absent), qPrintable(absent));
    if (outcome != Outcome::Followed && !(outcome == Outcome::Rewritten && untouched == path)) {
        const struct stat untouchedAfter = statOf(untouched);
        QCOMPARE(untouchedAfter.st_ino, untouchedBefore.st_ino);
        QCOMPARE(untouchedAfter.st_mode, untouchedBefore.st_mode);
        QCOMPARE(untouchedAfter.st_rdev, untouchedBefore.st_rdev);
        if (S_ISREG(untouchedBefore.st_mode))
            QCOMPARE(readBytes(untouched), untouchedBytes);
    }
    // No temporary file is left beside the name.
    for (const QString& place : {shared, home, open}) {
        for (const QString& entry : entriesOf(place))
            QVERIFY2(!entry.endsWith(".tmp"), qPrintable(entry));
    }
}

int main(int argc, char** argv)
{
    TestStorageLinks test;
    const int result = QTest::qExec(&test, argc, argv);
    // CTest's skip code: the cases passed that could run here, but not all.
    return result == 0 && test.incomplete ? 77 : result;
}

#include "tst_storagelinks.moc"
