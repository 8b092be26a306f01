// SPDX-License-Identifier: MIT
// The picture that a desktop portal leaves in a file for one Screenshot
// request. The portal may put it anywhere, the user's home or pictures
// folder included, where it would pile up and keep whatever the screen
// showed; so the file made for the request goes as soon as it is read, and
// nothing else is touched.
#pragma once

#include "desktoppicturelimit_p.h"
#include "portalpicturename_p.h"

#include <QImage>
#include <QString>
#include <ctime>

// What the picture of a request is checked against: the largest picture
// the screens can make, and the folders where the portals write.
struct PortalPictureRules {
    PictureSize largest;
    PortalFolders folders;
};

// The rules for this desktop as it is now: its screens, the user's home
// and pictures folders.
PortalPictureRules portalPictureRules();

// The file system's clock, against which a file's times are compared: the
// kernel stamps files with its coarse clock, which may lag the precise one
// by a tick.
timespec fileSystemNow();

// Reads the picture at `file`, only from a regular file of this user at
// that very name (a FIFO planted there would block for ever, a link could
// point anywhere, and another user's picture is not the screen), kept by a
// file system that stores files (boundedread.h), no larger than a picture
// of `rules.largest` can be, and decoded only when its header claims no
// more pixels than that. When that file came into being at or after
// `requestStart` (its birth, where the file system keeps it, otherwise its
// last change) and is named as a portal names its pictures in that folder
// (portalpicturename.h), it is the portal's copy for this request and is
// removed, read or not; any other file stays. `removed`, when given, tells
// which.
QImage takePortalPicture(const QString& file, timespec requestStart,
                         const PortalPictureRules& rules, bool* removed = nullptr);
