// SPDX-License-Identifier: MIT
#include "capture/kwin/kwinanswer_p.h"

#include <cmath>

namespace {

constexpr std::uint64_t kRowAlignment = 256;
// No output is wider or taller.
constexpr std::uint64_t kLongestSide = std::uint64_t(1) << 16;

} // namespace

bool lengthFitsOutput(std::uint64_t length, int logical, double ratio, int device)
{
    if (length == 0)
        return false;
    // An exact match passes before the ratio is looked at; a device length of 0 or less leaves the
    // decision to the ratio.
    if (device > 0 && length == std::uint64_t(device))
        return true;
    if (logical <= 0 || !std::isfinite(ratio) || ratio <= 0)
        return false;
    // 2560 device pixels at ratio 1.75 give a logical 1463, which scales back to 2560.25: off by
    // 0.25, within the 0.875 allowed.
    return std::abs(double(length) - logical * ratio) <= ratio / 2 + 1e-9;
}

std::optional<std::uint64_t> kwinPictureBytes(std::uint64_t width, std::uint64_t height,
                                              std::uint64_t stride, unsigned bytesPerPixel,
                                              const OutputShape& output)
{
    // These limits keep a row within 2^20 bytes and the picture within 2^36.
    if (bytesPerPixel == 0 || bytesPerPixel > 16 || width > kLongestSide || height > kLongestSide ||
        !lengthFitsOutput(width, output.logicalWidth, output.ratio, output.deviceWidth) ||
        !lengthFitsOutput(height, output.logicalHeight, output.ratio, output.deviceHeight))
        return std::nullopt;
    // Within those bounds none of this overflows.
    const std::uint64_t row = width * bytesPerPixel;
    // Rounds up: 1366 pixels of 4 bytes make 5464, padded to 5632.
    const std::uint64_t padded = (row + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    if (stride < row || stride > padded)
        return std::nullopt;
    return stride * height;
}
