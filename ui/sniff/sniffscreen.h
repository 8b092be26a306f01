// SPDX-License-Identifier: MIT
// One screen of a sniff: its still image, its pixel reader and its
// covering window, alive for one sniff only.
#pragma once

#include "sniff/pixelreader.h"
#include "sniff/sniffscreens.h"
#include "sniff/tfrmpick.h"

#include <QImage>
#include <QPointer>
#include <memory>

class QScreen;

struct SniffScreen {
    QScreen* screen = nullptr;
    SniffArea area;
    QPointer<TFrmPick> overlay;
    std::unique_ptr<QImage> still;
    std::unique_ptr<PixelReader> pixels;
};
