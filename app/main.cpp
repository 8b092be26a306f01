// SPDX-License-Identifier: MIT
// Program entry: the main window first, so it becomes the main window,
// then the hidden About window, then the event loop.
#include "closerequests.h"
#include "errorreport.h"
#include "uabout.h"
#include "ufrmmain.h"
#include "windowicon.h"

#include <QApplication>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Huelark"));
    QApplication::setApplicationVersion(QStringLiteral(HUELARK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.huelark.Huelark"));
    QApplication::setWindowIcon(windowIcon());

    TFrmMain frmMain;
    FrmMain = &frmMain;
    // A failure here is reported; the window then opens with the steps done so far.
    Guarded([&] { frmMain.FormCreate(&frmMain); });

    TFrmAbout frmAbout(&frmMain);
    FrmAbout = &frmAbout;
    Guarded([&] { frmAbout.FormCreate(&frmAbout); });

    // From here on a session that ends closes the window as Quit does.
    CloseRequests closeRequests(&frmMain);
    frmMain.show();
    frmMain.BtnPick->setFocus();
    const int result = QApplication::exec();
    FrmAbout = nullptr;
    FrmMain = nullptr;
    return result;
}
