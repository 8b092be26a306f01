// SPDX-License-Identifier: MIT
#include "capture/x11/sharedmemorywarmup_p.h"

#include <sys/mman.h>
#include <system_error>
#include <utility>

SharedMemoryWarmUp::~SharedMemoryWarmUp()
{
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void SharedMemoryWarmUp::start(void* address, std::size_t bytes, std::function<unsigned()> askCopy)
{
    if (m_thread.joinable() || m_askCopy)
        return;
    m_address = address;
    m_bytes = bytes;
    m_askCopy = std::move(askCopy);
    try {
        m_thread = std::thread(&SharedMemoryWarmUp::run, this);
    } catch (const std::system_error&) {
        run();
    }
}

void SharedMemoryWarmUp::run()
{
    // The pages are given to the memory and mapped writable without a
    // byte being written, so a copy that the grab asked for meanwhile is
    // never overwritten. Where the system cannot, the copy's own faults
    // bring them in, as for fresh memory.
#ifdef MADV_POPULATE_WRITE
    (void)madvise(m_address, m_bytes, MADV_POPULATE_WRITE);
#endif
    const std::lock_guard lock(m_mutex);
    if (!m_cancelled)
        m_asked = m_askCopy();
}

std::optional<unsigned> SharedMemoryWarmUp::cancel()
{
    const std::lock_guard lock(m_mutex);
    m_cancelled = true;
    return std::exchange(m_asked, std::nullopt);
}
