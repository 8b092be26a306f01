// SPDX-License-Identifier: MIT
#include "app/startsequence.h"

#include "app/closerequests.h"
#include "app/programwindows.h"
#include "controls/windowicon.h"
#include "platform/services.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

int RunProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Huelark"));
    QApplication::setApplicationVersion(QStringLiteral(HUELARK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.huelark.Huelark"));
    QApplication::setWindowIcon(windowIcon());

    // From the first moment anything can be shown, the start-up's error
    // report included, a session that ends closes the window as Quit does.
    CloseRequests closeRequests;
    int status = 0;
    {
        ProgramWindows windows;
        closeRequests.setWindow(&windows.frmMain);
        windows.frmMain.show();
        windows.frmMain.BtnPick->setFocus();
        status = QApplication::exec();
    }
    // Everything is saved by now and the windows are gone; where Qt could
    // hang taking the display connection down, the program ends here.
    if (!services().desktop.displayTeardownSafe) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
