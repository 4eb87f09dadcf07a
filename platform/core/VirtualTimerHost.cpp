#include "platform/core/VirtualTimerHost.h"

#include <stdexcept>

#include "platform/core/Exceptions.h"

namespace platform {

TimerHost::TimerId VirtualTimerHost::Arm(std::uint32_t interval_ms, std::function<void()> due) {
    if (refuse_ > 0) {
        --refuse_;
        throw EOutOfResources(kNotEnoughTimers);
    }
    if (interval_ms == 0) throw std::invalid_argument("a timer needs an interval");
    const TimerId id = next_id_++;
    timers_[id] = Armed{interval_ms, now_ms_ + interval_ms, std::move(due)};
    return id;
}

void VirtualTimerHost::Disarm(TimerId id) { timers_.erase(id); }

void VirtualTimerHost::Restart(TimerId id, std::uint32_t first_ms) {
    const auto it = timers_.find(id);
    if (it != timers_.end()) it->second.next_due_ms = now_ms_ + first_ms;
}

void VirtualTimerHost::Advance(std::int64_t ms) {
    const std::int64_t target = now_ms_ + ms;
    for (;;) {
        // Earliest due timer; ties go to the one armed first.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.next_due_ms <= target &&
                (next == timers_.end() || it->second.next_due_ms < next->second.next_due_ms)) {
                next = it;
            }
        }
        if (next == timers_.end()) break;
        now_ms_ = next->second.next_due_ms;
        next->second.next_due_ms += next->second.interval_ms;
        auto due = next->second.due;  // the tick may disarm its own timer
        due();
    }
    // A tick may itself advance time (a scripted box left open a while): never go back.
    if (now_ms_ < target) now_ms_ = target;
}

}  // namespace platform
