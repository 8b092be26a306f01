// SPDX-License-Identifier: MIT
#include "common/filebytes.h"
#include "controls/pickercursor.h"
#include "controls/scaledicon.h"
#include "controls/windowicon.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTest>
#include <QtEndian>
#include <QtMath>

#include <limits>

namespace {

const QString kPickerPath = QStringLiteral(":/cursors/picker.cur");

// The cursor file drawn at that scale: 1, 2 or 3.
QString pickerPath(int scale)
{
    return scale == 1 ? kPickerPath : QStringLiteral(":/cursors/picker@%1x.cur").arg(scale);
}

// Size in bytes of a one-image cursor file of that side: directory, bitmap
// header, 32-bit pixels and the 1-bit mask.
qsizetype cursorFileSize(int side)
{
    return 6 + 16 + 40 + side * side * 4 + side * side / 8;
}

struct ScaledPicture {
    const char* name;
    QString path;
    QSize size;
    // Rendered at every scale of kPictureScales, not only at 2.
    bool everyScale;
};

// The pictures drawn on screen through QIcon, at their 1x size.
const QList<ScaledPicture> kScaledPictures{
    {"main icon", QStringLiteral(":/icons/mainicon.png"), QSize(16, 16), false},
    {"sniff", QStringLiteral(":/icons/sniff.png"), QSize(16, 16), true},
    {"import", QStringLiteral(":/menu/import.png"), QSize(16, 16), true},
    {"export", QStringLiteral(":/menu/export.png"), QSize(16, 16), true},
    {"quit", QStringLiteral(":/menu/quit.png"), QSize(16, 16), true},
    {"about", QStringLiteral(":/menu/about.png"), QSize(16, 16), true},
    {"website", QStringLiteral(":/menu/website.png"), QSize(16, 16), true},
    {"set name", QStringLiteral(":/menu/setname.png"), QSize(16, 16), true},
    {"copy", QStringLiteral(":/menu/copy.png"), QSize(16, 16), true},
    {"badge", QStringLiteral(":/about/badge.png"), QSize(88, 31), false},
};

QString twiceName(const QString& path)
{
    return QString(path).replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
}

template <typename T> T readLe(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<T>(data.constData() + at);
}

// A cursor directory (header and one entry) with the given fields.
QByteArray cursorDirectory(quint16 type, quint16 count, quint8 width, quint8 height, quint16 hotX,
                           quint16 hotY)
{
    QByteArray data(22, '\0');
    qToLittleEndian<quint16>(type, data.data() + 2);
    qToLittleEndian<quint16>(count, data.data() + 4);
    data[6] = static_cast<char>(width);
    data[7] = static_cast<char>(height);
    qToLittleEndian<quint16>(hotX, data.data() + 10);
    qToLittleEndian<quint16>(hotY, data.data() + 12);
    return data;
}

struct AlphaSpread {
    int transparent = 0;
    int opaque = 0;
};

AlphaSpread alphaSpread(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    AlphaSpread spread;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const int alpha = qAlpha(argb.pixel(x, y));
            spread.transparent += alpha == 0;
            spread.opaque += alpha == 255;
        }
    }
    return spread;
}

// The eyedropper's tip: the solid pixel nearest the bottom-left corner. The
// shadow is only partly opaque and does not count.
QPoint tipOf(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QPoint tip(-1, -1);
    int best = std::numeric_limits<int>::max();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int distance = x + (image.height() - 1 - y);
            if (qAlpha(image.pixel(x, y)) >= 160 && distance < best) {
                best = distance;
                tip = QPoint(x, y);
            }
        }
    }
    return tip;
}

void addDrawingScales()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("1x") << 1;
    QTest::newRow("2x") << 2;
    QTest::newRow("3x") << 3;
}

} // namespace

class TestResources : public QObject {
    Q_OBJECT

private slots:
    void picturesLoad_data();
    void picturesLoad();
    void picturesAtScale_data();
    void picturesAtScale();
    void cursorFileLayout_data();
    void cursorFileLayout();
    void cursorMaskMatchesAlpha_data();
    void cursorMaskMatchesAlpha();
    void cursorTipAtHotspot_data();
    void cursorTipAtHotspot();
    void hotspotParsing_data();
    void hotspotParsing();
    void pickerCursor();
    void pickerAtScale_data();
    void pickerAtScale();
    void pickerUnscaledAsStored_data();
    void pickerUnscaledAsStored();
    void windowIcon();
};

void TestResources::picturesLoad_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    // Each picture drawn through QIcon, and its rendering at twice the size
    // beside it.
    for (const auto& [name, path, size, everyScale] : kScaledPictures) {
        QTest::newRow(name) << path << size;
        QTest::newRow(qPrintable(QStringLiteral("%1 @2x").arg(name)))
            << twiceName(path) << size * 2;
        if (!everyScale)
            continue;
        for (const qreal scale : kPictureScales) {
            if (scale != 2)
                QTest::newRow(qPrintable(QStringLiteral("%1 @%2x").arg(name).arg(scale)))
                    << ScaledPictureName(path, scale) << (QSizeF(size) * scale).toSize();
        }
    }
    QTest::newRow("main icon 48") << ":/icons/mainicon-48.png" << QSize(48, 48);
    QTest::newRow("picker") << kPickerPath << QSize(32, 32);
    QTest::newRow("picker @2x") << pickerPath(2) << QSize(64, 64);
    QTest::newRow("picker @3x") << pickerPath(3) << QSize(96, 96);
}

void TestResources::picturesAtScale_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("everyScale");
    for (const auto& [name, path, size, everyScale] : kScaledPictures)
        QTest::newRow(name) << path << size << everyScale;
}

// What the icon draws on the screen's scale (the test runs again with
// QT_SCALE_FACTOR at 1.25, 1.5, 1.75, 2 and 3): the rendering of that
// scale, pixel for pixel, where there is one. QIcon(file) has only the @2x
// one; ScaledIcon has every rendering.
void TestResources::picturesAtScale()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(bool, everyScale);

    const qreal scale = qGuiApp->devicePixelRatio();
    const QIcon icon = everyScale ? ScaledIcon(path) : QIcon(path);
    const QPixmap drawn = icon.pixmap(size, scale);
    // The window icon and the badge are drawn at 1 and 2 only.
    if (!everyScale && scale != 1 && scale != 2)
        return;
    QCOMPARE(drawn.devicePixelRatio(), scale);
    QCOMPARE(drawn.size(), (QSizeF(size) * scale).toSize());
    QString rendering;
    if (scale == 2)
        rendering = twiceName(path);
    else if (everyScale && scale != 1)
        rendering = ScaledPictureName(path, scale);
    if (!rendering.isEmpty()) {
        QVERIFY2(QFile::exists(rendering), qPrintable(rendering));
        QImage want = QImage(rendering).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        want.setDevicePixelRatio(scale);
        QCOMPARE(drawn.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), want);
    }
}

void TestResources::picturesLoad()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());

    // Every picture is drawn on a transparent ground and is not blank.
    const AlphaSpread spread = alphaSpread(image);
    QVERIFY(spread.transparent > 0);
    QVERIFY(spread.opaque > 0);
}

void TestResources::cursorFileLayout_data()
{
    addDrawingScales();
}

void TestResources::cursorFileLayout()
{
    QFETCH(int, scale);
    const int side = 32 * scale;
    const QByteArray data = readBytes(pickerPath(scale));
    QCOMPARE(data.size(), cursorFileSize(side));

    QCOMPARE(readLe<quint16>(data, 2), quint16(2));
    QCOMPARE(readLe<quint16>(data, 4), quint16(1));
    QCOMPARE(quint8(data[6]), quint8(side));
    QCOMPARE(quint8(data[7]), quint8(side));
    const auto imageSize = readLe<quint32>(data, 14);
    const auto imageOffset = readLe<quint32>(data, 18);
    QCOMPARE(qsizetype(imageOffset) + qsizetype(imageSize), data.size());

    const qsizetype info = imageOffset;
    QCOMPARE(readLe<quint32>(data, info), quint32(40));
    QCOMPARE(readLe<qint32>(data, info + 4), qint32(side));
    QCOMPARE(readLe<qint32>(data, info + 8), qint32(2 * side)); // colour bitmap and mask
    QCOMPARE(readLe<quint16>(data, info + 14), quint16(32));
    QCOMPARE(readLe<quint32>(data, info + 16), quint32(0));

    QImageReader reader(pickerPath(scale), "cur");
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QCOMPARE(reader.read().size(), QSize(side, side));
}

void TestResources::cursorMaskMatchesAlpha_data()
{
    addDrawingScales();
}

void TestResources::cursorMaskMatchesAlpha()
{
    // A reader that ignores the alpha bytes must still see the screen through
    // exactly the pixels that are fully transparent.
    QFETCH(int, scale);
    const int side = 32 * scale;
    const QByteArray data = readBytes(pickerPath(scale));
    QCOMPARE(data.size(), cursorFileSize(side));
    const QImage image = QImage::fromData(data, "CUR").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(side, side));

    const qsizetype pixels = 22 + 40;
    const qsizetype mask = pixels + side * side * 4;
    const int maskRow = side / 8; // a whole number of 32-bit words: no padding
    for (int row = 0; row < side; ++row) {
        const int y = side - 1 - row; // stored bottom-up
        for (int x = 0; x < side; ++x) {
            const auto maskByte = quint8(data[mask + row * maskRow + x / 8]);
            const bool masked = maskByte & (0x80 >> (x % 8));
            const int storedAlpha = quint8(data[pixels + (row * side + x) * 4 + 3]);
            const int decodedAlpha = qAlpha(image.pixel(x, y));
            QVERIFY2(masked == (storedAlpha == 0),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            QCOMPARE(decodedAlpha, storedAlpha);
        }
    }
}

void TestResources::cursorTipAtHotspot_data()
{
    addDrawingScales();
}

// Each drawing has its hotspot on the tip, at the device pixel where the
// 32 x 32 picture's logical pixel (1, 30) begins.
void TestResources::cursorTipAtHotspot()
{
    QFETCH(int, scale);
    const QByteArray data = readBytes(pickerPath(scale));
    const std::optional<QPoint> hotspot = cursorHotspot(data);
    QVERIFY(hotspot);
    QCOMPARE(*hotspot, QPoint(1, 30) * scale);

    // Within two logical pixels: the light rim reaches a little beyond the
    // tip's own pixel.
    const QImage image = QImage::fromData(data, "CUR").convertToFormat(QImage::Format_ARGB32);
    const QPoint tip = tipOf(image);
    QVERIFY(tip.x() >= 0);
    QVERIFY2((tip - *hotspot).manhattanLength() <= 2 * scale,
             qPrintable(QStringLiteral("tip at %1,%2").arg(tip.x()).arg(tip.y())));
    QVERIFY(qAlpha(image.pixel(*hotspot)) >= 160);
}

void TestResources::hotspotParsing_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QPoint>("hotspot");

    QTest::newRow("cursor") << cursorDirectory(2, 1, 32, 32, 5, 7) << true << QPoint(5, 7);
    QTest::newRow("corner") << cursorDirectory(2, 1, 32, 32, 31, 31) << true << QPoint(31, 31);
    QTest::newRow("256 wide") << cursorDirectory(2, 1, 0, 0, 200, 255) << true << QPoint(200, 255);
    QTest::newRow("outside") << cursorDirectory(2, 1, 32, 32, 32, 0) << false << QPoint();
    QTest::newRow("below") << cursorDirectory(2, 1, 32, 32, 0, 40) << false << QPoint();
    QTest::newRow("icon") << cursorDirectory(1, 1, 32, 32, 1, 1) << false << QPoint();
    QTest::newRow("no images") << cursorDirectory(2, 0, 32, 32, 1, 1) << false << QPoint();
    QTest::newRow("truncated") << cursorDirectory(2, 1, 32, 32, 1, 1).left(21) << false << QPoint();
    QTest::newRow("empty") << QByteArray() << false << QPoint();
    QByteArray reserved = cursorDirectory(2, 1, 32, 32, 1, 1);
    reserved[0] = 1;
    QTest::newRow("reserved set") << reserved << false << QPoint();
}

void TestResources::hotspotParsing()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, valid);
    QFETCH(QPoint, hotspot);

    const std::optional<QPoint> parsed = cursorHotspot(data);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, hotspot);
}

void TestResources::pickerCursor()
{
    const QCursor cursor = loadPickerCursor(1, CursorHotspotUnit::LogicalPixels);
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), cursorHotspot(readBytes(kPickerPath)).value_or(QPoint(-1, -1)));
    QCOMPARE(cursor.hotSpot(), QPoint(1, 30));

    const QPixmap pixmap = cursor.pixmap();
    QCOMPARE(pixmap.size(), QSize(32, 32));
    const AlphaSpread spread = alphaSpread(pixmap.toImage());
    QVERIFY(spread.transparent > 0);
    QVERIFY(spread.opaque > 0);
}

void TestResources::pickerAtScale_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("hotspot");
    QTest::addColumn<qreal>("pictureRatio");

    // 32 x 32 logical pixels at every ratio; the hotspot is the device
    // pixel where logical pixel (1, 30) begins.
    QTest::newRow("1") << 1.0 << 32 << QPoint(1, 30) << 1.0;
    QTest::newRow("1.25") << 1.25 << 40 << QPoint(1, 37) << 1.25;
    QTest::newRow("1.5") << 1.5 << 48 << QPoint(1, 45) << 1.5;
    QTest::newRow("1.75") << 1.75 << 56 << QPoint(1, 52) << 1.75;
    QTest::newRow("2") << 2.0 << 64 << QPoint(2, 60) << 2.0;
    QTest::newRow("2.5") << 2.5 << 80 << QPoint(2, 75) << 2.5;
    QTest::newRow("3") << 3.0 << 96 << QPoint(3, 90) << 3.0;
    QTest::newRow("4") << 4.0 << 128 << QPoint(4, 120) << 4.0;
    // Below 1 the cursor keeps its size: smaller would be hard to see.
    QTest::newRow("0.5") << 0.5 << 32 << QPoint(1, 30) << 1.0;
}

void TestResources::pickerAtScale()
{
    QFETCH(qreal, ratio);
    QFETCH(int, side);
    QFETCH(QPoint, hotspot);
    QFETCH(qreal, pictureRatio);

    const std::optional<PickerPicture> picture = pickerPicture(ratio);
    QVERIFY(picture);
    QCOMPARE(picture->image.size(), QSize(side, side));
    QCOMPARE(picture->hotspot, hotspot);
    QCOMPARE(picture->logicalHotspot, QPoint(1, 30));
    QCOMPARE(picture->devicePixelRatio, pictureRatio);

    // The picture, shrunk or not, still has its tip at the hotspot, within
    // two logical pixels as in the drawings.
    const QPoint tip = tipOf(picture->image);
    QVERIFY2((tip - hotspot).manhattanLength() <= 2 * qCeil(pictureRatio),
             qPrintable(QStringLiteral("tip at %1,%2").arg(tip.x()).arg(tip.y())));

    // X11 takes picture and hotspot in device pixels as they are.
    const QCursor device = ::pickerCursor(*picture, CursorHotspotUnit::DevicePixels);
    QCOMPARE(device.shape(), Qt::BitmapCursor);
    QCOMPARE(device.pixmap().size(), QSize(side, side));
    QCOMPARE(device.pixmap().devicePixelRatio(), 1.0);
    QCOMPARE(device.hotSpot(), hotspot);

    // Elsewhere the pixmap's ratio makes it 32 logical pixels, and the
    // hotspot is logical.
    const QCursor logical = ::pickerCursor(*picture, CursorHotspotUnit::LogicalPixels);
    QCOMPARE(logical.pixmap().size(), QSize(side, side));
    QCOMPARE(logical.pixmap().devicePixelRatio(), pictureRatio);
    QCOMPARE(logical.pixmap().deviceIndependentSize(), QSizeF(32, 32));
    QCOMPARE(logical.hotSpot(), QPoint(1, 30));
}

void TestResources::pickerUnscaledAsStored_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("scale");
    QTest::newRow("1") << 1.0 << 1;
    QTest::newRow("2") << 2.0 << 2;
    QTest::newRow("3") << 3.0 << 3;
}

// At the drawings' own scales the cursor shows the drawing pixel for pixel:
// at 1 exactly what it always showed, at 2 and 3 the finer drawing rather
// than an enlargement.
void TestResources::pickerUnscaledAsStored()
{
    QFETCH(qreal, ratio);
    QFETCH(int, scale);

    const QImage stored = QImage::fromData(readBytes(pickerPath(scale)), "CUR");
    QVERIFY(!stored.isNull());
    const std::optional<PickerPicture> picture = pickerPicture(ratio);
    QVERIFY(picture);
    QCOMPARE(picture->image, stored);
    for (const CursorHotspotUnit unit :
         {CursorHotspotUnit::DevicePixels, CursorHotspotUnit::LogicalPixels}) {
        QImage shown = ::pickerCursor(*picture, unit).pixmap().toImage();
        shown.setDevicePixelRatio(1);
        QCOMPARE(shown.convertToFormat(stored.format()), stored);
    }
    if (scale > 1) {
        const QImage enlarged =
            QImage::fromData(readBytes(kPickerPath), "CUR")
                .scaled(stored.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(stored.format());
        QVERIFY(enlarged != stored);
    }
}

void TestResources::windowIcon()
{
    const QIcon icon = ::windowIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(sizes.contains(QSize(48, 48)));
    QCOMPARE(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16));
    QCOMPARE(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
