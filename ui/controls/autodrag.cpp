// SPDX-License-Identifier: MIT
#include "controls/autodrag.h"

#include <QApplication>
#include <QColor>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

void AutoDrag::press(const QMouseEvent* event)
{
    m_armed = event->button() == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
}

bool AutoDrag::move(QWidget* source, const QMouseEvent* event, const QColor& colour)
{
    if (!m_armed || !(event->buttons() & Qt::LeftButton))
        return false;
    if ((event->position().toPoint() - m_pressPos).manhattanLength() <
        QApplication::startDragDistance())
        return false;
    m_armed = false;
    auto* drag = new QDrag(source);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kControlDragMimeType), source->objectName().toUtf8());
    // On X11 Qt hands the colour to other programs as application/x-color,
    // four 16-bit channels red, green, blue, alpha.
    data->setText(colour.name(QColor::HexRgb).toUpper());
    data->setColorData(colour);
    drag->setMimeData(data);
    // Copy is offered too, for receivers that take nothing else (a GTK colour
    // button); nothing is ever removed from the source, so what the receiver
    // chose does not matter, and inside this window the move stays the
    // default the pointer shows.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    return true;
}
