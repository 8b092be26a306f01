// SPDX-License-Identifier: MIT
#include "app/sniffrun.h"

#include "app/guiapplication.h"
#include "platform/services.h"
#include "sniff/sniffsession.h"
#include "sniff/sniffviews.h"
#include "sniff/tfrmpick.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int kNothingTaken = 1;

// Escape closes the sniff's overlays, which ends it without a colour. The
// Sniff button's sniff handles no key; this one is a command a user may
// want to take back.
class EscapeEndsSniff : public QObject {
public:
    explicit EscapeEndsSniff(SniffSession& session) : m_session(session) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_session.Abort())
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    SniffSession& m_session;
};

int sniffOnce(StartRequest::Format format)
{
    // The overlays need a window to belong to; it is never shown.
    QWidget owner;
    SniffViews views;
    SniffSession session(owner, views);
    EscapeEndsSniff escape(session);
    qApp->installEventFilter(&escape);
    try {
        const std::optional<TColor> colour = session.Run();
        if (!colour)
            return kNothingTaken;
        // The colour is the command's whole result: one that does not
        // reach standard output (a full disk, a closed pipe) is a failure.
        const std::string line = SniffText(*colour, format) + '\n';
        if (std::fputs(line.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "huelark: cannot write the color: %s\n", std::strerror(errno));
            return kNothingTaken;
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "huelark: %s\n", error.what());
        return kNothingTaken;
    }
}

} // namespace

std::string SniffText(TColor colour, StartRequest::Format format)
{
    switch (format) {
    case StartRequest::Format::Rgb:
        return TColorToRGBText(colour);
    case StartRequest::Format::Bgr:
        return TColorToString(colour);
    case StartRequest::Format::Web:
        break;
    }
    return TColorToWeb(colour);
}

int RunSniff(int& argc, char** argv, StartRequest::Format format)
{
    const std::unique_ptr<QApplication> app = MakeGuiApplication(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("io.github.huelark.Huelark"));
    // The overlay's close is the sniff's end, not the program's: the
    // status is the sniff's.
    QApplication::setQuitOnLastWindowClosed(false);
    int status = kNothingTaken;
    // The sniff runs once the application's loop has started, as the
    // button's does.
    QTimer::singleShot(0, app.get(), [&status, format] {
        status = sniffOnce(format);
        QCoreApplication::exit(status);
    });
    QApplication::exec();
    std::fflush(nullptr);
    if (!services().desktop.displayTeardownSafe)
        std::_Exit(status);
    return status;
}
