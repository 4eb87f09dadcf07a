#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Alarm.h"

namespace platform {

// The seam for the clock and the window timers: the program runs it on Qt's event loop,
// tests on virtual time.
class TimerHost {
public:
    using TimerId = std::uint64_t;
    virtual ~TimerHost() = default;

    // Milliseconds since the host started; never goes back. May be read from any thread.
    virtual std::int64_t NowMs() const = 0;

    // Arms a periodic timer whose first tick comes interval_ms from now. `due` runs on the
    // event loop's thread. Throws EOutOfResources("Not enough timers available") when refused.
    virtual TimerId Arm(std::uint32_t interval_ms, std::function<void()> due) = 0;
    virtual void Disarm(TimerId id) = 0;
    // The armed timer's next tick comes first_ms from now, the following ones a full interval
    // apart. Unlike disarming and arming anew, this cannot be refused.
    virtual void Restart(TimerId id, std::uint32_t first_ms) = 0;

    // An alarm on this clock for work off the event loop's thread. Unless a host says
    // otherwise, its job runs on a thread of the alarm's own (ThreadAlarm).
    virtual std::unique_ptr<Alarm> MakeAlarm(std::function<void()> job);
};

}  // namespace platform
