// SPDX-License-Identifier: MIT
#include "app/startsequence.h"

#include "app/closerequests.h"
#include "app/commandline.h"
#include "app/fontconfigwarmup.h"
#include "app/guiapplication.h"
#include "app/programwindows.h"
#include "app/sniffrun.h"
#include "controls/windowicon.h"
#include "platform/services.h"

#include <QCoreApplication>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Huelark"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HUELARK_VERSION));
}

// The command line, read on an application without a display.
StartRequest readRequest(int& argc, char** argv)
{
    const QCoreApplication core(argc, argv);
    nameApplication();
    return ReadCommandLine(QCoreApplication::arguments());
}

int runWindow(int& argc, char** argv)
{
    // fontconfig reads its configuration and caches meanwhile; the windows
    // lay out text only once it is done.
    FontconfigWarmUp fontconfig;
    const std::unique_ptr<QApplication> app = MakeGuiApplication(argc, argv);
    fontconfig.wait();
    nameApplication();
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

} // namespace

int RunProgram(int argc, char** argv)
{
    const StartRequest request = readRequest(argc, argv);
    switch (request.mode) {
    case StartRequest::Mode::Print:
        std::fputs(request.standardOutput.toLocal8Bit().constData(), stdout);
        std::fputs(request.standardError.toLocal8Bit().constData(), stderr);
        return request.status;
    case StartRequest::Mode::Sniff:
        return RunSniff(argc, argv, request.format);
    case StartRequest::Mode::Window:
        break;
    }
    return runWindow(argc, argv);
}
