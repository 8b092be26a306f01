// SPDX-License-Identifier: MIT
#include "controls/autodrag.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

void AutoDrag::press(const QMouseEvent* event)
{
    m_armed = event->button() == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
}

bool AutoDrag::move(QWidget* source, const QMouseEvent* event)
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
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
    return true;
}
