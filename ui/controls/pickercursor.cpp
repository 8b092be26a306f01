// SPDX-License-Identifier: MIT
#include "controls/pickercursor.h"

#include <QFile>
#include <QPixmap>

#include <cmath>

namespace {

constexpr qsizetype kDirHeaderSize = 6;
constexpr qsizetype kDirEntrySize = 16;
constexpr quint16 kTypeCursor = 2;
// The cursor's side in logical pixels, at every scale.
constexpr int kLogicalSize = 32;

quint16 readU16(const QByteArray& data, qsizetype at)
{
    return static_cast<quint16>(static_cast<quint8>(data[at]) |
                                (static_cast<quint8>(data[at + 1]) << 8));
}

// A directory entry's width or height byte, where 0 stands for 256.
int readSize(const QByteArray& data, qsizetype at)
{
    const int size = static_cast<quint8>(data[at]);
    return size == 0 ? 256 : size;
}

} // namespace

std::optional<QPoint> cursorHotspot(const QByteArray& curFile)
{
    if (curFile.size() < kDirHeaderSize + kDirEntrySize)
        return std::nullopt;
    if (readU16(curFile, 0) != 0 || readU16(curFile, 2) != kTypeCursor || readU16(curFile, 4) == 0)
        return std::nullopt;

    // In a cursor's directory entry the two words that an icon uses for planes
    // and bit depth hold the hotspot instead.
    const qsizetype entry = kDirHeaderSize;
    const int width = readSize(curFile, entry);
    const int height = readSize(curFile, entry + 1);
    const int x = readU16(curFile, entry + 4);
    const int y = readU16(curFile, entry + 6);
    if (x >= width || y >= height)
        return std::nullopt;
    return QPoint(x, y);
}

std::optional<PickerPicture> pickerPicture(qreal devicePixelRatio)
{
    // A ratio below 1 (or not a number) keeps the 32 x 32 picture: a
    // smaller cursor would be hard to see.
    const qreal ratio = devicePixelRatio > 1 ? devicePixelRatio : 1;
    const int scale = ratio <= 1 ? 1 : ratio <= 2 ? 2 : 3;
    QFile file(scale == 1 ? QStringLiteral(":/cursors/picker.cur")
                          : QStringLiteral(":/cursors/picker@%1x.cur").arg(scale));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();

    // Qt's image reader gives the pixels but not the hotspot, so that comes
    // from the file's directory entry.
    const std::optional<QPoint> hotspot = cursorHotspot(data);
    const QImage image = QImage::fromData(data, "CUR");
    if (!hotspot || image.size() != QSize(kLogicalSize, kLogicalSize) * scale)
        return std::nullopt;

    PickerPicture picture{image, *hotspot, QPoint(hotspot->x() / scale, hotspot->y() / scale),
                          ratio};
    if (ratio != scale) {
        const int side = qRound(kLogicalSize * ratio);
        picture.image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (picture.image.isNull())
            return std::nullopt;
        picture.hotspot = QPoint(int(std::floor(picture.logicalHotspot.x() * ratio)),
                                 int(std::floor(picture.logicalHotspot.y() * ratio)));
    }
    return picture;
}

QCursor pickerCursor(const PickerPicture& picture, CursorHotspotUnit unit)
{
    QPixmap pixmap = QPixmap::fromImage(picture.image);
    if (unit == CursorHotspotUnit::DevicePixels)
        return QCursor(pixmap, picture.hotspot.x(), picture.hotspot.y());
    pixmap.setDevicePixelRatio(picture.devicePixelRatio);
    return QCursor(pixmap, picture.logicalHotspot.x(), picture.logicalHotspot.y());
}

QCursor loadPickerCursor(qreal devicePixelRatio, CursorHotspotUnit unit)
{
    const std::optional<PickerPicture> picture = pickerPicture(devicePixelRatio);
    if (!picture)
        return QCursor(Qt::CrossCursor);
    return pickerCursor(*picture, unit);
}
