// SPDX-License-Identifier: MIT
#include "app/programwindows.h"

#include "platform/errorreport.h"
#include "platform/overlaysurface.h"
#include "platform/services.h"

ProgramWindows::ProgramWindows()
{
    FrmMain = &frmMain;
    Guarded([this] { frmMain.FormCreate(&frmMain); });
    // Mapped now, so that a compositor is done with it by the first sniff.
    services().overlay->prepare();
    frmMain.AboutWindow = [this] { return &about(); };
}

ProgramWindows::~ProgramWindows()
{
    frmMain.AboutWindow = nullptr;
    FrmAbout = nullptr;
    m_frmAbout.reset();
    FrmMain = nullptr;
}

TFrmAbout& ProgramWindows::about()
{
    if (!m_frmAbout) {
        m_frmAbout.emplace(&frmMain);
        FrmAbout = &*m_frmAbout;
        Guarded([this] { m_frmAbout->FormCreate(&*m_frmAbout); });
    }
    return *m_frmAbout;
}
