#pragma once
// The ticks of the live previews: one timer per preview rate, shared by every window that
// previews at that rate. Previews that tick together are painted in one pass of the window
// system (one flush to the screen) instead of a pass each, and the event loop wakes once for
// all of them.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/core/TimerHost.h"

namespace platform {

class PreviewClock {
public:
    using Member = std::uint64_t;

    // after_tick runs once after each tick's members: what they queued for the screen goes out
    // together.
    explicit PreviewClock(TimerHost& timers, std::function<void()> after_tick = {})
        : timers_(timers), after_tick_(std::move(after_tick)) {}
    ~PreviewClock();
    PreviewClock(const PreviewClock&) = delete;
    PreviewClock& operator=(const PreviewClock&) = delete;

    // tick runs at every tick of the rate's timer, the first within rate_ms (the timer may be
    // running already). Throws what TimerHost::Arm throws when a new timer is refused.
    Member Join(std::uint32_t rate_ms, std::function<void()> tick);
    // The member's tick does not run again; the rate's timer goes with its last member.
    void Leave(Member member);

private:
    struct Rate {
        TimerHost::TimerId timer = 0;
        std::map<Member, std::function<void()>> members;
    };
    void Tick(std::uint32_t rate_ms);

    TimerHost& timers_;
    std::function<void()> after_tick_;
    std::map<std::uint32_t, Rate> rates_;
    Member next_ = 1;
};

}  // namespace platform
