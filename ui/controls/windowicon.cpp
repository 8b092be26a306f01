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
        icon.addFile(QStringLiteral(":/icons/mainicon.png"), QSize(16, 16));
        icon.addFile(QStringLiteral(":/icons/mainicon-48.png"), QSize(48, 48));
    }
    return icon;
}
