// SPDX-License-Identifier: MIT
#include "support/positionpicture.h"

#include <cmath>

#include <QString>

// Makes pictures whose colours encode positions, draws on them what the preview should look like,
// and compares the result with a real capture. withPreview works in device pixels throughout and
// goes back to logical ones only for the dot pattern. A mismatch comes back as text, so a test can
// compare it with an empty string.
QRgb positionPixel(int x, int y)
{
    // Red and green hold the low bytes, blue the next four bits of each: x = 300, y = 600 gives
    // red 44, green 88 and blue 0x21.
    return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) & 0x0F) | (((y >> 8) & 0x0F) << 4));
}

QImage positionPicture(QSize size, QPoint origin)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = positionPixel(origin.x() + x, origin.y() + y);
    }
    return image;
}

QImage withPreview(const QImage& picture, QRect screen, QPoint at, double scale)
{
    const auto device = [scale](int logical) { return int(std::lround(logical * scale)); };
    // The small addend keeps a quotient just under a whole number, through rounding error, from
    // falling into the dot before.
    const auto logical = [scale](int device) { return int(std::floor(device / scale + 1e-6)); };
    const int nearFrame = device(10);
    // Edges are rounded, not lengths: at scale 1.25 the frame runs from 13 to 75, so its size is
    // 62 and not 63.
    const int size = device(60) - nearFrame;
    const int nearFill = device(11);
    const int fillSize = device(59) - nearFill;

    QImage expected = picture.convertToFormat(QImage::Format_RGB32);
    const QPoint local = at - screen.topLeft();
    // A pointer exactly on the middle counts as the far half: at x = 960 of 1920 the frame starts
    // at 900, at 959 it starts at 969.
    const bool left = local.x() >= screen.width() / 2.0;
    const bool up = local.y() >= screen.height() / 2.0;
    const QRect frame(left ? local.x() - nearFrame - size : local.x() + nearFrame,
                      up ? local.y() - nearFrame - size : local.y() + nearFrame, size, size);
    const QRect fillSquare(left ? local.x() - nearFill - fillSize : local.x() + nearFill,
                           up ? local.y() - nearFill - fillSize : local.y() + nearFill, fillSize,
                           fillSize);
    // Taken from the untouched picture; at must lie inside it.
    const QRgb fill = picture.pixel(at);
    for (int dy = 0; dy < size; ++dy) {
        for (int dx = 0; dx < size; ++dx) {
            const QPoint inScreen = frame.topLeft() + QPoint(dx, dy);
            const QPoint p = screen.topLeft() + inScreen;
            if (!screen.contains(p) || !expected.rect().contains(p))
                continue;
            // The fill is tested first, so dots remain only in the thin ring between the two
            // squares.
            if (fillSquare.contains(inScreen))
                expected.setPixel(p, fill);
            else if ((logical(dx) + logical(dy)) % 2 == 0)
                expected.setPixel(p, expected.pixel(p) ^ 0x00FFFFFF);
        }
    }
    return expected;
}

QString firstDifference(const QImage& actual, const QImage& expected)
{
    // The loops below index both images by the first one's size, so sizes must match before any
    // pixel is read.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    // The top byte is no colour and is left out.
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* le = reinterpret_cast<const QRgb*>(e.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if ((la[x] & 0xFFFFFFu) != (le[x] & 0xFFFFFFu))
                return QStringLiteral("pixel %1,%2 is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(la[x] & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
                    .arg(le[x] & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
        }
    }
    return {};
}
