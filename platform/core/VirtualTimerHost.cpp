#include "platform/core/VirtualTimerHost.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Exceptions.h"

namespace platform {

class VirtualTimerHost::VirtualAlarm final : public Alarm {
public:
    VirtualAlarm(VirtualTimerHost& host, std::uint64_t id) : host_(host), id_(id) {}
    ~VirtualAlarm() override { host_.DropAlarm(id_); }
    VirtualAlarm(const VirtualAlarm&) = delete;
    VirtualAlarm& operator=(const VirtualAlarm&) = delete;
    void Set(std::int64_t at_ms) override { host_.SetAlarm(id_, at_ms); }

private:
    VirtualTimerHost& host_;
    std::uint64_t id_;
};

std::unique_ptr<Alarm> VirtualTimerHost::MakeAlarm(std::function<void()> job) {
    const std::lock_guard lock(alarms_m_);
    const std::uint64_t id = next_alarm_++;
    alarms_[id] = AlarmEntry{std::nullopt, std::move(job)};
    return std::make_unique<VirtualAlarm>(*this, id);
}

void VirtualTimerHost::SetAlarm(std::uint64_t id, std::int64_t at_ms) {
    const std::lock_guard lock(alarms_m_);
    if (const auto it = alarms_.find(id); it != alarms_.end()) it->second.at_ms = at_ms;
}

void VirtualTimerHost::DropAlarm(std::uint64_t id) {
    const std::lock_guard lock(alarms_m_);
    alarms_.erase(id);
}

std::optional<std::pair<std::uint64_t, std::int64_t>> VirtualTimerHost::FirstAlarm(std::int64_t target_ms) {
    const std::lock_guard lock(alarms_m_);
    std::optional<std::pair<std::uint64_t, std::int64_t>> first;
    for (const auto& [id, entry] : alarms_) {
        if (!entry.at_ms) continue;
        // One set for a moment gone by rings now.
        const std::int64_t due = std::max<std::int64_t>(*entry.at_ms, now_ms_);
        if (due <= target_ms && (!first || due < first->second)) first = std::pair{id, due};
    }
    return first;
}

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
        // An alarm due no later than the first tick rings first.
        if (const auto alarm = FirstAlarm(next == timers_.end() ? target : next->second.next_due_ms)) {
            now_ms_ = alarm->second;
            std::function<void()> job;
            {
                const std::lock_guard lock(alarms_m_);
                AlarmEntry& entry = alarms_.at(alarm->first);
                entry.at_ms.reset();
                job = entry.job;
            }
            job();
            continue;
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
