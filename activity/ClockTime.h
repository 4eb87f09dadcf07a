#pragma once
// Clock time (milliseconds since 1970, UTC) on the timers' clock: fixed to the wall clock
// once, then advanced by the timer host, so that tests on virtual time get clock times too.

#include <cstdint>

#include "platform/core/TimerHost.h"

namespace activity {

class ClockTime {
public:
    ClockTime(const platform::TimerHost& timers, std::int64_t unix_ms_at_zero)
        : timers_(&timers), unix_ms_at_zero_(unix_ms_at_zero) {}
    // Fixed to the system's wall clock now.
    static ClockTime FromSystemClock(const platform::TimerHost& timers);

    std::int64_t NowUnixMs() const { return unix_ms_at_zero_ + timers_->NowMs(); }

private:
    const platform::TimerHost* timers_;
    std::int64_t unix_ms_at_zero_;
};

}  // namespace activity
