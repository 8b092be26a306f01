// SPDX-License-Identifier: MIT
// The screens of a Wayland desktop, for the program as one of its Wayland
// clients: each output copied on its own where the compositor offers that
// (wlroots), exact at every output's scale; otherwise the desktop portal's
// one picture, cut per screen.
#pragma once

#include "platform/screencapture.h"

#include <QStringList>
#include <functional>
#include <memory>

class WlrScreencopy;

class WaylandScreenCapture final : public ScreenCapture {
public:
    // One picture per output name, in order, or none at all.
    using OutputCopier = std::function<QList<QImage>(const QStringList& outputNames)>;

    // `fallback` takes over whenever the outputs cannot be copied one by one.
    explicit WaylandScreenCapture(ScreenCapture& fallback);
    // With a copier of a test's, which has nothing to get ready.
    WaylandScreenCapture(ScreenCapture& fallback, OutputCopier copyOutputs);
    ~WaylandScreenCapture() override;

    // Qt names each screen after its output.
    QList<QImage> grabScreens(const QList<QScreen*>& screens) override;
    QString failureText() const override;

    // The connection to the compositor and a buffer for each output,
    // where the compositor copies outputs.
    void prepare() override;
    void dropPrepared() override;
    // Where the compositor is known to copy no output, the fallback's.
    bool waitsForDesktop() const override;

private:
    ScreenCapture& m_fallback;
    // The real compositor's, when no copier was given.
    std::unique_ptr<WlrScreencopy> m_screencopy;
    OutputCopier m_copyOutputs;
    bool m_fellBack = false;
};
