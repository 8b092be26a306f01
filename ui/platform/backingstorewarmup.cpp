// SPDX-License-Identifier: MIT
#include "platform/backingstorewarmup.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <system_error>

void BackingStoreWarmUp::start(QWidget* window)
{
    QBackingStore* store = window->backingStore();
    if (!store || m_toucher.joinable())
        return;
    store->resize(window->size());
    // A Wayland backing store makes its shared-memory buffer only when a
    // paint begins, which would then wait for it and for its pages on the
    // way to the window's first frame. A paint of nothing makes it now,
    // touches none of it and shows nothing.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        store->beginPaint(QRegion());
        store->endPaint();
    }
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    auto* image = static_cast<QImage*>(device);
    uchar* bits = image->bits();
    const qsizetype bytes = image->sizeInBytes();
    if (!bits || bytes <= 0)
        return;
    // The pixels are overwritten by the first paint and nothing else
    // touches them until then, so another thread may bring them in: one
    // write a page is what it takes for the system to supply it.
    try {
        m_toucher = std::thread([bits, bytes] {
            constexpr qsizetype kPage = 4096;
            for (qsizetype offset = 0; offset < bytes; offset += kPage)
                bits[offset] = 0;
        });
    } catch (const std::system_error&) {
        // No thread: the first paint brings the memory in itself.
    }
}

void BackingStoreWarmUp::wait()
{
    if (m_toucher.joinable())
        m_toucher.join();
}
