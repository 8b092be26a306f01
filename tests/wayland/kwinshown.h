// SPDX-License-Identifier: MIT
// What KWin shows on one of its outputs, without the pointer, copied by its
// screenshot service for a test that KWin authorises (one run from the
// installed program's path), whether the test is a Wayland or an X11
// client: its screens need not bear KWin's output names.
#pragma once

#include <QImage>
#include <QString>

// The output named `output` (KWin's name) at its device pixels, in
// Format_RGB32; a null image, with `error` told why, when KWin gives none.
QImage kwinShows(const QString& output, QString* error = nullptr);

// KWin's name of its virtual output `index` (counted from 0), as
// kwin_wayland --virtual names them.
QString kwinVirtualOutput(int index);
