// SPDX-License-Identifier: MIT
#include "controls/formplacement.h"

#include "controls/scalefordpi.h"

#include <algorithm>

void setUpCaption(QLabel* control, int width, const QString& caption)
{
    // Nothing in a caption to select or follow.
    control->setTextFormat(Qt::PlainText);
    control->setTextInteractionFlags(Qt::NoTextInteraction);
    control->setText(caption);
    // Measured on the screen, placed in the 96-dpi layout that start-up rescales.
    control->resize(std::max(width, DesignPixels(control->sizeHint().width(), ScreenDpiX())),
                    control->height());
}
