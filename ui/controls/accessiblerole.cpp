// SPDX-License-Identifier: MIT
#include "controls/accessiblerole.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace {
// Registration fills a table from class name to role, and a single factory reads it when Qt asks;
// null for an unlisted class leaves the choice to Qt.
QHash<QString, QAccessible::Role>& roles()
{
    static QHash<QString, QAccessible::Role> table;
    return table;
}

// Qt asks with each class name of the object, its own first.
QAccessibleInterface* roleFactory(const QString& className, QObject* object)
{
    const auto role = roles().constFind(className);
    if (role == roles().constEnd() || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), *role);
}
} // namespace

void setAccessibleRole(const char* className, QAccessible::Role role)
{
    // An empty table means this is the first registration, so the factory is installed just once.
    if (roles().isEmpty())
        QAccessible::installFactory(roleFactory);
    roles().insert(QString::fromLatin1(className), role);
}
