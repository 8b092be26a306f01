// SPDX-License-Identifier: MIT
// The event loop of a window shown modally: it runs until it is ended or
// its owner goes, whichever comes first, so that the window's close ends
// it whichever way the window is closed.
#pragma once

class QEventLoop;

class ModalLoop {
public:
    ModalLoop() = default;
    // Ends a loop that runs; run then returns without touching its owner.
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;

    // Returns when end is called, or when this goes.
    void run();
    bool running() const { return m_running != nullptr; }
    // Nothing where no loop runs.
    void end();

private:
    QEventLoop* m_running = nullptr;
    // Set on run's own stack when this goes while it runs.
    bool* m_gone = nullptr;
};
