#pragma once
// An alarm whose job runs on a thread of its own, started when the alarm is first set: an alarm
// never set costs no thread. Destroying it waits for a job that is running.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/core/Alarm.h"
#include "platform/core/TimerHost.h"

namespace platform {

class ThreadAlarm final : public Alarm {
public:
    ThreadAlarm(const TimerHost& clock, std::function<void()> job) : clock_(clock), job_(std::move(job)) {}
    ~ThreadAlarm() override;
    ThreadAlarm(const ThreadAlarm&) = delete;
    ThreadAlarm& operator=(const ThreadAlarm&) = delete;

    void Set(std::int64_t at_ms) override;

private:
    void Run();

    const TimerHost& clock_;
    std::function<void()> job_;
    std::mutex m_;
    std::condition_variable wake_;
    std::optional<std::int64_t> at_ms_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace platform
