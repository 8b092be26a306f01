// SPDX-License-Identifier: MIT
// Automatic drag start: a left press followed by a move past the platform's
// drag threshold starts a drag that carries the pressed control itself.
// Receivers in this window find it as QDropEvent::source(). The drag also
// carries the control's colour as text ("#RRGGBB") and as a colour, so that
// other programs (text editors, colour wells) take it when it leaves the
// window, whether they want it copied or moved; this window itself reads only
// the control.
#pragma once

#include <QPoint>

class QColor;
class QMouseEvent;
class QWidget;

inline constexpr const char* kControlDragMimeType = "application/x-huelark-control";

class AutoDrag {
public:
    void press(const QMouseEvent* event);
    // Starts the drag when the threshold is passed; true when it ran.
    bool move(QWidget* source, const QMouseEvent* event, const QColor& colour);

private:
    QPoint m_pressPos;
    bool m_armed = false;
};
