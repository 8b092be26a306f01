// SPDX-License-Identifier: MIT
// Bringing a hidden window's backing store into memory while something
// else takes the time, so that the first paint of a screen-sized window
// does not wait for the system to supply its pages.
#pragma once

#include <thread>

class QWidget;

class BackingStoreWarmUp {
public:
    BackingStoreWarmUp() = default;
    ~BackingStoreWarmUp() { wait(); }
    BackingStoreWarmUp(const BackingStoreWarmUp&) = delete;
    BackingStoreWarmUp& operator=(const BackingStoreWarmUp&) = delete;

    // Sizes the backing store of the window (created, still hidden) to
    // the window and starts a thread that writes one byte a page of it.
    // Does nothing when the backing store is no image in this process's
    // memory.
    void start(QWidget* window);
    // Returns when the thread is done; call it before the window is shown.
    void wait();

private:
    std::thread m_toucher;
};
