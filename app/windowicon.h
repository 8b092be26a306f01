// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

// The icon files installed beside the program (<prefix>/share/icons/hicolor),
// the same pictures the desktop entry shows; the built-in icon in a build
// tree. The files are read directly: a theme lookup costs several
// milliseconds of start-up.
QIcon windowIcon();
