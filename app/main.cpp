// SPDX-License-Identifier: MIT
// Program entry: the main window first, so it becomes the main window,
// then the hidden About window, then the event loop.
#include "controls/windowicon.h"
#include "platform/errorreport.h"
#include "uabout/uabout.h"
#include "ufrmmain/ufrmmain.h"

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

    frmMain.show();
    frmMain.BtnPick->setFocus();
    const int result = QApplication::exec();
    FrmAbout = nullptr;
    FrmMain = nullptr;
    return result;
}
