// SPDX-License-Identifier: MIT
// The program's window icon, for the application and the About window.
#pragma once

#include <QIcon>

// The icon files installed beside the program (<prefix>/share/icons/hicolor),
// the same pictures the desktop entry shows; in a build tree, where none are
// installed, the built-in eyedropper at 16, 32 (16 at twice the scale) and
// 48 pixels. The files are read
// directly: a theme lookup costs several milliseconds of start-up.
QIcon windowIcon();
