// SPDX-License-Identifier: MIT
#include "windowedoverlay_p.h"

#include <QWidget>

// Shows the covering widget plainly, ignoring the screen and show mode.
void WindowedOverlay::show(CoveringWindow& overlay, QScreen&, OverlayShow)
{
    overlay.widget().show();
}
