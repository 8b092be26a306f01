// SPDX-License-Identifier: MIT
// Bringing in the pages of memory made for a grab that is only likely, on
// a thread of its own. Supplying the pages of a screen-sized block takes
// milliseconds (more at 4K), and a click that follows the pointer's
// arrival at once would wait for them if they were supplied where the
// hint is taken. Once they are in, the thread asks the window system for
// a first copy into the memory, which brings the other side's pages in;
// a grab that comes first takes the memory as it is, and that copy is
// never asked for.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class SharedMemoryWarmUp {
public:
    SharedMemoryWarmUp() = default;
    // Stops any copy not yet asked for and waits for the thread.
    ~SharedMemoryWarmUp();
    SharedMemoryWarmUp(const SharedMemoryWarmUp&) = delete;
    SharedMemoryWarmUp& operator=(const SharedMemoryWarmUp&) = delete;

    // Starts bringing in the `bytes` mapped at `address`, shared and
    // writable; nobody else writes to them before the first copy. Then
    // `askCopy` is called on the thread, unless cancel came first; it asks
    // for the copy and returns the request's number. Without a thread,
    // both are done before start returns.
    void start(void* address, std::size_t bytes, std::function<unsigned()> askCopy);
    // No copy is asked for from now on: the number of one asked before,
    // whose answer the caller then owns, or nothing.
    std::optional<unsigned> cancel();

private:
    void run();

    void* m_address = nullptr;
    std::size_t m_bytes = 0;
    std::function<unsigned()> m_askCopy;
    std::mutex m_mutex;
    bool m_cancelled = false;
    std::optional<unsigned> m_asked;
    std::thread m_thread;
};
