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

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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

// Status of a run whose output could not be written.
constexpr int kWriteFailedStatus = 1;

// A closed standard stream would be the next file the program opens (the
// display's connection, say), and text meant for it would go there, so
// each closed one is held on /dev/null. Says whether standard output was
// open.
bool keepStandardStreamsTaken()
{
    bool outputOpen = true;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (fd == STDOUT_FILENO)
            outputOpen = false;
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null != -1 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    return outputOpen;
}

// The text on standard output, with a message on standard error when it
// does not get there.
bool writeOut(const QString& text, bool outputOpen)
{
    if (!outputOpen) {
        std::fputs("huelark: cannot write: standard output is closed\n", stderr);
        return false;
    }
    if (std::fputs(text.toLocal8Bit().constData(), stdout) == EOF || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "huelark: cannot write: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

int RunProgram(int argc, char** argv)
{
    const bool outputOpen = keepStandardStreamsTaken();
    const StartRequest request = readRequest(argc, argv);
    switch (request.mode) {
    case StartRequest::Mode::Print:
        if (!request.standardOutput.isEmpty() && !writeOut(request.standardOutput, outputOpen))
            return kWriteFailedStatus;
        std::fputs(request.standardError.toLocal8Bit().constData(), stderr);
        return request.status;
    case StartRequest::Mode::Sniff:
        // No colour taken could be printed: say so before the screen is
        // covered, not after the click.
        if (!outputOpen) {
            std::fputs("huelark: cannot write the color: standard output is closed\n", stderr);
            return kWriteFailedStatus;
        }
        return RunSniff(argc, argv, request.format);
    case StartRequest::Mode::Window:
        break;
    }
    return runWindow(argc, argv);
}
