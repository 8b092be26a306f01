// SPDX-License-Identifier: MIT
#include "controls/scalefordpi.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {
// Rescales a widget tree in place, each parent before its children, going down only into windows
// and widgets marked as containers. Marking must therefore come first, or a container's children
// keep their old geometry. Each run multiplies the current geometry, so a second run would scale
// it again.
constexpr const char* kContainerProperty = "huelarkContainer";

bool holdsControls(const QWidget* widget)
{
    return widget->isWindow() || widget->property(kContainerProperty).toBool();
}
} // namespace

std::int32_t ScaleValue(std::int32_t v, std::int32_t s, std::int32_t fromDpi)
{
    if (fromDpi == 0)
        return -1;
    const double scaled = static_cast<double>(std::int64_t{v} * s) / fromDpi;
    return static_cast<std::int32_t>(std::round(scaled)); // std::round: halves away from zero
}

int DesignPixels(int pixels, int dpi)
{
    // Rounds up so that scaling back does not fall short: 101 pixels at 120 dpi give 9815 / 120 =
    // 81, which scales to 101.25 and rounds to 101.
    return dpi > 0 ? (pixels * 96 + dpi - 1) / dpi : pixels;
}

void ScaleForDpi(QWidget* control, std::int32_t fromDpi, std::int32_t dpiX, std::int32_t dpiY)
{
    const int width = ScaleValue(control->width(), dpiX, fromDpi);
    const int height = ScaleValue(control->height(), dpiY, fromDpi);
    if (control->isWindow()) {
        // Equal limits mark a fixed size; resize alone would be held to the old limits, so both
        // are replaced.
        const bool fixed = control->minimumSize() == control->maximumSize();
        if (fixed)
            control->setFixedSize(width, height);
        else
            control->resize(width, height);
    } else {
        control->setGeometry(ScaleValue(control->x(), dpiX, fromDpi),
                             ScaleValue(control->y(), dpiY, fromDpi), width, height);
    }
    if (!holdsControls(control))
        return;
    const QList<QWidget*> children = control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // A dialog can be a direct child too, but it is a window with its own screen position.
        if (!child->isWindow())
            ScaleForDpi(child, fromDpi, dpiX, dpiY);
    }
}

void ScaleForDpi(QWidget* control, std::int32_t fromDpi)
{
    ScaleForDpi(control, fromDpi, ScreenDpiX(), ScreenDpiY());
}

int ScreenDpiX()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchX()) : 96;
}

int ScreenDpiY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

void MarkAsContainer(QWidget* widget)
{
    widget->setProperty(kContainerProperty, true);
}
