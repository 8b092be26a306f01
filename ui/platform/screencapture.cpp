// SPDX-License-Identifier: MIT
#include "platform/screencapture.h"

#include <QGuiApplication>

// Passes a one-element list to grabScreens; value(0) turns an empty result into a null image.
QImage ScreenCapture::grabPrimaryScreen()
{
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? grabScreens({primary}).value(0) : QImage();
}
