// SPDX-License-Identifier: MIT
// The Wayland capture's own decisions, without a compositor: the pixels of
// a copied output turned into the picture's format and as the output shows
// them, and the portal taking over whenever the outputs cannot be copied
// one by one. Real copies are checked in a real compositor by
// tst_waylandsniff.
#include "platform/capture/wlroots/waylandscreencapture_p.h"
#include "platform/capture/wlroots/wlrscreencopy_p.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <array>
#include <cstdint>

namespace {

// wl_shm format codes, as the compositor sends them.
constexpr std::uint32_t argb8888 = 0;
constexpr std::uint32_t xrgb8888 = 1;
constexpr std::uint32_t abgr8888 = 0x34324241;
constexpr std::uint32_t xbgr8888 = 0x34324258;
constexpr std::uint32_t rgb565 = 0x36314752;

using Bytes = std::array<uchar, 4>;

// A portal stand-in that answers with pictures of one colour.
class FallbackCapture final : public ScreenCapture {
public:
    QList<QImage> grabScreens(const QList<QScreen*>& screens) override
    {
        ++calls;
        return QList<QImage>(screens.size(), picture());
    }
    static QImage picture()
    {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(QColor(0x11, 0x22, 0x33));
        return image;
    }
    int calls = 0;
};

QImage copiedPicture()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(0xaa, 0xbb, 0xcc));
    return image;
}

} // namespace

class TestWaylandOutputs : public QObject {
    Q_OBJECT
private slots:
    void rgb32_data();
    void rgb32();
    void paddingKept();
    void turned_data();
    void turned();
    void fallback_data();
    void fallback();
};

void TestWaylandOutputs::rgb32_data()
{
    QTest::addColumn<std::uint32_t>("format");
    QTest::addColumn<Bytes>("bytes"); // one pixel as it lies in memory
    QTest::addColumn<bool>("converted");
    QTest::addColumn<QRgb>("expected");

    // Little-endian words: XRGB8888 lies in memory as blue, green, red, X.
    QTest::newRow("XRGB8888") << xrgb8888 << Bytes{0x33, 0x22, 0x11, 0x00} << true
                              << qRgb(0x11, 0x22, 0x33);
    QTest::newRow("ARGB8888, transparent")
        << argb8888 << Bytes{0x33, 0x22, 0x11, 0x00} << true << qRgb(0x11, 0x22, 0x33);
    QTest::newRow("ARGB8888, half alpha")
        << argb8888 << Bytes{0x03, 0x02, 0x01, 0x80} << true << qRgb(0x01, 0x02, 0x03);
    QTest::newRow("XBGR8888") << xbgr8888 << Bytes{0x11, 0x22, 0x33, 0xff} << true
                              << qRgb(0x11, 0x22, 0x33);
    QTest::newRow("ABGR8888") << abgr8888 << Bytes{0xfe, 0x00, 0x01, 0x00} << true
                              << qRgb(0xfe, 0x00, 0x01);
    QTest::newRow("RGB565 is refused")
        << rgb565 << Bytes{0x12, 0x34, 0x56, 0x78} << false << QRgb(0);
}

void TestWaylandOutputs::rgb32()
{
    QFETCH(std::uint32_t, format);
    QFETCH(Bytes, bytes);
    QFETCH(bool, converted);
    QFETCH(QRgb, expected);

    Bytes memory = bytes;
    QCOMPARE(makeRgb32InPlace(memory.data(), 1, 1, 4, format), converted);
    if (!converted) {
        QCOMPARE(memory, bytes); // left as it was
        return;
    }
    const QImage picture(memory.data(), 1, 1, 4, QImage::Format_RGB32);
    QCOMPARE(picture.pixel(0, 0), expected);
    QCOMPARE(qAlpha(reinterpret_cast<const QRgb*>(memory.data())[0]), 255);
}

// Rows wider than their pixels: the bytes between rows stay as they are.
void TestWaylandOutputs::paddingKept()
{
    std::array<uchar, 2 * 12> memory{};
    memory.fill(0x5a);
    QVERIFY(makeRgb32InPlace(memory.data(), 2, 2, 12, xrgb8888));
    for (int row = 0; row < 2; ++row) {
        for (int i = 8; i < 12; ++i)
            QCOMPARE(memory[row * 12 + i], uchar(0x5a));
        const QImage picture(memory.data(), 2, 2, 12, QImage::Format_RGB32);
        QCOMPARE(picture.pixel(1, row), qRgb(0x5a, 0x5a, 0x5a));
    }
}

namespace {

// A picture whose rows, top to bottom, are the letters of the texts, one
// pixel a letter (its code as the pixel's red), and the other way back.
QImage letters(const QStringList& rows)
{
    QImage picture(int(rows.front().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(rows[y][x].unicode(), 0, 0));
    return picture;
}

QStringList lettersOf(const QImage& picture)
{
    QStringList rows;
    for (int y = 0; y < picture.height(); ++y) {
        QString row;
        for (int x = 0; x < picture.width(); ++x)
            row += QChar(qRed(picture.pixel(x, y)));
        rows.append(row);
    }
    return rows;
}

} // namespace

// Each wl_output transform of a buffer of three by two pixels, as the
// screen shows it; real outputs of three of them are checked in sway.
void TestWaylandOutputs::turned_data()
{
    QTest::addColumn<int>("transform");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("normal") << 0 << QStringList{"abc", "def"};
    QTest::newRow("90") << 1 << QStringList{"da", "eb", "fc"};
    QTest::newRow("180") << 2 << QStringList{"fed", "cba"};
    QTest::newRow("270") << 3 << QStringList{"cf", "be", "ad"};
    QTest::newRow("flipped") << 4 << QStringList{"cba", "fed"};
    QTest::newRow("flipped-90") << 5 << QStringList{"ad", "be", "cf"};
    QTest::newRow("flipped-180") << 6 << QStringList{"def", "abc"};
    QTest::newRow("flipped-270") << 7 << QStringList{"fc", "eb", "da"};
}

void TestWaylandOutputs::turned()
{
    QFETCH(int, transform);
    QFETCH(QStringList, shown);
    const QImage picture = outputAsShown(letters({"abc", "def"}), transform);
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    QCOMPARE(lettersOf(picture), shown);
}

void TestWaylandOutputs::fallback_data()
{
    QTest::addColumn<int>("copies"); // pictures the output copier answers with
    QTest::addColumn<bool>("portal");
    QTest::newRow("every output copied") << 1 << false;
    QTest::newRow("no screencopy") << 0 << true;
    QTest::newRow("more pictures than screens") << 2 << true;
}

void TestWaylandOutputs::fallback()
{
    QFETCH(int, copies);
    QFETCH(bool, portal);

    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QStringList asked;
    FallbackCapture fallback;
    WaylandScreenCapture capture(fallback, [&](const QStringList& names) {
        asked = names;
        return QList<QImage>(copies, copiedPicture());
    });

    const QList<QImage> pictures = capture.grabScreens({screen});
    QCOMPARE(asked, QStringList{screen->name()});
    QCOMPARE(fallback.calls, portal ? 1 : 0);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures.front(), portal ? FallbackCapture::picture() : copiedPicture());
    QCOMPARE(capture.grabPrimaryScreen(), pictures.front());
}

QTEST_MAIN(TestWaylandOutputs)
#include "tst_waylandoutputs.moc"
