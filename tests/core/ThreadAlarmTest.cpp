// The alarm that runs its job on a thread of its own, on a clock the test moves: it rings when
// the clock reaches its moment, not when some time has passed, and a new moment replaces the old.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/core/ThreadAlarm.h"

namespace {

using platform::TimerHost;

class StillClock final : public TimerHost {
public:
    std::int64_t NowMs() const override { return now_ms; }
    TimerId Arm(std::uint32_t, std::function<void()>) override { return 0; }
    void Disarm(TimerId) override {}
    void Restart(TimerId, std::uint32_t) override {}
    std::atomic<std::int64_t> now_ms = 0;
};

class Rings {
public:
    void Ring() {
        const std::lock_guard lock(m_);
        ++count_;
        at_.push_back(clock_ ? clock_->NowMs() : 0);
        rang_.notify_all();
    }
    // Waits at most 10 s for the count to reach `n`.
    bool WaitFor(int n) {
        std::unique_lock lock(m_);
        return rang_.wait_for(lock, std::chrono::seconds(10), [&] { return count_ >= n; });
    }
    int Count() {
        const std::lock_guard lock(m_);
        return count_;
    }
    const StillClock* clock_ = nullptr;
    std::vector<std::int64_t> at_;

private:
    std::mutex m_;
    std::condition_variable rang_;
    int count_ = 0;
};

TEST(ThreadAlarm, RingsOnceWhenTheClockReachesItsMomentAndANewMomentReplacesTheOld) {
    StillClock clock;
    Rings rings;
    rings.clock_ = &clock;
    platform::ThreadAlarm alarm(clock, [&] { rings.Ring(); });
    alarm.Set(20);
    // Real time passes, the clock does not.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(rings.Count(), 0) << "rang before the clock reached its moment";
    clock.now_ms = 20;
    ASSERT_TRUE(rings.WaitFor(1));

    alarm.Set(1000);
    alarm.Set(30);
    clock.now_ms = 30;
    ASSERT_TRUE(rings.WaitFor(2)) << "the later moment did not replace the earlier";
    // A moment gone by rings at once.
    alarm.Set(5);
    ASSERT_TRUE(rings.WaitFor(3));
    clock.now_ms = 2000;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(rings.Count(), 3) << "the replaced moment rang as well";
    EXPECT_EQ(rings.at_.front(), 20);
}

}  // namespace
