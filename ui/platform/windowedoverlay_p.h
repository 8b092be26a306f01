// SPDX-License-Identifier: MIT
// The sniff overlay as an ordinary window that a debugger can sit beside
// (HUELARK_OVERLAY_WINDOWED): made and placed as the desktop's own overlay
// is, shown as a window of its own.
#pragma once

#include "platform/overlaysurface.h"

class WindowedOverlay final : public OverlaySurface {
public:
    // `desktop` is the face the desktop would have.
    explicit WindowedOverlay(OverlaySurface& desktop) : m_desktop(desktop) {}

    Qt::WindowFlags windowFlags() const override { return Qt::Window; }
    bool madeBeforeCapture() const override { return m_desktop.madeBeforeCapture(); }
    void prepare() override { m_desktop.prepare(); }
    void place(CoveringWindow& overlay, const QScreen& screen) override
    {
        m_desktop.place(overlay, screen);
    }
    void expect(CoveringWindow&) override {}
    void forgetExpected() override { m_desktop.forgetExpected(); }
    void show(CoveringWindow& overlay, QScreen& screen, OverlayShow how) override;
    void hide(CoveringWindow&) override {}
    void settlePaint(QWidget& widget) override { m_desktop.settlePaint(widget); }

private:
    OverlaySurface& m_desktop;
};
