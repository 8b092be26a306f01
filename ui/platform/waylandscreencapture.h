// SPDX-License-Identifier: MIT
// The screens of a Wayland desktop, for the program as one of its Wayland
// clients: each output copied on its own where the compositor offers that
// (wlroots), exact at every output's scale; otherwise the desktop portal's
// one picture, cut per screen.
#pragma once

#include "platform/screencapture.h"

#include <QStringList>
#include <functional>

class WaylandScreenCapture final : public ScreenCapture {
public:
    // One picture per output name, in order, or none at all.
    using OutputCopier = std::function<QList<QImage>(const QStringList& outputNames)>;

    // `fallback` takes over whenever the outputs cannot be copied one by one.
    explicit WaylandScreenCapture(ScreenCapture& fallback);
    WaylandScreenCapture(ScreenCapture& fallback, OutputCopier copyOutputs);

    // Qt names each screen after its output.
    QList<QImage> grabScreens(const QList<QScreen*>& screens) override;
    QString failureText() const override;

private:
    ScreenCapture& m_fallback;
    OutputCopier m_copyOutputs;
    bool m_fellBack = false;
};
