// SPDX-License-Identifier: MIT
#include "capture/portal/screenshotpermission_p.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMap>
#include <QStringList>

namespace {

const QString storeService = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString storePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");
const QString table = QStringLiteral("screenshot");
const QString entry = QStringLiteral("screenshot");
const QString outsideSandbox; // the application id of every unsandboxed program

// A store that does not answer at once is not waited for: the user is.
constexpr int kStoreTimeoutMs = 1000;

QDBusMessage storeCall(const QString& method)
{
    return QDBusMessage::createMethodCall(storeService, storePath, storeService, method);
}

} // namespace

bool screenshotsRefused(const QDBusConnection& bus)
{
    QDBusMessage lookup = storeCall(QStringLiteral("Lookup"));
    lookup << table << entry;
    const QDBusMessage reply = bus.call(lookup, QDBus::Block, kStoreTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // a{sas}: each application id with its answers.
    QMap<QString, QStringList> answers;
    reply.arguments().constFirst().value<QDBusArgument>() >> answers;
    return answers.value(outsideSandbox).contains(QStringLiteral("no"));
}

void forgetScreenshotAnswer(const QDBusConnection& bus)
{
    QDBusMessage forget = storeCall(QStringLiteral("DeletePermission"));
    forget << table << entry << outsideSandbox;
    bus.call(forget, QDBus::Block, kStoreTimeoutMs);
}
