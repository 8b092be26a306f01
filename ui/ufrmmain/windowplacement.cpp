// SPDX-License-Identifier: MIT
#include "ufrmmain/windowplacement.h"

#include <algorithm>
#include <limits>

namespace {
// A scaled position rounded up lands at most a few device pixels further.
constexpr int kRoundingRoom = 16;
} // namespace

QPoint PlaceablePosition(QPoint stored, int farthest)
{
    if (farthest == std::numeric_limits<int>::max())
        return stored;
    const int limit = farthest - kRoundingRoom;
    return {std::clamp(stored.x(), -limit, limit), std::clamp(stored.y(), -limit, limit)};
}
