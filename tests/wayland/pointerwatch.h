// SPDX-License-Identifier: MIT
// What the windows of this client were last told of the pointer, for the
// tests that move a real pointer through a compositor (RealPointer,
// GnomeDesktop): which window, where in it, and how often any window was
// told. It watches every object of the application while it lives.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <optional>

class QWindow;

class PointerWatch : public QObject {
public:
    PointerWatch();
    ~PointerWatch() override;

    // The window told last, while it lives, and where in it (logical,
    // relative to the window).
    QWindow* window() const { return m_window; }
    QPointF position() const { return m_position; }
    // Where the window was last told the pointer lies, if it was the last
    // window told.
    std::optional<QPointF> seenIn(QWindow* window) const;
    // How many times a window was told where the pointer is.
    int told() const { return m_told; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWindow> m_window;
    QPointF m_position;
    int m_told = 0;
};
