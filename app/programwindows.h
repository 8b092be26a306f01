// SPDX-License-Identifier: MIT
// The program's two windows, made and started in the order the program
// needs, by the program and by the tests alike.
#pragma once

#include "uabout/uabout.h"
#include "ufrmmain/ufrmmain.h"

#include <optional>

// The main window first, so that it becomes the main window, then the
// hidden About window that it owns. Each creation handler is entered like
// every handler: a failure is reported, and the window then opens with the
// steps done so far. FrmMain and FrmAbout name the windows while they live.
// Neither window is shown.
class ProgramWindows {
public:
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    TFrmMain frmMain;
    // Made after the main window has started, as the program makes it.
    std::optional<TFrmAbout> frmAbout;
};
