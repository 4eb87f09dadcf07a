#include "activity/ClockTime.h"

#include <chrono>

namespace activity {

ClockTime ClockTime::FromSystemClock(const platform::TimerHost& timers) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return ClockTime(timers, now.count() - timers.NowMs());
}

}  // namespace activity
