// SPDX-License-Identifier: MIT
// One screen of a sniff: its still image, its pixel reader and its
// covering window, alive for one sniff only.
#pragma once

#include "ufrmmain/pickscreens.h"
#include "ufrmmain/pixelreader.h"
#include "ufrmmain/tfrmpick.h"

#include <QImage>
#include <QPointer>
#include <memory>

class QScreen;

struct TSniffScreen {
    QScreen* screen = nullptr;
    PickArea area;
    QPointer<TFrmPick> overlay;
    // Empty while the pointer is on this screen: then the main window's
    // BmpScreen and ScreenPixels hold them.
    std::unique_ptr<QImage> still;
    std::unique_ptr<TPixelReader> pixels;
};
