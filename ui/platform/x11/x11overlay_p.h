// SPDX-License-Identifier: MIT
// The sniff's covering windows on X11 (and on the offscreen platform, where
// the stage and the placement do nothing): each laid on its screen's device
// pixels and shown inside the overlay stage (overlaystage_p.h).
#pragma once

#include "platform/overlaysurface.h"

#include <vector>

class X11Overlay final : public OverlaySurface {
public:
    Qt::WindowFlags windowFlags() const override;
    bool madeBeforeCapture() const override { return true; }
    void prepare() override;
    void place(CoveringWindow& overlay, const QScreen& screen) override;
    void expect(CoveringWindow& overlay) override;
    void forgetExpected() override;
    void show(CoveringWindow& overlay, QScreen& screen, OverlayShow how) override;
    void showOverStills(const std::vector<CoveringWindow*>& overlays) override;
    void hide(CoveringWindow& overlay) override;
    void settlePaint(QWidget& widget) override;

private:
    // Makes the overlay a child of the stage; whether it is one.
    bool host(CoveringWindow& overlay);

    std::vector<const QWindow*> m_hosted;
    // Those of the hosted that showOverStills mapped before their show.
    std::vector<const QWindow*> m_mappedAhead;
};
