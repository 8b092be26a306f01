// SPDX-License-Identifier: MIT
// The largest picture of the whole desktop that its screens can make, and
// what a file and a decoder may need for it. A portal draws every screen
// into one picture, at most at the densest screen's scale (KWin's portal
// draws a desktop of mixed screens at the densest one's; mutter draws each
// at its own, which is less), so no true picture is wider or taller than
// the screens' logical bounds at the highest ratio, nor than their device
// rectangles together. Anything larger did not come from these screens.
#pragma once

#include <cstdint>
#include <vector>

// One screen as the window system tells it: logical geometry, its ratio,
// and its rectangle in device pixels.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
    double ratio = 1.0;
    int deviceX = 0, deviceY = 0, deviceWidth = 0, deviceHeight = 0;
};

struct PictureSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The picture of every screen together at the largest size any portal
// draws it; empty without screens.
PictureSize largestDesktopPicture(const std::vector<ScreenArea>& screens);

// The most bytes a picture file of that size can honestly take. The worst
// case is PNG at 16 bits a channel with alpha, of pixels that do not
// compress (noise): deflate then stores them as they are, 8 bytes a pixel
// and a filter byte a row, adding 5 bytes a 64 KiB block and 12 bytes a
// chunk. A sixty-fourth on top covers chunks as small as 800 bytes (encoders
// write 8 KiB), and 1 MiB the rest: colour profile, text, metadata. A file
// larger than that is not a picture of this desktop.
std::uint64_t pictureFileLimit(PictureSize size);

// The decoder's allocation limit, in whole MiB, for a picture of that size
// in the deepest form a decoder gives it (16-bit RGBA, 8 bytes a pixel), so
// that the desktop's own picture always decodes, and the decoder's fixed
// default (128 MiB, less than a 9600 x 4320 desktop needs at 32 bits)
// neither refuses it nor lets much more through.
int pictureDecodeLimitMiB(PictureSize size);
