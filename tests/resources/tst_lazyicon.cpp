// SPDX-License-Identifier: MIT
// The menu pictures read when first drawn: the same icon, size for size
// and scale for scale, as ScaledIcon(file) makes, and nothing read before.
#include "controls/lazyicon.h"
#include "controls/scaledicon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Brings both sides to one pixel format, so that a comparison sees colors and not how each pixmap
// happens to be stored.
QImage argb(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The icon drawn by QIcon::paint into a picture of the given ratio, as a
// menu draws it.
QImage painted(const QIcon& icon, QIcon::Mode mode, qreal ratio)
{
    // The canvas is 20 x 20 logical pixels, 40 x 40 device pixels at ratio 2. The icon's 16 x 16
    // rectangle then starts at device pixel 4 and leaves a margin in which drawing outside it
    // would show.
    QImage image(QSize(20, 20) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialized pixels, which would make two equal drawings differ.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(2, 2, 16, 16), Qt::AlignCenter, mode);
    return image;
}
} // namespace

// Uses other icons as the measure: ScaledIcon for the pictures that exist, a plain QIcon for early
// reading and for a missing file.
class TestLazyIcon : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheFileIcon_data();
    void sameAsTheFileIcon();
    void readsTheFileWhenFirstAsked();
    void missingFileGivesNoPicture();
};

void TestLazyIcon::sameAsTheFileIcon_data()
{
    QTest::addColumn<QString>("file");
    for (const char* name : {"import", "export", "quit", "about", "website", "setname", "copy"}) {
        const QString file = QStringLiteral(":/menu/%1.png").arg(QLatin1String(name));
        QTest::newRow(name) << file;
    }
}

// Asks both icons the same questions in each mode, through pixmap() and through paint(), since
// QIcon passes these to different functions of its engine.
void TestLazyIcon::sameAsTheFileIcon()
{
    QFETCH(QString, file);
    const QIcon expected = ScaledIcon(file);
    const QIcon lazy = LazyIcon(file);
    QVERIFY(!expected.isNull());
    QVERIFY(!lazy.isNull());
    // Asked before any picture is drawn, so the lazy icon must give its sizes without an earlier
    // pixmap() call.
    QCOMPARE(lazy.availableSizes(), expected.availableSizes());
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        // The pictures' own size, twice that, and one that is not square, where the proportions
        // count.
        for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(24, 16)}) {
            const QString at = QStringLiteral("mode %1 size %2x%3")
                                   .arg(int(mode))
                                   .arg(size.width())
                                   .arg(size.height());
            QCOMPARE(lazy.actualSize(size, mode), expected.actualSize(size, mode));
            // Ratio 1.5 turns 16 logical pixels into 24 device pixels, 1.25 into 20 and 1.75 into
            // 28.
            for (qreal ratio : {1.0, 2.0, 1.5, 1.25, 1.75}) {
                const QPixmap want = expected.pixmap(size, ratio, mode);
                const QPixmap got = lazy.pixmap(size, ratio, mode);
                QVERIFY2(argb(got) == argb(want),
                         qPrintable(at + QStringLiteral(" ratio %1: %2x%3 at %4, want %5x%6 at %7")
                                             .arg(ratio)
                                             .arg(got.width())
                                             .arg(got.height())
                                             .arg(got.devicePixelRatio())
                                             .arg(want.width())
                                             .arg(want.height())
                                             .arg(want.devicePixelRatio())));
                QCOMPARE(got.devicePixelRatio(), want.devicePixelRatio());
            }
            // Without a ratio QIcon takes the application's own.
            QVERIFY2(argb(lazy.pixmap(size, mode)) == argb(expected.pixmap(size, mode)),
                     qPrintable(at));
        }
        for (qreal ratio : {1.0, 2.0})
            QVERIFY(painted(lazy, mode, ratio) == painted(expected, mode, ratio));
    }
}

void TestLazyIcon::readsTheFileWhenFirstAsked()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("late.png"));
    // Both made before the file exists: QIcon(file) reads it at once and
    // stays without a picture.
    const QIcon lazy = LazyIcon(file);
    const QIcon early(file);

    QImage picture(16, 16, QImage::Format_ARGB32);
    // Fully opaque, so the color comes back from the PNG and from premultiplied storage unchanged.
    picture.fill(qRgba(200, 30, 40, 255));
    QVERIFY(picture.save(file));
    // Proves that the file was missing when both icons were made; otherwise the lazy icon's
    // picture would show nothing about when it was read.
    QVERIFY(early.pixmap(QSize(16, 16), 1.0).isNull());
    QVERIFY(!lazy.isNull());
    // 16 x 16 at ratio 1 is the stored size, so no scaling blurs the exact comparison.
    QCOMPARE(argb(lazy.pixmap(QSize(16, 16), 1.0)), picture);
    // A copy shares what was read.
    const QIcon copy = lazy;
    QCOMPARE(argb(copy.pixmap(QSize(16, 16), 1.0)), picture);
}

void TestLazyIcon::missingFileGivesNoPicture()
{
    const QString file = QStringLiteral(":/menu/no-such-picture.png");
    const QIcon lazy = LazyIcon(file);
    // Compared with QIcon's own answer instead of a fixed value, so the two must agree on a
    // missing file.
    QCOMPARE(lazy.isNull(), QIcon(file).isNull());
    QVERIFY(lazy.pixmap(QSize(16, 16), 1.0).isNull());
    QCOMPARE(lazy.actualSize(QSize(16, 16)), QIcon(file).actualSize(QSize(16, 16)));
    QVERIFY(lazy.availableSizes().isEmpty());
}

// Pixmaps need a QGuiApplication, which this macro creates before the tests run.
QTEST_MAIN(TestLazyIcon)
#include "tst_lazyicon.moc"
