// SPDX-License-Identifier: MIT
// The sniff's covering windows for a Wayland client, which can neither
// place a window nor keep it on top: the compositor is handed each one to
// cover its screen with, and maps it only when it is shown.
#pragma once

#include "platform/overlaysurface.h"

class WaylandOverlay final : public OverlaySurface {
public:
    // `coverFractional`: a still on an output of fractional scale is shown
    // on a surface of the program's own (StillSubsurface), where the
    // compositor would shrink Qt's buffer drawn at the next whole scale.
    explicit WaylandOverlay(bool coverFractional) : m_coverFractional(coverFractional) {}
    bool coversFractional() const { return m_coverFractional; }

    Qt::WindowFlags windowFlags() const override;
    void prepare() override;
    // Made early, a window has a surface of no role, which no compositor
    // shows, and its backing store's buffer is ready for the first frame.
    bool madeBeforeCapture() const override { return true; }
    void place(CoveringWindow&, const QScreen&) override {}
    void expect(CoveringWindow&) override {}
    void show(CoveringWindow& overlay, QScreen& screen, OverlayShow how) override;
    std::unique_ptr<StillBackground> coverStill(CoveringWindow& overlay,
                                                const QImage& still) override;
    bool showsStillAbove(const QImage& still) const override;
    void hide(CoveringWindow&) override {}
    // A Wayland backing store may take a fresh buffer on a paint that is
    // never put to the compositor.
    void settlePaint(QWidget&) override {}

private:
    bool m_coverFractional;
};
