// SPDX-License-Identifier: MIT
// Qt's grab of the X11 screen: each screen's part of the root window, at
// device pixels, windows of every client included.
#pragma once

#include "platform/screencapture.h"

class QtScreenGrab final : public ScreenCapture {
public:
    // One screen after the other: the server copies faster than anything
    // on the screen changes.
    QList<QImage> grabScreens(const QList<QScreen*>& screens) override;
};
