// SPDX-License-Identifier: MIT
// Window positions in the screen's own pixels. The settings file keeps
// those, while Qt places windows in pixels scaled by the screen's device
// pixel ratio (QT_SCALE_FACTOR and the like), each screen measured from its
// own top-left corner, which both kinds of pixel share.
#pragma once

#include <QPoint>

// Pure forms: one screen with that corner and device pixel ratio.
QPoint ToDevicePixels(QPoint scaled, QPoint screenCorner, qreal ratio);
QPoint FromDevicePixels(QPoint device, QPoint screenCorner, qreal ratio);

// The same through the screen that holds the point, else the primary one.
QPoint ToScreenPixels(QPoint scaled);
QPoint FromScreenPixels(QPoint device);
