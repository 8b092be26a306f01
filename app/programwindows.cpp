// SPDX-License-Identifier: MIT
#include "app/programwindows.h"

#include "platform/errorreport.h"

ProgramWindows::ProgramWindows()
{
    FrmMain = &frmMain;
    Guarded([this] { frmMain.FormCreate(&frmMain); });

    frmAbout.emplace(&frmMain);
    FrmAbout = &*frmAbout;
    Guarded([this] { frmAbout->FormCreate(&*frmAbout); });
}

ProgramWindows::~ProgramWindows()
{
    FrmAbout = nullptr;
    frmAbout.reset();
    FrmMain = nullptr;
}
