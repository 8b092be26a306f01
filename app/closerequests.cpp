// SPDX-License-Identifier: MIT
#include "app/closerequests.h"

#include "platform/dialogs.h"
#include "platform/services.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};
// The signals of kSignals this program handles: one that was ignored when
// the program started (SIGHUP under nohup, SIGINT in a background job)
// stays ignored, as whoever started it asked.
std::array<bool, kSignals.size()> handled{};

// The self-pipe: the handler only writes one byte, the one thing it may do
// safely; the event loop reads it.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request, so a lost byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (handled[i])
            ::sigaction(kSignals[i], &action, nullptr);
    }
}

void findHandledSignals()
{
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction current {};
        handled[i] =
            ::sigaction(kSignals[i], nullptr, &current) == 0 && current.sa_handler != SIG_IGN;
    }
}

} // namespace

CloseRequests::CloseRequests()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) == 0) {
        m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char bytes[64];
            while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
            }
            requestClose();
        });
        findHandledSignals();
        setHandler(onSignal);
    }
    // At logout the session manager asks for the work to be saved; the
    // program's work is saved by its close.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { requestClose(); });
}

CloseRequests::~CloseRequests()
{
    if (m_notifier == nullptr)
        return;
    setHandler(SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void CloseRequests::setWindow(QWidget* window)
{
    m_window = window;
}

void CloseRequests::requestClose()
{
    if (m_closing)
        return;
    m_closing = true;
    // From now on a signal does what it would have done without us: end
    // the program at once, even while the close is stuck.
    setHandler(SIG_DFL);
    closeWhenFree();
}

// The window closes from the main event loop, as a click on Quit would: a
// dialog, menu or sniff open in a nested loop is dismissed first, and the
// handler that opened it finishes before the close runs. Dialogs of the
// dialog service end through it, the error report with OK; whatever else
// is modal (the About window, the sniff) is closed.
void CloseRequests::closeWhenFree()
{
    services().dialogs->dismissOpen();
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* modal = QApplication::activeModalWidget();
    if (popup != nullptr)
        popup->close();
    else if (modal != nullptr && modal != m_window)
        modal->close();
    const bool windowReady = m_window != nullptr && m_window->isVisible();
    if (!windowReady || popup != nullptr || (modal != nullptr && modal != m_window) ||
        QThread::currentThread()->loopLevel() > 1) {
        // The nested loop ends once its handler returns, and the window is
        // shown once the windows are made; look again then.
        QTimer::singleShot(20, this, &CloseRequests::closeWhenFree);
        return;
    }
    m_window->close();
}
