#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <optional>

#include "platform/core/TimerHost.h"

namespace platform {

// Virtual time for tests: nothing happens until Advance, which runs every tick and every alarm
// that falls due in time order, each at its own instant, on Advance's thread. Alarms may be set
// from any thread.
class VirtualTimerHost final : public TimerHost {
public:
    std::int64_t NowMs() const override { return now_ms_; }
    TimerId Arm(std::uint32_t interval_ms, std::function<void()> due) override;
    void Disarm(TimerId id) override;
    void Restart(TimerId id, std::uint32_t first_ms) override;
    std::unique_ptr<Alarm> MakeAlarm(std::function<void()> job) override;

    void Advance(std::int64_t ms);
    // The next `count` arms are refused, as a window system out of timers would.
    void RefuseArms(int count) { refuse_ = count; }
    std::size_t ArmedCount() const { return timers_.size(); }

private:
    class VirtualAlarm;
    struct AlarmEntry {
        std::optional<std::int64_t> at_ms;
        std::function<void()> job;
    };
    void SetAlarm(std::uint64_t id, std::int64_t at_ms);
    void DropAlarm(std::uint64_t id);
    // The alarm due first, if any is due by target_ms.
    std::optional<std::pair<std::uint64_t, std::int64_t>> FirstAlarm(std::int64_t target_ms);

    struct Armed {
        std::int64_t interval_ms;
        std::int64_t next_due_ms;
        std::function<void()> due;
    };
    std::atomic<std::int64_t> now_ms_ = 0;  // read from any thread, as the real clock is
    TimerId next_id_ = 1;
    int refuse_ = 0;
    std::map<TimerId, Armed> timers_;
    std::mutex alarms_m_;
    std::uint64_t next_alarm_ = 1;
    std::map<std::uint64_t, AlarmEntry> alarms_;
};

}  // namespace platform
