// SPDX-License-Identifier: MIT
// What KWin may answer for one output's picture. It is asked for the
// output at its own device pixels, so the answer's width and height are
// that output's, and its stride one row of that width in the answer's
// format, at most padded to the 256 bytes a graphics driver aligns rows to.
// Checked before anything is reserved or read, since the answer alone says
// how many bytes are to come (a claimed stride of 4 GiB over 65536 rows is
// 2.8e14 bytes).
#pragma once

#include <cstdint>
#include <optional>

// One output as the program sees it: its logical size, its ratio, and its
// size in device pixels as the window system tells it.
struct OutputShape {
    int logicalWidth = 0;
    int logicalHeight = 0;
    double ratio = 1.0;
    int deviceWidth = 0;
    int deviceHeight = 0;
};

// Whether `length` device pixels can be the output's: its device length
// or, since Qt rounds a logical length to round(device / ratio), any length
// within half a ratio of the logical one scaled.
bool lengthFitsOutput(std::uint64_t length, int logical, double ratio, int device);

// The bytes of a picture of `width` x `height` pixels of `bytesPerPixel`
// with rows `stride` bytes apart, when it is a picture of `output`;
// nothing otherwise.
std::optional<std::uint64_t> kwinPictureBytes(std::uint64_t width, std::uint64_t height,
                                              std::uint64_t stride, unsigned bytesPerPixel,
                                              const OutputShape& output);
