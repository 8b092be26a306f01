// SPDX-License-Identifier: MIT
#include "sniff/sniffscreens.h"

#include "sniff/sniffgeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far a position lies outside a rectangle; zero inside it. The right
// and bottom edges are exclusive, as for the pixels they bound.
double distanceTo(const QRect& r, QPointF p)
{
    const double dx = std::max({double(r.left()) - p.x(), p.x() - (r.left() + r.width()), 0.0});
    const double dy = std::max({double(r.top()) - p.y(), p.y() - (r.top() + r.height()), 0.0});
    return std::hypot(dx, dy);
}

bool holds(const QRect& r, QPointF p)
{
    return p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() &&
           p.y() < r.top() + r.height();
}

} // namespace

SniffSpot sniffSpotAt(const std::vector<SniffArea>& areas, QPointF global)
{
    if (areas.empty())
        return {};
    int best = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < int(areas.size()); ++i) {
        if (holds(areas[i].geometry, global)) {
            best = i;
            break;
        }
        const double distance = distanceTo(areas[i].geometry, global);
        if (distance < nearest) {
            nearest = distance;
            best = i;
        }
    }
    const SniffArea& area = areas[best];
    return {best, devicePixelOf(area, global - QPointF(area.geometry.topLeft()))};
}

QPoint devicePixelOf(const SniffArea& area, QPointF local)
{
    return {devicePixel(local.x(), area.ratio, area.device.width()),
            devicePixel(local.y(), area.ratio, area.device.height())};
}

double pictureScale(QSize logical, double screenRatio, QSize picture)
{
    if (logical.isEmpty() || picture.isEmpty())
        return screenRatio;
    // Qt makes the logical length round(device / ratio), so the device
    // length it implies is off by at most half a ratio.
    const bool fits = std::abs(logical.width() * screenRatio - picture.width()) <= screenRatio &&
                      std::abs(logical.height() * screenRatio - picture.height()) <= screenRatio;
    return fits ? screenRatio : double(picture.width()) / logical.width();
}
