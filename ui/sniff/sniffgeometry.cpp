// SPDX-License-Identifier: MIT
#include "sniff/sniffgeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// A device position reported through a fractional ratio comes back as, for
// example, 683 / 1.25 * 1.25 = 682.9999...; the slack keeps such positions
// on their own pixel. No real position lies this close below a pixel edge.
constexpr double kRoundingSlack = 1e-6;

// The low edge and the length of a preview square at distance
// near..far from the pointer, on the side the half rule picks.
void placeSpan(int at, int size, int nearDistance, int farDistance, int& low, int& length)
{
    low = static_cast<double>(at) >= static_cast<double>(size) / 2.0 ? at - farDistance
                                                                     : at + nearDistance;
    length = farDistance - nearDistance;
}

QRect square(int x, int y, int width, int height, int nearDistance, int farDistance)
{
    int left = 0;
    int top = 0;
    int across = 0;
    int down = 0;
    placeSpan(x, width, nearDistance, farDistance, left, across);
    placeSpan(y, height, nearDistance, farDistance, top, down);
    return {left, top, across, down};
}

// A rectangle from its edges, the right and bottom ones exclusive.
QRect fromEdges(double left, double top, double right, double bottom)
{
    const int l = static_cast<int>(left);
    const int t = static_cast<int>(top);
    return {l, t, static_cast<int>(right) - l, static_cast<int>(bottom) - t};
}

} // namespace

PreviewSquares previewSquares(int x, int y, int width, int height, double devicePixelRatio)
{
    const auto device = [devicePixelRatio](int logical) {
        return static_cast<int>(std::lround(logical * devicePixelRatio));
    };
    return {square(x, y, width, height, device(10), device(60)),
            square(x, y, width, height, device(11), device(59))};
}

bool isFrameDot(int dx, int dy, double devicePixelRatio)
{
    const auto logical = [devicePixelRatio](int device) {
        return static_cast<int>(std::floor(device / devicePixelRatio + kRoundingSlack));
    };
    return (logical(dx) + logical(dy)) % 2 == 0;
}

int devicePixel(double logical, double devicePixelRatio, int size)
{
    const double device = std::floor(logical * devicePixelRatio + kRoundingSlack);
    return static_cast<int>(std::clamp(device, 0.0, static_cast<double>(std::max(size - 1, 0))));
}

// Both round outward without slack: a pixel too many only repaints the
// same image again, a pixel too few would leave an old preview behind.
QRect logicalCovering(const QRect& device, double devicePixelRatio)
{
    return fromEdges(std::floor(device.left() / devicePixelRatio),
                     std::floor(device.top() / devicePixelRatio),
                     std::ceil((device.left() + device.width()) / devicePixelRatio),
                     std::ceil((device.top() + device.height()) / devicePixelRatio));
}

QRect deviceCovering(const QRect& logical, double devicePixelRatio)
{
    return fromEdges(std::floor(logical.left() * devicePixelRatio),
                     std::floor(logical.top() * devicePixelRatio),
                     std::ceil((logical.left() + logical.width()) * devicePixelRatio),
                     std::ceil((logical.top() + logical.height()) * devicePixelRatio));
}
