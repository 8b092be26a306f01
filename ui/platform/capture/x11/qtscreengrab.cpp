// SPDX-License-Identifier: MIT
#include "capture/x11/qtscreengrab_p.h"

#include <QPixmap>
#include <QScreen>

// Appends one picture per screen in list order; a failed grab leaves a null image there.
QList<QImage> QtScreenGrab::grabScreens(const QList<QScreen*>& screens)
{
    QList<QImage> pictures;
    for (QScreen* screen : screens)
        pictures.append(screen->grabWindow(0).toImage());
    return pictures;
}
