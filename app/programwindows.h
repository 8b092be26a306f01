// SPDX-License-Identifier: MIT
// The program's two windows, made and started in the order the program
// needs, by the program and by the tests alike.
#pragma once

#include "uabout/uabout.h"
#include "ufrmmain/ufrmmain.h"

#include <optional>

// The main window first, so that it becomes the main window; the hidden
// About window that it owns is made the first time it is asked for (Help >
// About), so that start-up does not pay for a window it does not show.
// Each creation handler is entered like every handler: a failure is
// reported, and the window then opens with the steps done so far. FrmMain
// and FrmAbout name the windows while they live. Neither window is shown.
class ProgramWindows {
public:
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // The About window, made on the first call and the same one after.
    TFrmAbout& about();

    TFrmMain frmMain;

private:
    // Made after the main window has started, as the program makes it.
    std::optional<TFrmAbout> m_frmAbout;
};
