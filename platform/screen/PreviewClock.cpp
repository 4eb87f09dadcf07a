/*
 * Keeps one timer for each rate that has members: Join arms it for the first and Leave disarms it
 * after the last. Tick lists the members first and then runs those still joined, so one that joins
 * during a tick waits for the next.
 */
#include "platform/screen/PreviewClock.h"

#include <utility>
#include <vector>

namespace platform {

PreviewClock::~PreviewClock() {
    for (const auto& [rate, entry] : rates_) timers_.Disarm(entry.timer);
}

PreviewClock::Member PreviewClock::Join(std::uint32_t rate_ms, std::function<void()> tick) {
    auto found = rates_.find(rate_ms);
    if (found == rates_.end()) {
        // Armed before the rate is stored, so a refused timer leaves no entry behind.
        const TimerHost::TimerId timer = timers_.Arm(rate_ms, [this, rate_ms] { Tick(rate_ms); });
        found = rates_.emplace(rate_ms, Rate{timer, {}}).first;
    }
    const Member member = next_++;
    found->second.members.emplace(member, std::move(tick));
    return member;
}

void PreviewClock::Leave(Member member) {
    for (auto it = rates_.begin(); it != rates_.end(); ++it) {
        if (it->second.members.erase(member) == 0) continue;
        if (it->second.members.empty()) {
            timers_.Disarm(it->second.timer);
            rates_.erase(it);
        }
        // A member belongs to one rate only, and the erase above has made the iterator invalid.
        return;
    }
}

void PreviewClock::Tick(std::uint32_t rate_ms) {
    // A member's tick may make members leave or join: each is looked up afresh before it runs.
    const auto found = rates_.find(rate_ms);
    if (found == rates_.end()) return;
    std::vector<Member> due;
    for (const auto& [member, tick] : found->second.members) due.push_back(member);
    for (const Member member : due) {
        const auto rate = rates_.find(rate_ms);
        if (rate == rates_.end()) break;
        const auto entry = rate->second.members.find(member);
        if (entry == rate->second.members.end()) continue;
        // Copied because a tick may call Leave for its own member, which would destroy the stored
        // function while it runs.
        const std::function<void()> tick = entry->second;
        tick();
    }
    if (after_tick_) after_tick_();
}

}  // namespace platform
