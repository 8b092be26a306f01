// SPDX-License-Identifier: MIT
// The real-display cursor test's probe:
//   (no arguments)
//     a window titled "Huelark cursor probe" over the whole screen, under
//     the eyedropper cursor made for its screen's device pixel ratio;
//   read RATIO OUT.png
//     the cursor the X server shows now, as XFixes reports it: prints
//     "WIDTH HEIGHT XHOT YHOT DIFFERENT" in device pixels, where DIFFERENT
//     counts the pixels that differ from the eyedropper picture for RATIO,
//     and saves the server's picture to OUT.png.
#include "controls/pickercursor.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

int showWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Huelark cursor probe"));
    QScreen* screen = QGuiApplication::primaryScreen();
    window.setGeometry(screen->geometry());
    // Qt's X11 back end reads the hotspot in device pixels, as the sniff's
    // cursor has it there.
    window.setCursor(loadPickerCursor(screen->devicePixelRatio(), CursorHotspotUnit::DevicePixels));
    window.show();
    return app.exec();
}

// A channel counts as the same within one step: the server keeps the
// picture premultiplied, and the way there and back rounds.
bool samePixel(QRgb a, QRgb b)
{
    return std::abs(qAlpha(a) - qAlpha(b)) <= 1 && std::abs(qRed(a) - qRed(b)) <= 1 &&
           std::abs(qGreen(a) - qGreen(b)) <= 1 && std::abs(qBlue(a) - qBlue(b)) <= 1;
}

int readCursor(qreal ratio, const QString& out)
{
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    int event = 0;
    int error = 0;
    if (!XFixesQueryExtension(display.get(), &event, &error)) {
        std::fprintf(stderr, "the X server has no XFixes\n");
        return 1;
    }
    const std::unique_ptr<XFixesCursorImage, int (*)(void*)> cursor(
        XFixesGetCursorImage(display.get()), XFree);
    if (!cursor) {
        std::fprintf(stderr, "XFixes gave no cursor picture\n");
        return 1;
    }

    // XFixes hands each pixel as a premultiplied ARGB value in a long.
    QImage shown(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < cursor->height; ++y) {
        for (int x = 0; x < cursor->width; ++x)
            shown.setPixel(x, y, QRgb(cursor->pixels[y * cursor->width + x]));
    }
    if (!shown.save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }

    const std::optional<PickerPicture> picture = pickerPicture(ratio);
    if (!picture) {
        std::fprintf(stderr, "no eyedropper picture for %g\n", ratio);
        return 1;
    }
    const QImage expected = picture->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Over both pictures' extent: a pixel that only one of them has differs.
    int different = 0;
    const QRect shownRect = shown.rect();
    const QRect expectedRect = expected.rect();
    const QRect extent = shownRect.united(expectedRect);
    for (int y = extent.top(); y <= extent.bottom(); ++y) {
        for (int x = extent.left(); x <= extent.right(); ++x) {
            const QPoint at(x, y);
            different += !shownRect.contains(at) || !expectedRect.contains(at) ||
                         !samePixel(shown.pixel(at), expected.pixel(at));
        }
    }
    std::printf("%d %d %d %d %d\n", cursor->width, cursor->height, cursor->xhot, cursor->yhot,
                different);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 1)
        return showWindow(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "read") == 0) {
        // The picture's resources load through Qt's image plugins.
        QCoreApplication app(argc, argv);
        return readCursor(QByteArray(argv[2]).toDouble(), QString::fromLocal8Bit(argv[3]));
    }
    std::fprintf(stderr, "usage: %s | %s read RATIO OUT.png\n", argv[0], argv[0]);
    return 2;
}
