// SPDX-License-Identifier: MIT
// The application-wide error report. No handler catches an error of its
// own: each is caught where Qt entered our code, because exceptions must
// never unwind through Qt, and shown here.
#pragma once

#include <QString>
#include <exception>
#include <functional>

// The message with a full stop, a blank line and the two choices.
QString ErrorReportText(const QString& message);

// Shows the report; OK (or closing it without a choice) returns, Cancel
// ends the program at once without the close handler, so no settings are
// written.
void ReportError(const QString& message);

// What Cancel does; tests replace it to observe the choice.
void SetErrorReportTerminate(std::function<void()> terminate);

// Runs one handler and reports whatever it throws.
template <class Handler> void Guarded(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ReportError(QString::fromUtf8(error.what()));
    }
}
