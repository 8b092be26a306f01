// SPDX-License-Identifier: MIT
#include "capture/portal/kdeportalfailure_p.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Looks at the folder when called, not when the portal failed, and picks the advice by it: create
// the folder when there is none, otherwise check write access and disk space.
QString kdePortalFailureText(const QString& picturesFolder)
{
    // Only the text uses this form; the check below works on the path as it was passed.
    const QString shown = QDir::toNativeSeparators(picturesFolder);
    if (!QFileInfo(picturesFolder).isDir())
        return QStringLiteral(
                   "The desktop portal could not take a picture of the screen, so there is "
                   "nothing to sniff. KDE's portal saves each picture in your Pictures folder, "
                   "%1, which does not exist: create that folder, then click Sniff again.")
            .arg(shown);
    return QStringLiteral("The desktop portal could not take a picture of the screen, so there "
                          "is nothing to sniff. KDE's portal saves each picture in your Pictures "
                          "folder, %1, first: check that the folder can be written and that the "
                          "disk is not full, then click Sniff again.")
        .arg(shown);
}

// Qt names this folder without creating it, so the path may lead nowhere, which is why
// kdePortalFailureText tests it.
QString kdePortalPicturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}
