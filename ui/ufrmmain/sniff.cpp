// SPDX-License-Identifier: MIT
// Screen colour sniffing, as the main window starts it: the sniff session
// does the work and hands back the colour it took.
#include "sniff/sniffsession.h"
#include "ufrmmain/ufrmmain.h"

#include <QScopeGuard>

void TFrmMain::BtnPickClick(QObject*)
{
    SniffSession session(*this, *this, m_sniffReady);
    // The overlay takes the keyboard focus while it is up, and on X11 that
    // focus falls back to the desktop when it goes, so the main window,
    // where the sniff began, takes it back, however the sniff ended.
    Sniff = &session;
    const auto ended = qScopeGuard([this, &session] {
        Sniff = nullptr;
        if (session.Shown())
            activateWindow();
    });
    if (const std::optional<TColor> colour = session.Run())
        ApplyCurrentColor(*colour, ColorSource::None);
}
