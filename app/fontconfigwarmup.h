// SPDX-License-Identifier: MIT
// fontconfig reads its configuration and every font cache once per
// process, the largest single step before the first window can be laid
// out. Nothing of it needs the display, so it runs on a thread of its own
// while Qt connects to the display and loads its plugins, and the program
// waits for it before it lays out any text: Qt's font database then finds
// fontconfig ready instead of doing the same reading itself.
#pragma once

#include <thread>

class FontconfigWarmUp {
public:
    FontconfigWarmUp();
    // Waits, if wait() was not called.
    ~FontconfigWarmUp();
    FontconfigWarmUp(const FontconfigWarmUp&) = delete;
    FontconfigWarmUp& operator=(const FontconfigWarmUp&) = delete;

    // Returns once fontconfig is ready (or failed to start, which Qt then
    // meets and handles as it would have without this).
    void wait();

private:
    std::thread m_thread;
};
