// SPDX-License-Identifier: MIT
// The picture control: stretched with its proportions kept, drawn from the
// top-left corner, and transparent around the picture.
#include "uabout/timage.h"

#include <QImage>
#include <QPainter>
#include <QTest>

class TestTImage : public QObject {
    Q_OBJECT
private slots:
    void destRect_data();
    void destRect();
    void drawsOverWhatLiesBehind();
};

void TestTImage::destRect_data()
{
    QTest::addColumn<QSize>("control");
    QTest::addColumn<QRect>("expected");

    // An 88 x 31 picture, as the licence badge.
    QTest::newRow("designed size") << QSize(88, 31) << QRect(0, 0, 88, 31);
    QTest::newRow("120 dpi, height rounded down") << QSize(110, 39) << QRect(0, 0, 110, 38);
    QTest::newRow("twice the size") << QSize(176, 62) << QRect(0, 0, 176, 62);
    QTest::newRow("wide control, height limits") << QSize(176, 31) << QRect(0, 0, 88, 31);
    QTest::newRow("tall control, width limits") << QSize(88, 62) << QRect(0, 0, 88, 31);
    QTest::newRow("smaller than the picture") << QSize(44, 31) << QRect(0, 0, 44, 15);
}

void TestTImage::destRect()
{
    QFETCH(QSize, control);
    QFETCH(QRect, expected);

    TImage image;
    image.SetPicture(QPixmap(88, 31));
    image.resize(control);
    QCOMPARE(image.DestRect(), expected);
}

void TestTImage::drawsOverWhatLiesBehind()
{
    QImage picture(88, 31, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    // The window behind the control is red.
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::red);
    window.setPalette(palette);
    window.resize(176, 100);
    auto* image = new TImage(&window);
    image->SetPicture(QPixmap::fromImage(picture));
    image->setGeometry(0, 0, 176, 100); // the picture fills 176 x 62 at the top

    QImage canvas(window.size(), QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    window.render(&canvas);

    QCOMPARE(canvas.pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(canvas.pixelColor(175, 61), QColor(Qt::green));
    QCOMPARE(canvas.pixelColor(175, 62), QColor(Qt::red));
    QCOMPARE(canvas.pixelColor(0, 99), QColor(Qt::red));
}

QTEST_MAIN(TestTImage)
#include "tst_timage.moc"
