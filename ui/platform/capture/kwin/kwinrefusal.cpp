// SPDX-License-Identifier: MIT
#include "capture/kwin/kwinrefusal_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString kwinRefusedNotice(const QString& program)
{
    return QStringLiteral(
               "KWin copies the screen without the mouse pointer only for a program that an "
               "installed desktop entry names, so the sniff's still image comes from the "
               "desktop portal and shows the pointer. For the copy without it, start the "
               "installed Huelark, or add to ~/.local/share/applications a hidden entry (like "
               "io.github.huelark.Huelark.kwin.desktop) with Exec=%1 and "
               "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2.")
        .arg(QDir::toNativeSeparators(program));
}

// Each call prints; KWinScreenCapture::fallBack keeps it to once, and calls only after the
// fallback gave a picture.
void tellKWinRefused()
{
    // Symbolic links are resolved, so the notice names the real file; the path is empty if that
    // file is gone.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // Passed as an argument, a percent sign in the path is not read as a format.
    qWarning("huelark: %s", qPrintable(kwinRefusedNotice(program)));
}
