// SPDX-License-Identifier: MIT
// What the command line asks for, read before the GUI application is made,
// so that --help, --version and a mistyped option need no display.
#pragma once

#include <QString>
#include <QStringList>

struct StartRequest {
    // Window: the program as usual. Print: print the texts below and end
    // with status. Sniff: one sniff without the main window, printing the
    // colour taken in the format below. A run of another kind becomes a
    // mode of its own here, with what it needs beside it.
    enum class Mode { Window, Print, Sniff };
    // The box menu's three copy forms: "#RRGGBB", "(r, g, b)", "$BBGGRR".
    enum class Format { Web, Rgb, Bgr };
    Mode mode = Mode::Window;
    Format format = Format::Web;
    int status = 0;
    QString standardOutput;
    QString standardError;
};

// Exit status of a command line the program does not take.
inline constexpr int kUsageStatus = 2;

// Reads the arguments, the program's name first. Needs a QCoreApplication
// (no display), whose name and version the texts use. The options Qt's
// GUI application takes itself (-platform, -display, -session and the
// like) are passed over, so that they still reach it.
StartRequest ReadCommandLine(const QStringList& arguments);
