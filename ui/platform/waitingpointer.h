// SPDX-License-Identifier: MIT
// The busy pointer that says a sniff is coming while the desktop is asked
// for the picture of the screens, which takes a portal from a third of a
// second to seconds (longer when it asks the user first): over the
// program's windows from the click until the overlay shows, or until the
// sniff fails, and restored however the sniff ends.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

// Owned by the sniff alone: the capture tells it that it waits through its
// grab (ScreenCapture::grab), and sets no pointer of its own.
class WaitingPointer : public QObject {
public:
    // The span of one sniff, the pointer busy from the start where
    // `busyNow`.
    explicit WaitingPointer(bool busyNow);
    ~WaitingPointer() override;
    WaitingPointer(const WaitingPointer&) = delete;
    WaitingPointer& operator=(const WaitingPointer&) = delete;

    // Makes the pointer busy from now on, for a capture that finds out
    // only while it grabs that it waits for the desktop.
    void busyFromNow();

    // Restores the pointer once `overlay`'s window is first exposed, which
    // is when the compositor shows it: the overlay's own cursor then takes
    // over with no gap.
    void endWhenShown(QWidget& overlay);
    // Restores the pointer now.
    void end();

    bool busy() const { return m_busy; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_busy = false;
    QPointer<QWidget> m_overlay;
};
