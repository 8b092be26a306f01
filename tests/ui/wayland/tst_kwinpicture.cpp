// SPDX-License-Identifier: MIT
// KWin's screenshot answers read without KWin: the raw picture it writes
// to the pipe, as its answer describes it. Real copies are checked in a
// headless KWin by tst_kdesniff.
#include "platform/kwinscreenshot.h"

#include <QTest>

namespace {

// An answer as KWin gives it, for a picture of `width` x `height`; the
// format is a number, as it comes over the bus.
QVariantMap answer(uint format, uint width, uint height, uint stride)
{
    return {{QStringLiteral("type"), QStringLiteral("raw")},
            {QStringLiteral("format"), format},
            {QStringLiteral("width"), width},
            {QStringLiteral("height"), height},
            {QStringLiteral("stride"), stride}};
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray array;
    for (int value : values)
        array.append(char(value));
    return array;
}

} // namespace

class TestKWinPicture : public QObject {
    Q_OBJECT
private slots:
    void picture_data();
    void picture();
    void refused_data();
    void refused();
};

void TestKWinPicture::picture_data()
{
    QTest::addColumn<QVariantMap>("results");
    QTest::addColumn<QByteArray>("pixels"); // as they lie in the pipe
    QTest::addColumn<QRgb>("last");         // the last pixel of the picture

    // QImage's 32-bit formats are words in the machine's order: blue,
    // green, red, alpha in memory here.
    QTest::newRow("RGB32") << answer(QImage::Format_RGB32, 1, 1, 4)
                           << bytes({0x33, 0x22, 0x11, 0xff}) << qRgb(0x11, 0x22, 0x33);
    // An output is opaque: an alpha of zero must not blacken it.
    QTest::newRow("ARGB32 premultiplied, no alpha")
        << answer(QImage::Format_ARGB32_Premultiplied, 1, 1, 4) << bytes({0x33, 0x22, 0x11, 0})
        << qRgb(0x11, 0x22, 0x33);
    QTest::newRow("ARGB32, half alpha") << answer(QImage::Format_ARGB32, 1, 1, 4)
                                        << bytes({0x03, 0x02, 0x01, 0x80}) << qRgb(1, 2, 3);
    QTest::newRow("RGBA8888 premultiplied, no alpha")
        << answer(QImage::Format_RGBA8888_Premultiplied, 1, 1, 4) << bytes({0x11, 0x22, 0x33, 0})
        << qRgb(0x11, 0x22, 0x33);
    QTest::newRow("rows wider than their pixels")
        << answer(QImage::Format_RGB32, 1, 2, 8)
        << bytes({1, 1, 1, 0xff, 9, 9, 9, 9, 0x33, 0x22, 0x11, 0xff, 9, 9, 9, 9})
        << qRgb(0x11, 0x22, 0x33);
    QTest::newRow("RGB888") << answer(QImage::Format_RGB888, 1, 1, 4)
                            << bytes({0x11, 0x22, 0x33, 0}) << qRgb(0x11, 0x22, 0x33);
}

void TestKWinPicture::picture()
{
    QFETCH(QVariantMap, results);
    QFETCH(QByteArray, pixels);
    QFETCH(QRgb, last);
    QCOMPARE(kwinRawPictureSize(results), std::optional<qsizetype>(pixels.size()));
    QImage picture = kwinRawPicture(pixels, results);
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    QCOMPARE(picture.size(),
             QSize(results.value("width").toInt(), results.value("height").toInt()));
    QCOMPARE(picture.pixel(picture.width() - 1, picture.height() - 1), last);
    // The picture keeps its own pixels once the pipe's bytes go.
    pixels.fill(0);
    QCOMPARE(picture.pixel(picture.width() - 1, picture.height() - 1), last);
}

void TestKWinPicture::refused_data()
{
    QTest::addColumn<QVariantMap>("results");
    QTest::addColumn<QByteArray>("pixels");
    const QByteArray one = bytes({1, 2, 3, 4});
    const QVariantMap fine = answer(QImage::Format_RGB32, 1, 1, 4);
    QTest::newRow("too few bytes") << fine << one.left(3);
    QTest::newRow("too many bytes") << fine << one + one;
    QVariantMap png = fine;
    png.insert(QStringLiteral("type"), QStringLiteral("png"));
    QTest::newRow("not raw") << png << one;
    QVariantMap noStride = fine;
    noStride.remove(QStringLiteral("stride"));
    QTest::newRow("no stride") << noStride << one;
    QTest::newRow("stride shorter than a row") << answer(QImage::Format_RGB32, 2, 1, 4) << one;
    QTest::newRow("no width") << answer(QImage::Format_RGB32, 0, 1, 4) << one;
    QTest::newRow("one bit a pixel") << answer(QImage::Format_Mono, 1, 1, 4) << one;
    QTest::newRow("no format") << answer(QImage::Format_Invalid, 1, 1, 4) << one;
    QTest::newRow("beyond the formats") << answer(1000, 1, 1, 4) << one;
    QTest::newRow("wider than any output")
        << answer(QImage::Format_RGB32, 70000, 1, 280000) << QByteArray(280000, 0);
}

void TestKWinPicture::refused()
{
    QFETCH(QVariantMap, results);
    QFETCH(QByteArray, pixels);
    QVERIFY(kwinRawPicture(pixels, results).isNull());
}

QTEST_APPLESS_MAIN(TestKWinPicture)
#include "tst_kwinpicture.moc"
