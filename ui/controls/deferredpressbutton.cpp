// SPDX-License-Identifier: MIT
#include "controls/deferredpressbutton.h"

void DeferredPressButton::mousePressEvent(QMouseEvent* event)
{
    // The press's own repaint does nothing while updates are off, and
    // turning them on again asks for a paint at the next turn. Everything
    // else about the press (the button down, pressed emitted, a drag off
    // the button lifting it) is the plain button's.
    setUpdatesEnabled(false);
    QPushButton::mousePressEvent(event);
    setUpdatesEnabled(true);
}
