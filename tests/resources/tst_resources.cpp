// SPDX-License-Identifier: MIT
#include "common/filebytes.h"
#include "controls/pickercursor.h"
#include "controls/windowicon.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTest>
#include <QtEndian>

#include <limits>

namespace {

const QString kPickerPath = QStringLiteral(":/cursors/picker.cur");

struct ScaledPicture {
    const char* name;
    QString path;
    QSize size;
};

// The pictures drawn on screen through QIcon, at their 1x size.
const QList<ScaledPicture> kScaledPictures{
    {"main icon", QStringLiteral(":/icons/mainicon.png"), QSize(16, 16)},
    {"sniff", QStringLiteral(":/icons/sniff.png"), QSize(16, 16)},
    {"import", QStringLiteral(":/menu/import.png"), QSize(16, 16)},
    {"export", QStringLiteral(":/menu/export.png"), QSize(16, 16)},
    {"quit", QStringLiteral(":/menu/quit.png"), QSize(16, 16)},
    {"about", QStringLiteral(":/menu/about.png"), QSize(16, 16)},
    {"website", QStringLiteral(":/menu/website.png"), QSize(16, 16)},
    {"set name", QStringLiteral(":/menu/setname.png"), QSize(16, 16)},
    {"copy", QStringLiteral(":/menu/copy.png"), QSize(16, 16)},
    {"badge", QStringLiteral(":/about/badge.png"), QSize(88, 31)},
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

} // namespace

class TestResources : public QObject {
    Q_OBJECT

private slots:
    void picturesLoad_data();
    void picturesLoad();
    void picturesAtScale_data();
    void picturesAtScale();
    void cursorFileLayout();
    void cursorMaskMatchesAlpha();
    void cursorTipAtHotspot();
    void hotspotParsing_data();
    void hotspotParsing();
    void pickerCursor();
    void windowIcon();
};

void TestResources::picturesLoad_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    // Each picture drawn through QIcon, and its rendering at twice the size
    // beside it.
    for (const auto& [name, path, size] : kScaledPictures) {
        QTest::newRow(name) << path << size;
        QTest::newRow(qPrintable(QStringLiteral("%1 @2x").arg(name)))
            << twiceName(path) << size * 2;
    }
    QTest::newRow("main icon 48") << ":/icons/mainicon-48.png" << QSize(48, 48);
    QTest::newRow("picker") << kPickerPath << QSize(32, 32);
}

void TestResources::picturesAtScale_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    for (const auto& [name, path, size] : kScaledPictures)
        QTest::newRow(name) << path << size;
}

// What QIcon draws on the screen's scale: on a screen scaled by two (the test
// runs once with QT_SCALE_FACTOR=2) the @2x rendering, pixel for pixel.
void TestResources::picturesAtScale()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    const qreal scale = qGuiApp->devicePixelRatio();
    const QPixmap drawn = QIcon(path).pixmap(size, scale);
    QCOMPARE(drawn.size(), size * scale);
    QCOMPARE(drawn.devicePixelRatio(), scale);
    if (scale == 2) {
        QCOMPARE(drawn.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 QImage(twiceName(path)).convertToFormat(QImage::Format_ARGB32_Premultiplied));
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

void TestResources::cursorFileLayout()
{
    const QByteArray data = readBytes(kPickerPath);
    QCOMPARE(data.size(), 6 + 16 + 40 + 32 * 32 * 4 + 32 * 4);

    QCOMPARE(readLe<quint16>(data, 2), quint16(2));
    QCOMPARE(readLe<quint16>(data, 4), quint16(1));
    QCOMPARE(quint8(data[6]), quint8(32));
    QCOMPARE(quint8(data[7]), quint8(32));
    const auto imageSize = readLe<quint32>(data, 14);
    const auto imageOffset = readLe<quint32>(data, 18);
    QCOMPARE(qsizetype(imageOffset) + qsizetype(imageSize), data.size());

    const qsizetype info = imageOffset;
    QCOMPARE(readLe<quint32>(data, info), quint32(40));
    QCOMPARE(readLe<qint32>(data, info + 4), qint32(32));
    QCOMPARE(readLe<qint32>(data, info + 8), qint32(64)); // colour bitmap and mask
    QCOMPARE(readLe<quint16>(data, info + 14), quint16(32));
    QCOMPARE(readLe<quint32>(data, info + 16), quint32(0));

    QImageReader reader(kPickerPath, "cur");
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QCOMPARE(reader.read().size(), QSize(32, 32));
}

void TestResources::cursorMaskMatchesAlpha()
{
    // A reader that ignores the alpha bytes must still see the screen through
    // exactly the pixels that are fully transparent.
    const QByteArray data = readBytes(kPickerPath);
    QCOMPARE(data.size(), 4286);
    const QImage image = QImage::fromData(data, "CUR").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));

    const qsizetype pixels = 22 + 40;
    const qsizetype mask = pixels + 32 * 32 * 4;
    for (int row = 0; row < 32; ++row) {
        const int y = 31 - row; // stored bottom-up
        const auto bits = qFromBigEndian<quint32>(data.constData() + mask + row * 4);
        for (int x = 0; x < 32; ++x) {
            const bool masked = bits & (1u << (31 - x));
            const int storedAlpha = quint8(data[pixels + (row * 32 + x) * 4 + 3]);
            const int decodedAlpha = qAlpha(image.pixel(x, y));
            QVERIFY2(masked == (storedAlpha == 0),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            QCOMPARE(decodedAlpha, storedAlpha);
        }
    }
}

void TestResources::cursorTipAtHotspot()
{
    const QByteArray data = readBytes(kPickerPath);
    const std::optional<QPoint> hotspot = cursorHotspot(data);
    QVERIFY(hotspot);
    QCOMPARE(*hotspot, QPoint(1, 30));

    // The tip is the solid pixel nearest the bottom-left corner; the shadow is
    // only partly opaque and does not count.
    const QImage image = QImage::fromData(data, "CUR").convertToFormat(QImage::Format_ARGB32);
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
    QVERIFY(tip.x() >= 0);
    QVERIFY2((tip - *hotspot).manhattanLength() <= 2,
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
    const QCursor cursor = loadPickerCursor();
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), cursorHotspot(readBytes(kPickerPath)).value_or(QPoint(-1, -1)));
    QCOMPARE(cursor.hotSpot(), QPoint(1, 30));

    const QPixmap pixmap = cursor.pixmap();
    QCOMPARE(pixmap.size(), QSize(32, 32));
    const AlphaSpread spread = alphaSpread(pixmap.toImage());
    QVERIFY(spread.transparent > 0);
    QVERIFY(spread.opaque > 0);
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
