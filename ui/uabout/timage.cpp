// SPDX-License-Identifier: MIT
#include "uabout/timage.h"

#include "controls/accessiblerole.h"

#include <QPainter>

// Draws a pixmap scaled into the control: SetPicture stores it and requests a repaint, and
// paintEvent fills the rectangle that DestRect works out.
TImage::TImage(QWidget* parent) : QWidget(parent)
{
    // No background of its own: the badge's transparent pixels show the
    // window behind it.
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleRole("TImage", QAccessible::Graphic);
}

void TImage::SetPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

QRect TImage::DestRect() const
{
    const int pictureWidth = m_picture.width();
    const int pictureHeight = m_picture.height();
    // A null pixmap measures 0 by 0; returning here also keeps the divisions below from dividing
    // by zero.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return {};
    // Width decides unless the result is too tall: 88 by 31 in 100 by 20 gives height 35, so
    // height becomes 20 and width 56.
    int w = width();
    int h = pictureHeight * w / pictureWidth;
    if (h > height()) {
        h = height();
        w = pictureWidth * h / pictureHeight;
    }
    return {0, 0, w, h};
}

void TImage::paintEvent(QPaintEvent*)
{
    const QRect target = DestRect();
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, m_picture);
}
