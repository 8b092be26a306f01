// SPDX-License-Identifier: MIT
#include "capture/portal/desktoppicturelimit_p.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Both limits below count this many bytes for every pixel, so the file bound and the decoder bound
// rest on the same worst case.
constexpr std::uint64_t kDeepestPixelBytes = 8;
constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;

} // namespace

// Gathers the union of the logical rectangles and that of the device rectangles in one pass. The
// empty list must return first, as the starting extremes would overflow when subtracted.
PictureSize largestDesktopPicture(const std::vector<ScreenArea>& screens)
{
    if (screens.empty())
        return {};
    std::int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    std::int64_t deviceLeft = INT64_MAX, deviceTop = INT64_MAX;
    std::int64_t deviceRight = INT64_MIN, deviceBottom = INT64_MIN;
    // Starting at 1.0 means that a smaller ratio never shrinks the bounds; infinite and NaN ratios
    // are skipped.
    double ratio = 1.0;
    for (const ScreenArea& s : screens) {
        left = std::min<std::int64_t>(left, s.x);
        top = std::min<std::int64_t>(top, s.y);
        right = std::max<std::int64_t>(right, std::int64_t(s.x) + s.width);
        bottom = std::max<std::int64_t>(bottom, std::int64_t(s.y) + s.height);
        deviceLeft = std::min<std::int64_t>(deviceLeft, s.deviceX);
        deviceTop = std::min<std::int64_t>(deviceTop, s.deviceY);
        deviceRight = std::max<std::int64_t>(deviceRight, std::int64_t(s.deviceX) + s.deviceWidth);
        deviceBottom =
            std::max<std::int64_t>(deviceBottom, std::int64_t(s.deviceY) + s.deviceHeight);
        if (std::isfinite(s.ratio))
            ratio = std::max(ratio, s.ratio);
    }
    const auto scaled = [ratio](std::int64_t length) {
        return std::int64_t(std::ceil(double(std::max<std::int64_t>(length, 0)) * ratio));
    };
    // Each side takes the larger candidate on its own. A 1920 x 1080 screen at ratio 1 beside a
    // 1280 x 720 one at ratio 2 spans 3200 logical pixels, so 6400 scaled, against 4480 if their
    // device rectangles touch: the width is 6400.
    return {std::max(scaled(right - left), std::max<std::int64_t>(deviceRight - deviceLeft, 0)),
            std::max(scaled(bottom - top), std::max<std::int64_t>(deviceBottom - deviceTop, 0))};
}

std::uint64_t pictureFileLimit(PictureSize size)
{
    const std::uint64_t width = std::uint64_t(std::max<std::int64_t>(size.width, 0));
    const std::uint64_t height = std::uint64_t(std::max<std::int64_t>(size.height, 0));
    // For 1920 x 1080 this is 1080 * 15361 = 16589880 bytes, and the limit with both allowances
    // comes to 17897672.
    const std::uint64_t rows = height * (1 + width * kDeepestPixelBytes);
    return rows + rows / 64 + kMiB;
}

int pictureDecodeLimitMiB(PictureSize size)
{
    const std::uint64_t width = std::uint64_t(std::max<std::int64_t>(size.width, 0));
    const std::uint64_t height = std::uint64_t(std::max<std::int64_t>(size.height, 0));
    // Rows as the decoder lays them out, whole 32-bit words each.
    const std::uint64_t row = (width * kDeepestPixelBytes + 3) / 4 * 4;
    // Rounds up to whole MiB: 1920 x 1080 needs 16588800 bytes, about 15.8 MiB, and gives 16. An
    // empty size gives 1 rather than 0.
    const std::uint64_t mib = (row * height + kMiB - 1) / kMiB;
    return int(std::clamp<std::uint64_t>(mib, 1, INT_MAX));
}
