// SPDX-License-Identifier: MIT
// The sniff cursor, taken from the built-in resources (huelark_resources).
#pragma once

#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QPoint>

#include <optional>

// The hotspot of the first image of a Windows cursor file, as stored in its
// directory entry, counted from the image's top-left corner. Empty when the
// data is not a cursor file or the hotspot lies outside the image.
std::optional<QPoint> cursorHotspot(const QByteArray& curFile);

// The eyedropper as a screen of one device pixel ratio shows it: 32 x 32
// logical pixels with the hotspot on the tip, logical pixel (1, 30).
struct PickerPicture {
    QImage image;   // in the screen's device pixels
    QPoint hotspot; // device pixels, the top-left one of the tip's logical pixel
    QPoint logicalHotspot;
    qreal devicePixelRatio = 1;
};

// The drawing a screen of that ratio takes: ":/cursors/picker.cur" up to
// 1 (as it stands, so an unscaled screen sees no change), the 2x drawing
// up to 2 and the 3x one above. A ratio between those scales gets the
// finer drawing shrunk smoothly to its size, one above 3 the 3x drawing
// enlarged. Empty if the resource cannot be read.
std::optional<PickerPicture> pickerPicture(qreal devicePixelRatio);

// How a platform reads a cursor's hotspot. Qt's X11 back end hands the
// picture and the hotspot to the server as they are, ignoring the
// pixmap's device pixel ratio; Wayland's counts the hotspot in logical
// pixels and tells the compositor the picture's scale. Which one the
// program runs on is the platform room's to say (DesktopAbilities).
enum class CursorHotspotUnit { DevicePixels, LogicalPixels };

// The cursor of that picture for a platform that reads hotspots in `unit`.
QCursor pickerCursor(const PickerPicture& picture, CursorHotspotUnit unit);

// The eyedropper cursor for a screen of that device pixel ratio
// (QScreen::devicePixelRatio) on a platform that reads hotspots in `unit`.
// Falls back to the cross cursor if the resource cannot be read, so a
// sniff can still aim.
QCursor loadPickerCursor(qreal devicePixelRatio, CursorHotspotUnit unit);
