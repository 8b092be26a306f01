// SPDX-License-Identifier: MIT
// The pointer's position in device pixels, asked of the windowing system.
// QCursor::pos is in logical pixels rounded to whole ones: on a scaled
// screen it can name the pixel beside the one under the hotspot.
#pragma once

#include <QPoint>
#include <optional>

class QWindow;
struct xcb_connection_t;

// The pointer relative to the native window's top-left corner, in device
// pixels, on an X11 display; nothing where the system does not tell it
// (Wayland, the offscreen platform) or the pointer is on another screen.
std::optional<QPoint> pointerInWindow(QWindow& window);

// The same question asked now and answered later, so that the wait for
// its answer goes with whatever else is waited for meanwhile.
class PointerQuestion {
public:
    explicit PointerQuestion(QWindow& window);
    ~PointerQuestion();
    PointerQuestion(const PointerQuestion&) = delete;
    PointerQuestion& operator=(const PointerQuestion&) = delete;

    // Waits for the answer, once; nothing the second time.
    std::optional<QPoint> answer();

private:
    xcb_connection_t* m_connection = nullptr;
    unsigned m_sequence = 0;
};
