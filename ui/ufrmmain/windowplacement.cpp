// SPDX-License-Identifier: MIT
#include "ufrmmain/windowplacement.h"

#include <algorithm>

namespace {
// X11's signed 16 bits, less a margin for a scaled position rounded up.
constexpr int kFarthest = 32767 - 16;
} // namespace

QPoint PlaceablePosition(QPoint stored)
{
    return {std::clamp(stored.x(), -kFarthest, kFarthest),
            std::clamp(stored.y(), -kFarthest, kFarthest)};
}
