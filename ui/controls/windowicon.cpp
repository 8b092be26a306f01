// SPDX-License-Identifier: MIT
#include "controls/windowicon.h"

#include <QCoreApplication>
#include <QFile>

QIcon windowIcon()
{
    const QString hicolor =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/icons/hicolor/");
    QIcon icon;
    for (int size : {16, 32, 48, 128}) {
        const QString file =
            hicolor + QStringLiteral("%1x%1/apps/io.github.huelark.Huelark.png").arg(size);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    if (icon.isNull()) {
        // No sizes given: each file counts at its own size, and the 32-pixel
        // picture is the 16-pixel one at twice the scale.
        icon.addFile(QStringLiteral(":/icons/mainicon.png"));
        icon.addFile(QStringLiteral(":/icons/mainicon@2x.png"));
        icon.addFile(QStringLiteral(":/icons/mainicon-48.png"));
    }
    return icon;
}
