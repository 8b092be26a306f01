// SPDX-License-Identifier: MIT
#include "controls/formplacement.h"

QLabel* captionLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                     const QString& caption)
{
    auto* control = place<QLabel>(parent, name, left, top, width, height);
    // Nothing in a caption to select or follow.
    control->setTextFormat(Qt::PlainText);
    control->setTextInteractionFlags(Qt::NoTextInteraction);
    control->setText(caption);
    return control;
}
