// SPDX-License-Identifier: MIT
// The floor for a Qt Widgets program: what floorsniff does, started by a
// plain QPushButton, so that the sniff benchmark can tell what Qt's own
// input and button handling cost from what the program adds to them.
//
// A 354 x 233 window titled "Qt floor sniff" at 200, 200 with a "Sniff"
// push button where the main window has it (248, 28, 104 x 35). The
// button's press attaches fresh shared memory and copies the root into it,
// as floorsniff's press does; its clicked() signal copies the root again
// and covers the screen with it ("Qt floor sniff overlay"), through a
// connection of its own, as floorsniff does. A release on the cover ends
// the sniff.
//
// Usage: qtfloorsniff   (runs until killed; needs an X server)
#include <QApplication>
#include <QPushButton>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>

// Xlib's macros (Bool, Status, None) after every Qt header.
#include "floorstill.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Display* d = XOpenDisplay(nullptr);
    if (!d || QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "qtfloorsniff: needs an X server\n");
        return 1;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Qt floor sniff"));
    window.setGeometry(200, 200, 354, 233);
    QPushButton sniff(QStringLiteral("Sniff"), &window);
    sniff.setGeometry(248, 28, 104, 35);

    FloorStill still{};
    Window overlay = None;
    Pixmap picture = None;
    QObject::connect(&sniff, &QPushButton::pressed, [&] {
        if (!still.image && floor_attach(d, &still)) {
            XShmGetImage(d, DefaultRootWindow(d), still.image, 0, 0, AllPlanes);
            XFlush(d);
        }
    });
    QObject::connect(&sniff, &QPushButton::clicked, [&] {
        if (overlay == None && (still.image || floor_attach(d, &still)))
            overlay = floor_cover(d, &still, &picture, "Qt floor sniff overlay");
    });
    QSocketNotifier events(ConnectionNumber(d), QSocketNotifier::Read);
    QObject::connect(&events, &QSocketNotifier::activated, [&] {
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == ButtonRelease && event.xbutton.window == overlay) {
                floor_uncover(d, &still, overlay, picture);
                overlay = None;
            }
        }
    });
    window.show();
    return QApplication::exec();
}
