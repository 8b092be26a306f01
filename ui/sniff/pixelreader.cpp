// SPDX-License-Identifier: MIT
#include "sniff/pixelreader.h"

#include "color/colorcodes.h"

#include <string>

// Both accepted formats hold one 32-bit QRgb per pixel, which the cast in Pixel relies on; other
// formats are converted.
PixelReader::PixelReader(const QImage& image)
    : m_image(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                  ? image
                  : image.convertToFormat(QImage::Format_RGB32))
{
}

std::int32_t PixelReader::Pixel(int x, int y) const
{
    // The raw scan line read below checks no bounds: at width 100, x = 99 passes and 100 throws.
    if (x < 0 || x >= m_image.width())
        throw std::out_of_range("Invalid horizontal pixel index " + std::to_string(x));
    if (y < 0 || y >= m_image.height())
        throw std::out_of_range("Invalid vertical pixel index " + std::to_string(y));
    const QRgb pixel = reinterpret_cast<const QRgb*>(m_image.constScanLine(y))[x];
    return MyRGBToColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
}
