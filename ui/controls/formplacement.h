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

// What captionLabel makes of a label placed at its designed geometry.
void setUpCaption(QLabel* control, const QString& caption);

// A plain caption at its designed geometry; the window's font fit widens
// it when the desktop's font needs more.
template <class Label = QLabel>
Label* captionLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                    const QString& caption)
{
    auto* control = place<Label>(parent, name, left, top, width, height);
    setUpCaption(control, caption);
    return control;
}
