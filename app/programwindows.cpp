// SPDX-License-Identifier: MIT
#include "app/programwindows.h"

#include "platform/errorreport.h"
#include "platform/overlaystage.h"

ProgramWindows::ProgramWindows()
{
    FrmMain = &frmMain;
    Guarded([this] { frmMain.FormCreate(&frmMain); });
    // Mapped now, so that a compositor is done with it by the first sniff.
    OverlayStage::prepare();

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
