// SPDX-License-Identifier: MIT
#include "sniff/sniffoverlays.h"

#include "controls/pickercursor.h"
#include "platform/devicegeometry.h"
#include "platform/overlaysurface.h"
#include "platform/screencapture.h"
#include "platform/services.h"
#include "sniff/tfrmpick.h"

#include <QGuiApplication>
#include <QScreen>

QList<QScreen*> sniffedScreens()
{
    QList<QScreen*> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.append(primary);
    for (QScreen* screen : QGuiApplication::screens())
        if (!screens.contains(screen))
            screens.append(screen);
    return screens;
}

bool stillsShownByServer(const QList<QScreen*>& screens)
{
    return !screens.isEmpty() && services().capture->serverStillImages();
}

TFrmPick* makeSniffOverlay(QScreen& screen, QWidget* owner, bool paintsItself)
{
    // An overlay covers every device pixel of its screen as Qt paints it.
    auto* overlay = new TFrmPick(owner);
    overlay->setGeometry(coveringLogicalGeometry(screen));
    // The backing store is sized before the native window is placed, or
    // the placement does not hold.
    if (paintsItself)
        overlay->PrepareHidden();
    services().overlay->place(*overlay, screen);
    return overlay;
}

QCursor sniffCursor(qreal devicePixelRatio)
{
    return loadPickerCursor(devicePixelRatio, services().desktop.cursorHotspotInDevicePixels
                                                  ? CursorHotspotUnit::DevicePixels
                                                  : CursorHotspotUnit::LogicalPixels);
}
