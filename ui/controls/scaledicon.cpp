// SPDX-License-Identifier: MIT
#include "controls/scaledicon.h"

#include <QPixmap>

QString ScaledPictureName(const QString& fileName, qreal scale)
{
    QString name = fileName;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return name.insert(dot < 0 ? name.size() : dot,
                       QStringLiteral("@%1x").arg(QString::number(scale)));
}

QIcon ScaledIcon(const QString& fileName)
{
    const QPixmap picture(fileName);
    if (picture.isNull())
        return QIcon(fileName);
    QIcon icon;
    icon.addPixmap(picture);
    for (const qreal scale : kPictureScales) {
        // Each rendering says its scale, so that QIcon ranks it by scale as
        // it ranks an @2x file it found itself, never below one it finds
        // for the application's ratio rounded up.
        QPixmap scaled(ScaledPictureName(fileName, scale));
        if (scaled.isNull())
            continue;
        scaled.setDevicePixelRatio(scale);
        icon.addPixmap(scaled);
    }
    return icon;
}
