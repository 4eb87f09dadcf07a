#pragma once
#include <cstdint>

#include "platform/core/TimerHost.h"

namespace platform {

// The program's millisecond clock: wall-clock milliseconds since start on the same clock as the
// timers, as a signed 32-bit reading that wraps. (The C library's clock() counts processor time
// on Linux, which would stand still while the program waits.) Only differences are meaningful.
inline std::int32_t clock(const TimerHost& timers) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(timers.NowMs())));
}

}  // namespace platform
