// SPDX-License-Identifier: MIT
#include "x11/sharedpaintsync_p.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QRegion>
#include <QWidget>

void settleSharedPaint(QWidget& widget)
{
    // Other platforms' backing stores may take a fresh buffer on a paint
    // that is never flushed.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QBackingStore* store = widget.backingStore();
    if (!store || !widget.isVisible())
        return;
    // Beginning a paint over the area is what makes Qt wait, as it does
    // before each paint of it; ending it at once paints and puts nothing.
    const QRegion area(QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size()));
    store->beginPaint(area);
    store->endPaint();
}
