// SPDX-License-Identifier: MIT
// Placing controls at their designed pixel geometry, as both windows do.
#pragma once

#include <QLabel>
#include <QString>

template <class Control>
Control* place(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

// A plain caption at its designed geometry; the window's font fit widens
// it when the desktop's font needs more.
QLabel* captionLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                     const QString& caption);
