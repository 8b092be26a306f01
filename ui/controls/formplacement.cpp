// SPDX-License-Identifier: MIT
#include "controls/formplacement.h"

#include "controls/scalefordpi.h"

#include <algorithm>

QLabel* captionLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                     const QString& caption)
{
    auto* control = place<QLabel>(parent, name, left, top, width, height);
    // Nothing in a caption to select or follow.
    control->setTextFormat(Qt::PlainText);
    control->setTextInteractionFlags(Qt::NoTextInteraction);
    control->setText(caption);
    // Measured on the screen, placed in the 96-dpi layout that start-up rescales.
    control->resize(std::max(width, DesignPixels(control->sizeHint().width(), ScreenDpiX())),
                    height);
    return control;
}
