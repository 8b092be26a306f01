// SPDX-License-Identifier: MIT
// The picture that a desktop portal leaves in a file for one Screenshot
// request. The portal may put it anywhere, the user's home or pictures
// folder included, where it would pile up and keep whatever the screen
// showed; so the file made for the request goes as soon as it is read, and
// nothing else is touched.
#pragma once

#include <QImage>
#include <QString>
#include <ctime>

// The file system's clock, against which a file's times are compared: the
// kernel stamps files with its coarse clock, which may lag the precise one
// by a tick.
timespec fileSystemNow();

// Reads the picture at `file`, only from a regular file of this user at
// that very name (a FIFO planted there would block for ever, a link could
// point anywhere, and another user's picture is not the screen). When that
// file came into being at or after `requestStart` (its birth, where the
// file system keeps it, otherwise its last change), it is the portal's copy
// for this request and is removed, read or not; a file that was there
// before is the user's and stays. `removed`, when given, tells which.
QImage takePortalPicture(const QString& file, timespec requestStart, bool* removed = nullptr);
