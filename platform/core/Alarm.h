#pragma once
// A wake-up at a moment of a clock, on a thread that is not the window's: for work due at a
// given time while the window's thread sleeps (a preview's newest frame at the edge of its
// tick). Made by the clock (TimerHost::MakeAlarm), so that tests run it on virtual time.

#include <cstdint>

namespace platform {

class Alarm {
public:
    virtual ~Alarm() = default;
    // The alarm's job runs once, at at_ms on the clock or soon after; set again before it has
    // run, the new moment replaces the old. Any thread, the job's own included.
    virtual void Set(std::int64_t at_ms) = 0;
};

}  // namespace platform
