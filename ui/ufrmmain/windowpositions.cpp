// SPDX-License-Identifier: MIT
#include "ufrmmain/windowpositions.h"

#include "platform/devicegeometry.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

QPoint ToDevicePixels(QPoint scaled, QPoint screenCorner, qreal ratio)
{
    // QPoint's products and quotients round halves away from zero, as Qt
    // itself does when it turns positions to and from the screen's pixels.
    return (scaled - screenCorner) * ratio + screenCorner;
}

QPoint FromDevicePixels(QPoint device, QPoint screenCorner, qreal ratio)
{
    return (device - screenCorner) * (1.0 / ratio) + screenCorner;
}

QPoint ToScreenPixels(QPoint scaled)
{
    const QScreen* screen = QGuiApplication::screenAt(scaled);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return scaled;
    return ToDevicePixels(scaled, screen->geometry().topLeft(), screen->devicePixelRatio());
}

QPoint FromScreenPixels(QPoint device)
{
    const QScreen* found = nullptr;
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screenDeviceRect(*screen).contains(device)) {
            found = screen;
            break;
        }
    }
    if (!found)
        found = QGuiApplication::primaryScreen();
    if (!found)
        return device;
    return FromDevicePixels(device, found->geometry().topLeft(), found->devicePixelRatio());
}
