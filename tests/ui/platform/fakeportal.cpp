// SPDX-License-Identifier: MIT
// A stand-in for the desktop portal's Screenshot request, for tests on a
// private bus. It owns org.freedesktop.portal.Desktop and answers the way
// its first argument says:
//   answer COLOUR WxH DIR [NAME]
//                           replies with the request's path, then sends
//                           Response 0 with a PNG of that colour in DIR,
//                           named as NAME says: "gnome" (the default) as
//                           GNOME Shell names its pictures ("Screenshot.png",
//                           else the first free "Screenshot-N.png"), "kde"
//                           as KDE's portal does ("Screenshot_" and the date
//                           and time), anything else that very name
//   early COLOUR WxH DIR [NAME]  the same, but the Response goes before the
//                           reply
//   wait COLOUR WxH DIR [NAME]   replies, and answers only when the test
//                           calls org.huelark.FakePortal.Answer
//   refuse CODE             replies, then sends Response CODE (1 cancelled
//                           by the user, 2 refused)
//   error                   fails the call with a D-Bus error
//   noservice               fails the call as a portal without Screenshot does
//   nofile DIR              answers 0 with a file that does not exist
//   path FILE               answers 0 with FILE, whatever it is
//   silent                  replies and never answers
// It prints "ready" once it owns the name, "request PATH interactive=B"
// for each request and "closed PATH" when a request is withdrawn.
// With HUELARK_FAKE_KEPT set it is the permission store too, keeping that
// answer ("no", say) for programs outside a sandbox and "yes" for another
// program; it prints "store METHOD ARGS" for every call to the store.
#include <QColor>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>
#include <utility>

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

class FakePortal final : public QDBusVirtualObject {
public:
    explicit FakePortal(QStringList args) : m_args(std::move(args)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QString member = message.member();
        if (message.path() == portalPath && member == QLatin1String("Screenshot")) {
            screenshot(message, bus);
            return true;
        }
        if (message.path() == portalPath && member == QLatin1String("Answer")) {
            bus.send(message.createReply());
            if (!m_waiting.isEmpty())
                respond(bus, m_waitingCaller, m_waiting, 0, pictureResults());
            m_waiting.clear();
            return true;
        }
        if (message.interface() == requestInterface && member == QLatin1String("Close")) {
            say(QStringLiteral("closed %1").arg(message.path()));
            bus.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    QString mode() const { return m_args.value(0); }

    void screenshot(const QDBusMessage& message, const QDBusConnection& bus)
    {
        const QList<QVariant> arguments = message.arguments();
        QVariantMap options;
        if (arguments.size() >= 2)
            options = qdbus_cast<QVariantMap>(arguments.at(1));
        QString sender = message.service();
        sender.remove(QLatin1Char(':')).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path =
            QStringLiteral("%1/request/%2/%3")
                .arg(portalPath, sender, options.value(QStringLiteral("handle_token")).toString());
        say(QStringLiteral("request %1 interactive=%2")
                .arg(path, options.value(QStringLiteral("interactive")).toBool()
                               ? QStringLiteral("true")
                               : QStringLiteral("false")));

        const QDBusMessage reply = message.createReply(QVariant::fromValue(QDBusObjectPath(path)));
        if (mode() == QLatin1String("noservice")) {
            bus.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                         QStringLiteral("No such interface")));
        } else if (mode() == QLatin1String("error")) {
            bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                              QStringLiteral("no screenshots here")));
        } else if (mode() == QLatin1String("early")) {
            respond(bus, message.service(), path, 0, pictureResults());
            bus.send(reply);
        } else {
            bus.send(reply);
            if (mode() == QLatin1String("answer"))
                respond(bus, message.service(), path, 0, pictureResults());
            else if (mode() == QLatin1String("refuse"))
                respond(bus, message.service(), path, m_args.value(1).toUInt(), {});
            else if (mode() == QLatin1String("nofile"))
                respond(bus, message.service(), path, 0,
                        {{QStringLiteral("uri"),
                          QUrl::fromLocalFile(QDir(m_args.value(1)).filePath("missing.png"))
                              .toString()}});
            else if (mode() == QLatin1String("path"))
                respond(bus, message.service(), path, 0,
                        {{QStringLiteral("uri"), QUrl::fromLocalFile(m_args.value(1)).toString()}});
            else if (mode() == QLatin1String("wait")) {
                m_waiting = path;
                m_waitingCaller = message.service();
            }
        }
    }

    // The file for the next picture, named as the portal the test plays.
    QString pictureFile() const
    {
        const QDir folder(m_args.value(3));
        const QString naming = m_args.value(4, QStringLiteral("gnome"));
        if (naming == QLatin1String("kde"))
            return folder.filePath(
                QStringLiteral("Screenshot_%1.png")
                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"))));
        if (naming != QLatin1String("gnome"))
            return folder.filePath(naming);
        QString file = folder.filePath(QStringLiteral("Screenshot.png"));
        for (int n = 1; QFile::exists(file); ++n)
            file = folder.filePath(QStringLiteral("Screenshot-%1.png").arg(n));
        return file;
    }

    // A new file for each answer, as a portal makes.
    QVariantMap pictureResults()
    {
        const QStringList size = m_args.value(2).split(QLatin1Char('x'));
        QImage picture(size.value(0).toInt(), size.value(1).toInt(), QImage::Format_RGB32);
        picture.fill(QColor(m_args.value(1)));
        const QString file = pictureFile();
        if (!picture.save(file, "PNG"))
            say(QStringLiteral("cannot write %1").arg(file));
        return {{QStringLiteral("uri"), QUrl::fromLocalFile(file).toString()}};
    }

    static void respond(const QDBusConnection& bus, const QString& caller, const QString& path,
                        uint code, const QVariantMap& results)
    {
        // The portal sends its Response to the caller alone.
        QDBusMessage signal =
            QDBusMessage::createTargetedSignal(caller, path, requestInterface, "Response");
        signal << code << results;
        bus.send(signal);
    }

    QStringList m_args;
    QString m_waiting;
    QString m_waitingCaller;
};

// The permission store's screenshot table, which only reads.
class FakeStore final : public QDBusVirtualObject {
public:
    explicit FakeStore(QString kept) : m_kept(std::move(kept)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        QStringList args;
        for (const QVariant& argument : message.arguments())
            args.append(QStringLiteral("\"%1\"").arg(argument.toString()));
        say(QStringLiteral("store %1 %2").arg(message.member(), args.join(QLatin1Char(' '))));
        if (message.member() == QLatin1String("Lookup")) {
            const QMap<QString, QStringList> answers{
                {QString(), {m_kept}}, {QStringLiteral("org.example.Other"), {"yes"}}};
            bus.send(message.createReply(
                {QVariant::fromValue(answers), QVariant::fromValue(QDBusVariant(QByteArray()))}));
        } else {
            bus.send(message.createReply());
        }
        return true;
    }

private:
    QString m_kept;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: fakeportal MODE [ARGS]\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakePortal portal(args);
    if (!bus.registerVirtualObject(portalPath, &portal, QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fakeportal: cannot serve on the bus: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    const QString kept = qEnvironmentVariable("HUELARK_FAKE_KEPT");
    FakeStore store(kept);
    qDBusRegisterMetaType<QMap<QString, QStringList>>();
    if (!kept.isEmpty() &&
        (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
                                    &store) ||
         !bus.registerService(QStringLiteral("org.freedesktop.impl.portal.PermissionStore")))) {
        std::fprintf(stderr, "fakeportal: cannot serve the store: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    say(QStringLiteral("ready"));
    return app.exec();
}
