// SPDX-License-Identifier: MIT
// Program entry: the two windows started (ProgramWindows), the main window
// shown, then the event loop.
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
    windows.frmMain.show();
    windows.frmMain.BtnPick->setFocus();
    return QApplication::exec();
}
