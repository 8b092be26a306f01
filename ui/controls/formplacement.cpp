// SPDX-License-Identifier: MIT
#include "controls/formplacement.h"

void setUpCaption(QLabel* control, const QString& caption)
{
    // Nothing in a caption to select or follow.
    control->setTextFormat(Qt::PlainText);
    control->setTextInteractionFlags(Qt::NoTextInteraction);
    control->setText(caption);
}
