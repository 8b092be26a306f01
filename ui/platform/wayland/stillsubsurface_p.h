// SPDX-License-Identifier: MIT
// A still image shown one to one on the device pixels of a Wayland output
// of fractional scale. Qt 6.4 knows only whole scales there: it draws a
// window at the next whole ratio above the output's and the compositor
// shrinks that buffer, smoothing the picture. This surface of the
// program's own, a sub-surface over the window's, holds the picture at the
// output's device size in shared memory, and a viewport sizes it to the
// window's logical size, which the compositor lays one to one on the
// output's pixels. It takes no input: the pointer stays the window's.
//
// At any whole scale it also shows a still that lies in the capture's own
// shared memory (wlroots' screencopy) without a copy: the compositor reads
// the buffer it wrote, and the window's first frame need not wait for Qt
// to paint the whole picture.
#pragma once

#include "platform/screencapture.h"

#include <QImage>
#include <QSize>
#include <cstddef>
#include <memory>

class QWindow;
struct StillSubsurfaceObjects;

class StillSubsurface final : public StillBackground {
public:
    // Shows `still` over `window`, a shown window of Qt's Wayland client,
    // `logical` its size in the window's own units: null when the
    // compositor lacks what that needs (sub-surfaces, shared memory, a
    // viewport) or the memory cannot be had. The picture's pixels are
    // copied: `still` may go.
    static std::unique_ptr<StillSubsurface> cover(QWindow& window, const QImage& still,
                                                  QSize logical);
    // Gets ready now what every such surface needs of Qt's connection.
    static void prepare();
    // Memory of the capture's that holds `still` as it is (XRGB8888 rows
    // from its start, `stride` bytes apart).
    struct Shared {
        int fd = -1;
        std::size_t size = 0;
        int stride = 0;
    };
    // Shows `still` over `window` as cover does, at a whole scale, without
    // copying it: the compositor reads the capture's memory, which is
    // never written; the preview lies on a small surface above it.
    static std::unique_ptr<StillSubsurface> showShared(QWindow& window, const QImage& still,
                                                       QSize logical, const Shared& memory);
    ~StillSubsurface() override;
    StillSubsurface(const StillSubsurface&) = delete;
    StillSubsurface& operator=(const StillSubsurface&) = delete;

    void showPatch(const QRect& previous, const QImage& patch, QPoint at) override;

private:
    StillSubsurface(std::unique_ptr<StillSubsurfaceObjects> objects, QImage still);
    // Copies `area` of `from` to the same place of the shown buffer.
    void copyIn(const QImage& from, const QRect& area, QPoint to);
    // Over shared memory: the preview's own surface.
    bool makePreviewBuffer(QSize size);
    void showPreview(const QImage& patch, QPoint at);

    std::unique_ptr<StillSubsurfaceObjects> m_objects;
    QImage m_still;
    // The shown buffer's memory, as a picture of it.
    QImage m_shown;
    int m_scale = 1;
};
