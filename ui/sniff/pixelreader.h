// SPDX-License-Identifier: MIT
// Random access to the pixels of the still screen image.
#pragma once

#include <QImage>
#include <stdexcept>

class PixelReader {
public:
    // Shares the image's pixels; an image that is not 32-bit RGB is converted
    // once, here.
    explicit PixelReader(const QImage& image);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    // The pixel's colour as red + 256 * green + 65536 * blue. Throws
    // std::out_of_range "Invalid horizontal pixel index 12" (or vertical)
    // for a position outside the image.
    std::int32_t Pixel(int x, int y) const;

private:
    QImage m_image;
};
