// SPDX-License-Identifier: MIT
#include "ufrmmain/pickgeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// A device position reported through a fractional ratio comes back as, for
// example, 683 / 1.25 * 1.25 = 682.9999...; the slack keeps such positions
// on their own pixel. No real position lies this close below a pixel edge.
constexpr double kRoundingSlack = 1e-6;

// Lower edges and upper edges of the preview squares at distance near..far
// from the pointer, on the side the half rule picks.
void placeSpan(int at, int size, int nearDistance, int farDistance, int& low, int& high)
{
    if (static_cast<double>(at) >= static_cast<double>(size) / 2.0) {
        low = at - farDistance;
        high = at - nearDistance;
    } else {
        low = at + nearDistance;
        high = at + farDistance;
    }
}

PickRect square(int x, int y, int width, int height, int nearDistance, int farDistance)
{
    PickRect r;
    placeSpan(x, width, nearDistance, farDistance, r.left, r.right);
    placeSpan(y, height, nearDistance, farDistance, r.top, r.bottom);
    return r;
}

} // namespace

PreviewSquares previewSquares(int x, int y, int width, int height)
{
    return {square(x, y, width, height, 10, 60), square(x, y, width, height, 11, 59)};
}

bool isFrameDot(int dx, int dy)
{
    return (dx + dy) % 2 == 0;
}

int devicePixel(double logical, double devicePixelRatio, int size)
{
    const double device = std::floor(logical * devicePixelRatio + kRoundingSlack);
    return static_cast<int>(std::clamp(device, 0.0, static_cast<double>(std::max(size - 1, 0))));
}

// Both round outward without slack: a pixel too many only repaints the
// same image again, a pixel too few would leave an old preview behind.
PickRect logicalCovering(const PickRect& device, double devicePixelRatio)
{
    return {static_cast<int>(std::floor(device.left / devicePixelRatio)),
            static_cast<int>(std::floor(device.top / devicePixelRatio)),
            static_cast<int>(std::ceil(device.right / devicePixelRatio)),
            static_cast<int>(std::ceil(device.bottom / devicePixelRatio))};
}

PickRect deviceCovering(const PickRect& logical, double devicePixelRatio)
{
    return {static_cast<int>(std::floor(logical.left * devicePixelRatio)),
            static_cast<int>(std::floor(logical.top * devicePixelRatio)),
            static_cast<int>(std::ceil(logical.right * devicePixelRatio)),
            static_cast<int>(std::ceil(logical.bottom * devicePixelRatio))};
}

int coveringWindowLength(int screenLogical, double devicePixelRatio)
{
    // The longest device length that rounds to screenLogical.
    const int longestDevice =
        static_cast<int>(std::ceil((screenLogical + 0.5) * devicePixelRatio)) - 1;
    int length = screenLogical;
    while (std::lround(length * devicePixelRatio) < longestDevice)
        ++length;
    return length;
}
