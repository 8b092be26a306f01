// SPDX-License-Identifier: MIT
// The sniff overlay's arithmetic and the still image's pixel reader,
// without a window.
#include "platform/devicegeometry.h"
#include "sniff/pixelreader.h"
#include "sniff/sniffgeometry.h"
#include "sniff/sniffscreens.h"

#include <QtTest>

namespace {

// A rectangle written as in the overlay: right and bottom exclusive.
QRect span(int left, int top, int right, int bottom)
{
    // QRect built from two points takes both corners as inside, so the exclusive edges go down by
    // one. span(10, 10, 60, 60) ends at pixel 59 and is 50 wide.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace

// Each slot runs once for each row of the slot with the same name plus _data, or once if there is
// none. Several slots share their name with the free function they test, so inside the class that
// function has to be called with a leading "::".
class TestSniffGeometry : public QObject {
    Q_OBJECT
private slots:
    void previewSquares_data();
    void previewSquares();
    void frameDotsAreLogicalPixels_data();
    void frameDotsAreLogicalPixels();
    void frameDotsAlternateAlongEveryEdge();
    void devicePixel_data();
    void devicePixel();
    void everyDevicePixelComesBackFromItsLogicalPosition_data();
    void everyDevicePixelComesBackFromItsLogicalPosition();
    void logicalCovering_data();
    void logicalCovering();
    void coveringRectanglesLoseNoDevicePixel_data();
    void coveringRectanglesLoseNoDevicePixel();
    void overlayCoversEveryDevicePixelOfTheScreen_data();
    void overlayCoversEveryDevicePixelOfTheScreen();
    void readerReadsEveryFormat_data();
    void readerReadsEveryFormat();
    void readerRejectsPositionsOutside_data();
    void readerRejectsPositionsOutside();
    void sniffSpotAt_data();
    void sniffSpotAt();
    void pictureScale_data();
    void pictureScale();
};

// The rows fix where the preview goes for a pixel x, y of a picture. At scale 1 the frame is 50
// pixels square and 10 away from the pixel on each axis, and the fill lies one pixel inside it. It
// sits right of and below the pixel in the first half of an axis, and left of or above it from the
// half on.
void TestSniffGeometry::previewSquares_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("fill");

    QTest::newRow("top-left pixel")
        << 1.0 << 0 << 0 << 1920 << 1080 << span(10, 10, 60, 60) << span(11, 11, 59, 59);
    // Past the half, the exclusive edge is what lies 10 before the pixel: 1919 - 10 = 1909 and
    // 1909 - 50 = 1859. Down the screen, 1079 - 10 = 1069 and 1069 - 50 = 1019.
    QTest::newRow("bottom-right pixel")
        << 1.0 << 1919 << 1079 << 1920 << 1080 << span(1859, 1019, 1909, 1069)
        << span(1860, 1020, 1908, 1068);
    // Exactly half already counts as the far side: the frame ends at 960 - 10 = 950. One pixel
    // less, in the next row, and it starts at 959 + 10 = 969 instead.
    QTest::newRow("x at half the width")
        << 1.0 << 960 << 0 << 1920 << 1080 << span(900, 10, 950, 60) << span(901, 11, 949, 59);
    QTest::newRow("x just left of half")
        << 1.0 << 959 << 0 << 1920 << 1080 << span(969, 10, 1019, 60) << span(970, 11, 1018, 59);
    // Half of 1365 is 682.5, so 682 is still in the first half and the frame starts at 692.
    // Comparing with 1365 / 2 in whole numbers, which is 682, would move it to the left one pixel
    // too early.
    QTest::newRow("odd width, x = 682")
        << 1.0 << 682 << 0 << 1365 << 768 << span(692, 10, 742, 60) << span(693, 11, 741, 59);
    QTest::newRow("odd width, x = 683")
        << 1.0 << 683 << 0 << 1365 << 768 << span(623, 10, 673, 60) << span(624, 11, 672, 59);
    // The axes are decided separately: y = 540 puts the frame above the pixel, while x = 0 keeps
    // it on the right.
    QTest::newRow("y at half the height")
        << 1.0 << 0 << 540 << 1920 << 1080 << span(10, 480, 60, 530) << span(11, 481, 59, 529);
    // The same halfway rule down the screen: half of 767 is 383.5, so 383 stays below the pixel
    // (383 + 10 = 393) and 384 goes above it (384 - 10 = 374 as the bottom edge).
    QTest::newRow("odd height, y = 383")
        << 1.0 << 0 << 383 << 1366 << 767 << span(10, 393, 60, 443) << span(11, 394, 59, 442);
    QTest::newRow("odd height, y = 384")
        << 1.0 << 0 << 384 << 1366 << 767 << span(10, 324, 60, 374) << span(11, 325, 59, 373);
    // The distances are logical pixels: at scale s the squares are s times
    // as far and as large, in device pixels, as at scale 1.
    QTest::newRow("2, top-left pixel")
        << 2.0 << 0 << 0 << 2560 << 2048 << span(20, 20, 120, 120) << span(22, 22, 118, 118);
    // Distance 20, side 100 and border 2: 2559 - 20 = 2539 is the right edge, 2539 - 100 = 2439
    // the left, and the fill starts at 2441.
    QTest::newRow("2, bottom-right pixel")
        << 2.0 << 2559 << 2047 << 2560 << 2048 << span(2439, 1927, 2539, 2027)
        << span(2441, 1929, 2537, 2025);
    // The half is taken in device pixels. 1279 is just under 1280, so the frame still starts after
    // the pixel, at 1279 + 20 = 1299.
    QTest::newRow("2, odd pixel left of half")
        << 2.0 << 1279 << 1023 << 2560 << 2048 << span(1299, 1043, 1399, 1143)
        << span(1301, 1045, 1397, 1141);
    QTest::newRow("3, top-left pixel")
        << 3.0 << 0 << 0 << 3840 << 3072 << span(30, 30, 180, 180) << span(33, 33, 177, 177);
    // Distance 30, side 150 and border 3: 3839 - 30 = 3809 and 3809 - 150 = 3659.
    QTest::newRow("3, bottom-right pixel")
        << 3.0 << 3839 << 3071 << 3840 << 3072 << span(3659, 2891, 3809, 3041)
        << span(3662, 2894, 3806, 3038);
    // 12.5 and 13.75 device pixels away, rounded.
    QTest::newRow("1.25, top-left pixel")
        << 1.25 << 0 << 0 << 1600 << 1280 << span(13, 13, 75, 75) << span(14, 14, 74, 74);
}

void TestSniffGeometry::previewSquares()
{
    // QFETCH finds a column by the variable's name and type, so a column renamed in the _data slot
    // has to be renamed here too.
    QFETCH(double, ratio);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, frame);
    QFETCH(QRect, fill);

    const PreviewSquares squares = ::previewSquares(x, y, width, height, ratio);
    QCOMPARE(squares.frame, frame);
    QCOMPARE(squares.fill, fill);
}

// A dot is one logical pixel: s x s device pixels, alternating by logical
// pixel along each edge.
void TestSniffGeometry::frameDotsAreLogicalPixels_data()
{
    QTest::addColumn<double>("ratio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("2") << 2.0;
    QTest::newRow("3") << 3.0;
}

void TestSniffGeometry::frameDotsAreLogicalPixels()
{
    QFETCH(double, ratio);
    // Exact because the rows hold whole ratios. A fractional one would be cut here, and the loops
    // below would then expect dots of the wrong size.
    const int s = int(ratio);
    // 50 is the frame's side in logical pixels. At ratio 2, logical pixel 3 covers device pixels 6
    // and 7, and as 3 is odd neither is a dot.
    for (int logical = 0; logical < 50; ++logical) {
        const bool dot = logical % 2 == 0;
        for (int inside = 0; inside < s; ++inside) {
            const int d = logical * s + inside;
            QVERIFY2(isFrameDot(d, 0, ratio) == dot, qPrintable(QString::number(d)));
            QVERIFY2(isFrameDot(0, d, ratio) == dot, qPrintable(QString::number(d)));
            // Row s is the first device row of the second logical row. The pattern is reversed
            // there, so the dots form a chequerboard and not stripes.
            QVERIFY2(isFrameDot(d, s, ratio) != dot, qPrintable(QString::number(d)));
        }
    }
}

void TestSniffGeometry::frameDotsAlternateAlongEveryEdge()
{
    // Stops at 48 so that i + 1 stays on the frame, whose pixels run from 0 to 49. Row and column
    // 49 are the far edges.
    for (int i = 0; i + 1 < 50; ++i) {
        QVERIFY2(isFrameDot(i, 0) != isFrameDot(i + 1, 0), qPrintable(QString::number(i)));
        QVERIFY2(isFrameDot(i, 49) != isFrameDot(i + 1, 49), qPrintable(QString::number(i)));
        QVERIFY2(isFrameDot(0, i) != isFrameDot(0, i + 1), qPrintable(QString::number(i)));
        QVERIFY2(isFrameDot(49, i) != isFrameDot(49, i + 1), qPrintable(QString::number(i)));
    }
}

void TestSniffGeometry::devicePixel_data()
{
    QTest::addColumn<double>("logical");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("expected");

    QTest::newRow("ratio 1") << 100.0 << 1.0 << 100;
    // Rounding to the nearest would give 101, a pixel the pointer has not reached yet.
    QTest::newRow("a fraction floors") << 100.99 << 1.0 << 100;
    QTest::newRow("ratio 2, odd pixel") << 341.5 << 2.0 << 683;
    // 683 / 1.25 is 546.4, which a double cannot hold exactly, yet multiplying it back has to give
    // 683 and not 682.
    QTest::newRow("ratio 1.25, odd pixel") << 683.0 / 1.25 << 1.25 << 683;
    // 546.5 * 1.25 = 683.125, which is still within pixel 683.
    QTest::newRow("ratio 1.25, inside a pixel") << 546.5 << 1.25 << 683;
    // Positions off the screen are held to its first and last pixel: -0.4 * 1.25 = -0.5 becomes 0,
    // not -1.
    QTest::newRow("just left of the screen") << -0.4 << 1.25 << 0;
    QTest::newRow("far left of the screen") << -500.0 << 2.0 << 0;
    // 640 * 1.25 = 800 is the length itself, one more than the last pixel.
    QTest::newRow("one past the right edge") << 640.0 << 1.25 << 799;
    QTest::newRow("far right of the screen") << 1e9 << 1.0 << 799;
}

void TestSniffGeometry::devicePixel()
{
    QFETCH(double, logical);
    QFETCH(double, ratio);
    QFETCH(int, expected);
    // The screen is 800 device pixels long here, so results run from 0 to 799.
    QCOMPARE(::devicePixel(logical, ratio, 800), expected);
}

void TestSniffGeometry::everyDevicePixelComesBackFromItsLogicalPosition_data()
{
    QTest::addColumn<double>("ratio");
    // Two other _data slots call this one for their rows, so a ratio added here is tried in those
    // tests as well.
    for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 3.0})
        QTest::addRow("%g", ratio) << ratio;
}

void TestSniffGeometry::everyDevicePixelComesBackFromItsLogicalPosition()
{
    // The windowing system reports a pointer on device pixel d as d / ratio.
    QFETCH(double, ratio);
    // The division and the multiplication are both rounded in floating point. Where the product
    // comes out a hair under the pixel, a bare floor would give the pixel before it, so the whole
    // length is walked at each ratio.
    for (int device = 0; device < 7680; ++device)
        QCOMPARE(::devicePixel(device / ratio, ratio, 7680), device);
}

void TestSniffGeometry::logicalCovering_data()
{
    QTest::addColumn<QRect>("device");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QRect>("logical");

    QTest::newRow("ratio 1") << span(11, 11, 61, 61) << 1.0 << span(11, 11, 61, 61);
    // The near edges round down and the far edges up: 11 / 2 = 5.5 gives 5, and 61 / 2 = 30.5
    // gives 31.
    QTest::newRow("ratio 2") << span(11, 11, 61, 61) << 2.0 << span(5, 5, 31, 31);
    QTest::newRow("ratio 1.25") << span(11, 11, 61, 61) << 1.25 << span(8, 8, 49, 49);
    // 10, 5, 60 and 50 divide by 1.25 to exactly 8, 4, 48 and 40. Edges that already fall on
    // logical pixels must not grow by one.
    QTest::newRow("ratio 1.25, on logical edges")
        << span(10, 5, 60, 50) << 1.25 << span(8, 4, 48, 40);
}

void TestSniffGeometry::logicalCovering()
{
    QFETCH(QRect, device);
    QFETCH(double, ratio);
    QFETCH(QRect, logical);
    QCOMPARE(::logicalCovering(device, ratio), logical);
}

void TestSniffGeometry::coveringRectanglesLoseNoDevicePixel_data()
{
    everyDevicePixelComesBackFromItsLogicalPosition_data();
}

void TestSniffGeometry::coveringRectanglesLoseNoDevicePixel()
{
    // What the overlay asks Qt to repaint, taken back to device pixels, must
    // hold every pixel of the preview it came from.
    QFETCH(double, ratio);
    // Moving left by one and top by half as much puts the two edges at different fractions of a
    // logical pixel.
    for (int left = 0; left < 200; ++left) {
        const QRect device(left, left / 2, 50, 50);
        // The way back may be larger than the start but not smaller. At 1.25, left = 11 covers
        // device columns 11 to 61 (exclusive), which become logical 8 to 49, and those reach from
        // 10 to 61.25.
        const QRect back = deviceCovering(::logicalCovering(device, ratio), ratio);
        QVERIFY2(back.contains(device), qPrintable(QString::number(left)));
    }
}

void TestSniffGeometry::overlayCoversEveryDevicePixelOfTheScreen_data()
{
    everyDevicePixelComesBackFromItsLogicalPosition_data();
}

void TestSniffGeometry::overlayCoversEveryDevicePixelOfTheScreen()
{
    // Qt's rounding of a screen's device length to logical pixels and of a
    // window's logical length back to device pixels.
    QFETCH(double, ratio);
    for (int device = 1; device <= 4000; ++device) {
        const int screen = qRound(device / ratio);
        QCOMPARE(logicalLength(device, ratio), screen);
        // A square size is passed, so looking at the width is enough.
        const int window = coveringLogicalSize({device, device}, ratio).width();
        // The window must reach the whole device length, be the smallest that does, and exceed the
        // screen's rounded length by at most one. For 1280 at 1.75 the screen is 731, which comes
        // back as 1279, so the window has to be 732.
        QVERIFY2(
            qRound(window * ratio) >= device && qRound((window - 1) * ratio) < device &&
                window - screen <= 1,
            qPrintable(QStringLiteral("%1 device pixels: %2 logical").arg(device).arg(window)));
    }
    // The sides are worked out separately. 1024 needs only 585, since 585 * 1.75 = 1023.75 rounds
    // to 1024, while 1280 needs one more than its rounded length.
    QCOMPARE(coveringLogicalSize({1280, 1024}, 1.75), QSize(732, 585));
    QCOMPARE(coveringLogicalSize({1280, 960}, 2.0), QSize(640, 480));
    QCOMPARE(coveringLogicalSize({1024, 1024}, 1.25), QSize(819, 819));
}

void TestSniffGeometry::readerReadsEveryFormat_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("RGB32") << QImage::Format_RGB32;
    QTest::newRow("ARGB32") << QImage::Format_ARGB32;
    QTest::newRow("ARGB32 premultiplied") << QImage::Format_ARGB32_Premultiplied;
    // Three bytes a pixel in the order red, green, blue, where the other rows hold a 32-bit word a
    // pixel.
    QTest::newRow("RGB888") << QImage::Format_RGB888;
}

void TestSniffGeometry::readerReadsEveryFormat()
{
    QFETCH(QImage::Format, format);
    QImage image(12, 10, QImage::Format_RGB32);
    // Three different channel values, so that a swap of red and blue shows.
    image.fill(qRgb(1, 2, 3));
    image.setPixel(11, 9, qRgb(255, 102, 0));
    image.setPixel(0, 0, qRgb(10, 20, 30));

    // The converted image is a temporary that ends with this statement, so the reads below need
    // the reader to keep the pixels alive itself.
    const PixelReader reader(image.convertToFormat(format));
    QCOMPARE(reader.Width(), 12);
    QCOMPARE(reader.Height(), 10);
    // Red is the lowest byte, then green, then blue, the reverse of qRgb's order: 255 + 256 * 102
    // = 26367, with no blue. The pixel is the last of the last row.
    QCOMPARE(reader.Pixel(11, 9), 255 + 256 * 102);
    QCOMPARE(reader.Pixel(0, 0), 10 + 256 * 20 + 65536 * 30);
    QCOMPARE(reader.Pixel(5, 5), 1 + 256 * 2 + 65536 * 3);
}

void TestSniffGeometry::readerRejectsPositionsOutside_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("message");

    QTest::newRow("one past the right") << 12 << 0 << "Invalid horizontal pixel index 12";
    QTest::newRow("above") << 0 << -1 << "Invalid vertical pixel index -1";
    QTest::newRow("left") << -1 << 3 << "Invalid horizontal pixel index -1";
    QTest::newRow("one past the bottom") << 0 << 10 << "Invalid vertical pixel index 10";
    // With both out of range the message names the horizontal index, so x has to be checked before
    // y.
    QTest::newRow("both outside") << 12 << 10 << "Invalid horizontal pixel index 12";
}

void TestSniffGeometry::readerRejectsPositionsOutside()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, message);

    QImage image(12, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    const PixelReader reader(image);
    try {
        // QFAIL leaves the test, so the line after this one is reached only when the reader
        // accepts a position it should refuse.
        reader.Pixel(x, y);
        QFAIL("no error");
    } catch (const std::out_of_range& error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

// Makes no application object. QImage and plain arithmetic do without one, but a test that needs a
// screen, a window or a widget cannot go in this class.
QTEST_APPLESS_MAIN(TestSniffGeometry)
void TestSniffGeometry::sniffSpotAt_data()
{
    // Two screens of 1920 x 1080 device pixels side by side, the second at
    // scale 2: Qt keeps each screen's corner and halves the second's size.
    QTest::addColumn<QPointF>("global");
    QTest::addColumn<SniffSpot>("expected");
    QTest::newRow("first, top-left") << QPointF(0, 0) << SniffSpot{0, {0, 0}};
    // At scale 1 the half is dropped: 1919.5 is still column 1919.
    QTest::newRow("first, last column") << QPointF(1919.5, 540) << SniffSpot{0, {1919, 540}};
    QTest::newRow("second, first column") << QPointF(1920, 270) << SniffSpot{1, {0, 540}};
    // The screen's corner is taken off before scaling: (1920.5 - 1920) * 2 = 1 and 269.5 * 2 =
    // 539.
    QTest::newRow("second, odd pixel") << QPointF(1920.5, 269.5) << SniffSpot{1, {1, 539}};
    QTest::newRow("second, bottom-right") << QPointF(2879.5, 539.5) << SniffSpot{1, {1919, 1079}};
    QTest::newRow("in the gap below the second: the nearest screen")
        << QPointF(2000, 900) << SniffSpot{0, {1919, 900}};
    // The nearest screen is chosen first, then each axis is held to it: x to the last column,
    // 1919, and y = -20 to 0.
    QTest::newRow("beyond the right edge") << QPointF(3500, -20) << SniffSpot{1, {1919, 0}};
    QTest::newRow("left of the first") << QPointF(-40, 700) << SniffSpot{0, {0, 700}};
}

void TestSniffGeometry::sniffSpotAt()
{
    QFETCH(QPointF, global);
    QFETCH(SniffSpot, expected);
    // Each area holds the screen's rectangle as Qt has it, its ratio and its size in device
    // pixels. The place in the list is the number that comes back as the spot's screen.
    const std::vector<SniffArea> areas{{QRect(0, 0, 1920, 1080), 1.0, QSize(1920, 1080)},
                                       {QRect(1920, 0, 960, 540), 2.0, QSize(1920, 1080)}};
    const SniffSpot spot = ::sniffSpotAt(areas, global);
    QCOMPARE(spot.screen, expected.screen);
    QCOMPARE(spot.pixel, expected.pixel);
}

#include "tst_sniffgeometry.moc"

void TestSniffGeometry::pictureScale_data()
{
    QTest::addColumn<QSize>("logical"); // the screen's size as Qt has it
    QTest::addColumn<double>("ratio");  // the screen's device pixel ratio
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("expected");
    QTest::newRow("scale 1") << QSize(1920, 1080) << 1.0 << QSize(1920, 1080) << 1.0;
    QTest::newRow("scale 2") << QSize(960, 540) << 2.0 << QSize(1920, 1080) << 2.0;
    // Qt rounds 1280 / 1.25 = 819.2 and 1280 / 1.75 = 731.4 to whole pixels.
    QTest::newRow("1.25, rounded") << QSize(1024, 819) << 1.25 << QSize(1280, 1024) << 1.25;
    // 1280 / 731 is about 1.751, yet exactly 1.75 is expected: a difference that comes from
    // rounding the logical size must not replace the ratio.
    QTest::newRow("1.75, rounded") << QSize(731, 585) << 1.75 << QSize(1280, 1024) << 1.75;
    // Qt on Wayland takes the output's whole scale rounded up.
    QTest::newRow("Wayland 1.5, drawn at 2") << QSize(1280, 720) << 2.0 << QSize(1920, 1080) << 1.5;
    // 1920 / 1536 = 1.25 is too far from 2 to be rounding, so here the picture's own scale wins
    // over the ratio.
    QTest::newRow("Wayland 1.25, drawn at 2")
        << QSize(1536, 864) << 2.0 << QSize(1920, 1080) << 1.25;
    // A default QSize is invalid and gives nothing to divide, so the screen's ratio stands.
    QTest::newRow("no picture") << QSize(800, 600) << 2.0 << QSize() << 2.0;
}

void TestSniffGeometry::pictureScale()
{
    QFETCH(QSize, logical);
    QFETCH(double, ratio);
    QFETCH(QSize, picture);
    QFETCH(double, expected);
    QCOMPARE(::pictureScale(logical, ratio, picture), expected);
}
