// SPDX-License-Identifier: MIT
// Program entry: the two windows started (ProgramWindows), the main window
// shown, then the event loop.
#include "closerequests.h"
#include "controls/windowicon.h"
#include "ufrmmain/programwindows.h"

#include <QApplication>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Huelark"));
    QApplication::setApplicationVersion(QStringLiteral(HUELARK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.huelark.Huelark"));
    QApplication::setWindowIcon(windowIcon());

    ProgramWindows windows;
    // From here on a session that ends closes the window as Quit does.
    CloseRequests closeRequests(&windows.frmMain);
    windows.frmMain.show();
    windows.frmMain.BtnPick->setFocus();
    return QApplication::exec();
}
