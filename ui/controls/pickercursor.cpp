// SPDX-License-Identifier: MIT
#include "controls/pickercursor.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

namespace {

constexpr qsizetype kDirHeaderSize = 6;
constexpr qsizetype kDirEntrySize = 16;
constexpr quint16 kTypeCursor = 2;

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

QCursor loadPickerCursor()
{
    QFile file(QStringLiteral(":/cursors/picker.cur"));
    if (!file.open(QIODevice::ReadOnly))
        return QCursor(Qt::CrossCursor);
    const QByteArray data = file.readAll();

    // Qt's image reader gives the pixels but not the hotspot, so that comes
    // from the file's directory entry.
    const std::optional<QPoint> hotspot = cursorHotspot(data);
    const QImage image = QImage::fromData(data, "CUR");
    if (!hotspot || image.isNull())
        return QCursor(Qt::CrossCursor);
    return QCursor(QPixmap::fromImage(image), hotspot->x(), hotspot->y());
}
