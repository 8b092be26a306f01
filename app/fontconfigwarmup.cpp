// SPDX-License-Identifier: MIT
#include "app/fontconfigwarmup.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FontconfigWarmUp::FontconfigWarmUp()
{
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt's font database reads it all itself.
    }
}

FontconfigWarmUp::~FontconfigWarmUp()
{
    wait();
}

void FontconfigWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
