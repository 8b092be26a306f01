// SPDX-License-Identifier: MIT
// The Sniff button's and the menus' pictures at each scale they are
// rendered at. Beside each NAME.png lie NAME@1.25x.png, @1.5x, @1.75x, @2x
// and @3x, rendered from the same SVG drawing (resources/render.sh).
// QIcon(file) finds only the whole-number @Nx file for the application's
// ratio, so on a screen scaled by 1.5 it would shrink the 32-pixel picture
// to 24 pixels and blur it; this icon holds every rendering, and QIcon
// draws the one of the screen's own size.
#pragma once

#include <QIcon>

// The scales render.sh renders at, besides 1.
inline constexpr qreal kPictureScales[] = {1.25, 1.5, 1.75, 2, 3};

// NAME@<scale>x.png beside fileName (NAME.png).
QString ScaledPictureName(const QString& fileName, qreal scale);

// The icon of fileName with every rendering of it that exists. Each is
// read when the icon is made; LazyIcon defers that to the first drawing.
QIcon ScaledIcon(const QString& fileName);
