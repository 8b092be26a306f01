// SPDX-License-Identifier: MIT
#include "platform/errorreport.h"

#include "platform/dialogs.h"
#include "platform/services.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {
// Holds the one action that ReportError calls and SetErrorReportTerminate replaces, handed out by
// reference so that assigning to it takes effect.
std::function<void()>& terminateAction()
{
    static std::function<void()> action = [] {
        // _Exit runs no destructors or atexit handlers and need not flush stdio, so buffered
        // output is written first.
        std::fflush(nullptr);
        std::_Exit(EXIT_FAILURE);
    };
    return action;
}
} // namespace

QString ErrorReportText(const QString& message)
{
    QString text = message;
    // "Disk full" gains a stop, "Disk full." keeps its one, and an empty message becomes ".".
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\n"
                                 "Press Cancel to kill the program.");
}

void ReportError(const QString& message)
{
    const bool ignore = services().dialogs->errorReport(
        QApplication::activeWindow(), QStringLiteral("Huelark"), ErrorReportText(message));
    // A replaced action may return, and then so does this function, as after OK.
    if (!ignore)
        terminateAction()();
}

void SetErrorReportTerminate(std::function<void()> terminate)
{
    // An empty function here would make Cancel throw std::bad_function_call.
    terminateAction() = std::move(terminate);
}
