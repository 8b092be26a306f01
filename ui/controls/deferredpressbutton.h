// SPDX-License-Identifier: MIT
// A push button that paints its press at the next turn of the event loop
// instead of inside the press. A plain button paints the press at once
// and the release at once, so when both arrive together, as a quick click
// often reaches the program, the press is painted and put on the screen
// only to be painted over, and on X11 the release's paint first waits for
// the server to have read the press's. Painted a turn later, a press and
// its release that arrive together are painted once, released; a press
// that is held looks as it always did.
#pragma once

#include <QPushButton>

class DeferredPressButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
