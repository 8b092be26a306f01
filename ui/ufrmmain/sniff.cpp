// SPDX-License-Identifier: MIT
// Screen colour sniffing, as the main window starts it: the sniff session
// does the work and hands back the colour it took.
#include "sniff/sniffsession.h"
#include "ufrmmain/ufrmmain.h"

#include <QScopeGuard>

void TFrmMain::BtnPickClick(QObject*)
{
    SniffSession session(*this, *this, m_sniffReady);
    // The overlay takes the keyboard focus while it is up. On X11 the sniff
    // gives it back to where it was as the overlay goes; the main window,
    // where the sniff began, asks for it as well, so that a desktop that
    // does not hand it back gives it, however the sniff ended.
    Sniff = &session;
    const auto ended = qScopeGuard([this, &session] {
        Sniff = nullptr;
        if (session.Shown())
            activateWindow();
    });
    if (const std::optional<TColor> colour = session.Run())
        ApplyCurrentColor(*colour, ColorSource::None);
}
