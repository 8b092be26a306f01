// SPDX-License-Identifier: MIT
// What the main window sees of a running sniff: the covering window, the
// still image and the pixel reader of the screen under the pointer, and
// the pointer's last device pixel there. The sniff session owns all of
// them and keeps these views on its current screen; between sniffs the
// first three are empty and the position is the last one.
#pragma once

#include <QPointer>
#include <cstdint>

class QImage;
class TFrmPick;
class PixelReader;

struct SniffViews {
    QPointer<TFrmPick> FrmPick;
    const QImage* BmpScreen = nullptr;
    const PixelReader* ScreenPixels = nullptr;
    std::int32_t PickX = 0;
    std::int32_t PickY = 0;
};
