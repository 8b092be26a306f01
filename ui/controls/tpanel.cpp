// SPDX-License-Identifier: MIT
#include "controls/tpanel.h"

#include "bridge/qtbridge.h"
#include "controls/accessiblerole.h"

#include <QMouseEvent>
#include <QPainter>

TPanel::TPanel(QWidget* parent) : QFrame(parent)
{
    // A single-line border and no bevel.
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    // The panel never takes the focus, so its accessible text is all that a
    // screen reader can tell about it. A picture of the colour is what it
    // is; as a bare container a reader would pass it by.
    setAccessibleRole("TPanel", QAccessible::Graphic);
    setAccessibleDescription(QStringLiteral(
        "Drag it onto a colour box to keep the colour there; right-click for the colour menu. "
        "F6 moves to the colour boxes, where Enter takes a box's colour and Insert keeps this "
        "one in the box"));
    updateAccessibleName();
}

void TPanel::SetColor(TColor colour)
{
    m_color = colour;
    updateAccessibleName();
    update();
}

void TPanel::updateAccessibleName()
{
    // The channel handlers set the colour up to three times a change; a
    // reader is told of a new name only once.
    const QString name =
        QStringLiteral("Current colour ") + QString::fromStdString(TColorToWeb(m_color));
    if (name != accessibleName())
        setAccessibleName(name);
}

void TPanel::SetFontColor(TColor colour)
{
    m_fontColor = colour;
    update();
}

void TPanel::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TPanel::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.fillRect(contentsRect(), ToQColor(m_color));
        painter.setPen(ToQColor(m_fontColor));
        // A caption wider than the panel breaks onto centred lines rather
        // than being cut at both ends.
        painter.drawText(contentsRect(), kCaptionFlags, m_caption);
    }
    QFrame::paintEvent(event);
}

void TPanel::mousePressEvent(QMouseEvent* event)
{
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
    m_drag.press(event);
}

void TPanel::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(this, event, ToQColor(m_color));
}
