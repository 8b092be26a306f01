// SPDX-License-Identifier: MIT
// The sniff cursor, taken from the built-in resources (huelark_resources).
#pragma once

#include <QByteArray>
#include <QCursor>
#include <QPoint>

#include <optional>

// The hotspot of the first image of a Windows cursor file, as stored in its
// directory entry, counted from the image's top-left corner. Empty when the
// data is not a cursor file or the hotspot lies outside the image.
std::optional<QPoint> cursorHotspot(const QByteArray& curFile);

// The eyedropper cursor ":/cursors/picker.cur" with the hotspot its file names.
// Falls back to the cross cursor if the resource cannot be read, so a sniff
// can still aim.
QCursor loadPickerCursor();
